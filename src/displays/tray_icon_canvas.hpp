#pragma once

#include <cstdint>

#include "shell/image.hpp"

namespace vantrel::displays {

struct IconColour {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
};

// The tray icon's square RGBA canvas, fully transparent at first. Writes replace the pixel (no
// blending) and anything outside the canvas is dropped, so a glyph may overhang safely.
class IconCanvas {
public:
  static constexpr int size = 64;

  IconCanvas();

  void set_pixel(int column, int row, IconColour colour);
  // Columns [left, right) and rows [top, bottom).
  void fill_rect(int left, int top, int right, int bottom, IconColour colour);

  shell::RgbaImage take_image() &&;

private:
  shell::RgbaImage image_;
};

}  // namespace vantrel::displays
