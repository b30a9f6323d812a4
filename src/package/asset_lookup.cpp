/*
 * Maps a request path to an embedded file, names its content type and unpacks its bytes. The
 * lookup strips the query and fragment, makes sure of a leading slash and then compares whole
 * paths, case-sensitively, against the asset list.
 */
#include "package/asset_lookup.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace vantrel::package {
namespace {

const EmbeddedAsset* exact(std::span<const EmbeddedAsset> assets, std::string_view path) {
  const auto found = std::ranges::find(assets, path, &EmbeddedAsset::path);
  return found == assets.end() ? nullptr : &*found;
}

std::string_view without_query(std::string_view path) {
  // Without either mark the search gives npos, and substr then keeps the whole path.
  return path.substr(0, path.find_first_of("?#"));
}

}  // namespace

const EmbeddedAsset* find_asset(std::span<const EmbeddedAsset> assets, std::string_view request) {
  std::string path{without_query(request)};
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  // "settings?tab=1" becomes "/settings" and is tried as "/settings", "/settings.html" and
  // "/settings/index.html". A bare "/" matches none of its forms, as the last is "//index.html",
  // and is answered by the fallback below.
  for (const auto& candidate : {path, path + ".html", path + "/index.html"}) {
    if (const auto* asset = exact(assets, candidate)) return asset;
  }
  // Null only when the list holds no "/index.html" either.
  return exact(assets, "/index.html");
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> types{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain"},
      {".map", "application/json"},
  }};
  for (const auto& [ending, type] : types) {
    if (path.ends_with(ending)) return type;
  }
  return "application/octet-stream";
}

std::optional<std::string> decompress(const EmbeddedAsset& asset) {
  std::string out(asset.size, '\0');
  // Passed in as the room in the buffer and set by the decoder to the bytes written, so a stream
  // that ends short of the recorded size is refused as well as one that overruns it.
  std::size_t size = out.size();
  const auto status =
      BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &size,
                              reinterpret_cast<std::uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || size != asset.size) return std::nullopt;
  return out;
}

}  // namespace vantrel::package
