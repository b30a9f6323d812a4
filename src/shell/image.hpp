#pragma once

#include <cstdint>
#include <vector>

namespace vantrel::shell {

// Straight RGBA, four bytes a pixel, rows from the top.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;

  bool operator==(const RgbaImage&) const = default;
};

}  // namespace vantrel::shell
