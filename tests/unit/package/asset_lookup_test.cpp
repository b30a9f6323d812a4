/*
 * Checks how a request finds one of the embedded web files, which content type it gets, and how
 * its Brotli bytes are unpacked. The lookup tests use a small table of paths without content; the
 * unpacking tests compress a text first and compare the result with it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "package/asset_lookup.hpp"
#include "unit/brotli_text.hpp"

namespace vantrel::package {
namespace {

// One element because C++ has no arrays of length zero. The assets below give a length of 0 with
// it.
const std::uint8_t no_bytes[1] = {0};

// Paths only: the lookup never looks at the bytes.
const EmbeddedAsset page[] = {
    {"/index.html", {no_bytes, 0}, 0},
    {"/assets/index-1a2b.js", {no_bytes, 0}, 0},
    {"/assets/index-3c4d.css", {no_bytes, 0}, 0},
    {"/help.html", {no_bytes, 0}, 0},
    {"/docs/index.html", {no_bytes, 0}, 0},
};

TEST(AssetLookupFallsBackToThePageShell, EachRequestFindsItsFile) {
  struct Case {
    std::string request;
    std::string served;
  };
  // A query is cut off before the lookup and a missing leading slash is tolerated. "/help" finds
  // its .html file and "/docs" the index.html in its folder. What matches nothing gets the page
  // shell, even a script: "/assets/missing.js" is served "/index.html".
  const Case cases[] = {
      {"/", "/index.html"},
      {"/settings", "/index.html"},
      {"/index.html", "/index.html"},
      {"/index.html?view=floating", "/index.html"},
      {"index.html?view=floating-settings", "/index.html"},
      {"/assets/index-1a2b.js", "/assets/index-1a2b.js"},
      {"/assets/index-3c4d.css?v=2", "/assets/index-3c4d.css"},
      {"/help", "/help.html"},
      {"/docs", "/docs/index.html"},
      {"/assets/missing.js", "/index.html"},
      {"", "/index.html"},
  };
  for (const auto& c : cases) {
    const auto* asset = find_asset(page, c.request);
    ASSERT_NE(asset, nullptr) << c.request;
    EXPECT_EQ(asset->path, c.served) << c.request;
  }
}

TEST(AssetLookupFallsBackToThePageShell, WithoutAPageShellUnknownPathsFindNothing) {
  const EmbeddedAsset only_script[] = {{"/app.js", {no_bytes, 0}, 0}};
  // The shell is looked up in the same table, so without "/index.html" the fallback has nothing to
  // give and the answer is null.
  EXPECT_EQ(find_asset(only_script, "/settings"), nullptr);
}

TEST(AssetContentTypes, ByFileEnding) {
  EXPECT_EQ(content_type_for("/index.html"), "text/html");
  EXPECT_EQ(content_type_for("/assets/index-1a2b.js"), "text/javascript");
  EXPECT_EQ(content_type_for("/assets/index-3c4d.css"), "text/css");
  // A path without an ending gets the general binary type.
  EXPECT_EQ(content_type_for("/blob"), "application/octet-stream");
}

using testing::brotli;

TEST(AssetDecompression, RestoresTheOriginalBytes) {
  const std::string html = "<!doctype html><title>Vantrel桌面版</title>";
  const auto bytes = brotli(html);
  // The size is that of the unpacked text in bytes, which is more than its characters here because
  // the Chinese ones take several each.
  EXPECT_EQ(decompress(EmbeddedAsset{"/index.html", bytes, html.size()}), html);
}

TEST(AssetDecompression, CorruptOrMisSizedBytesServeNothing) {
  const std::string html = "<!doctype html>";
  auto bytes = brotli(html);
  // The bytes are intact, but the stated size is one too large. The size has to match exactly, not
  // just be big enough.
  EXPECT_EQ(decompress(EmbeddedAsset{"/index.html", bytes, html.size() + 1}), std::nullopt);
  bytes[bytes.size() / 2] ^= 0xff;
  // Brotli carries no checksum, so a flipped byte alone might still unpack to something. With the
  // last byte gone too, the stream is incomplete.
  bytes.resize(bytes.size() - 1);
  EXPECT_EQ(decompress(EmbeddedAsset{"/index.html", bytes, html.size()}), std::nullopt);
}

}  // namespace
}  // namespace vantrel::package
