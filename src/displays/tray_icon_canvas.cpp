/*
 * Draws into a 64 by 64 image with four bytes per pixel, 16384 in all, and hands it over when
 * drawing is done. Rectangles are filled through set_pixel, which does the bounds check.
 */
#include "displays/tray_icon_canvas.hpp"

#include <algorithm>
#include <utility>

namespace vantrel::displays {

IconCanvas::IconCanvas()
    : image_{size, size, std::vector<std::uint8_t>(std::size_t{size} * size * 4, 0)} {}

void IconCanvas::set_pixel(int column, int row, IconColour colour) {
  if (column < 0 || column >= size || row < 0 || row >= size) return;
  // Rows are stored one after another, so column 3 of row 2 starts at byte (2 * 64 + 3) * 4 = 524.
  auto* pixel = &image_.pixels[(static_cast<std::size_t>(row) * size + column) * 4];
  pixel[0] = colour.red;
  pixel[1] = colour.green;
  pixel[2] = colour.blue;
  pixel[3] = colour.alpha;
}

void IconCanvas::fill_rect(int left, int top, int right, int bottom, IconColour colour) {
  // Clipping first bounds the work to the canvas. An empty or reversed rectangle draws nothing.
  for (int row = std::max(top, 0); row < std::min(bottom, size); ++row) {
    for (int column = std::max(left, 0); column < std::min(right, size); ++column) {
      set_pixel(column, row, colour);
    }
  }
}

// Moves the pixels out, so the canvas must not be drawn on afterwards.
shell::RgbaImage IconCanvas::take_image() && { return std::move(image_); }

}  // namespace vantrel::displays
