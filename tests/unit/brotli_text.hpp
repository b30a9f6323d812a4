/*
 * Compresses text in one call so that tests can supply page files in the form the build stores
 * them.
 */
#pragma once

#include <gtest/gtest.h>

#include <brotli/encode.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel::testing {

// The text as the build stores a page file: Brotli-compressed.
inline std::vector<std::uint8_t> brotli(const std::string& text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  // Passed in as the buffer's capacity and overwritten with the bytes written, which is why the
  // vector is cut to it afterwards.
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(9, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                    out.data()));
  out.resize(size);
  return out;
}

}  // namespace vantrel::testing
