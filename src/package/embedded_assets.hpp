#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vantrel::package {

// One file of the built page, stored Brotli-compressed in the executable.
struct EmbeddedAsset {
  std::string_view path;  // with a leading slash, e.g. "/assets/index-1a2b3c4d.js"
  std::span<const std::uint8_t> compressed;
  std::size_t size;  // once decompressed
};

// The page files compiled into this executable (generated at build time).
std::span<const EmbeddedAsset> embedded_assets();

}  // namespace vantrel::package
