/*
 * Draws one decimal digit out of filled rectangles. The entry point rejects other characters,
 * gives the 1 a bar of its own and looks up a bit mask for the rest, which is then painted bit by
 * bit. Nothing is kept between calls, so place, size and colour come from the caller alone.
 */
#include "displays/tray_icon_glyph.hpp"

#include <array>
#include <cstdint>

namespace vantrel::displays {
namespace {

// One bit per bar, so a whole digit fits in a byte: combined with | in the table, tested with &
// when drawn.
enum Segment : std::uint8_t {
  top = 1 << 0,
  upper_left = 1 << 1,
  upper_right = 1 << 2,
  middle = 1 << 3,
  lower_left = 1 << 4,
  lower_right = 1 << 5,
  bottom = 1 << 6,
};

// Lit segments per digit; the 1 is drawn as a bar of its own and has none.
constexpr std::array<std::uint8_t, 10> lit_segments = {
    top | upper_left | upper_right | lower_left | lower_right | bottom,           // 0
    0,                                                                            // 1
    top | upper_right | middle | lower_left | bottom,                             // 2
    top | upper_right | middle | lower_right | bottom,                            // 3
    upper_left | upper_right | middle | lower_right,                              // 4
    top | upper_left | middle | lower_right | bottom,                             // 5
    top | upper_left | middle | lower_left | lower_right | bottom,                // 6
    top | upper_right | lower_right,                                              // 7
    top | upper_left | upper_right | middle | lower_left | lower_right | bottom,  // 8
    top | upper_left | upper_right | middle | lower_right | bottom,               // 9
};

void draw_narrow_one(IconCanvas& canvas, const GlyphBox& box, IconColour colour) {
  // For a box at 25, 14 wide with stroke 5, this gives 25 + 7 - 2 = 30, so the bar runs from 30 to
  // 35.
  const int left = box.left + box.width / 2 - box.stroke / 2;
  // Shortened by one stroke at each end, the bar spans the same height as the upright segments of
  // the other digits.
  canvas.fill_rect(left, box.top + box.stroke, left + box.stroke,
                   box.top + box.height - box.stroke, colour);
}

void draw_segments(IconCanvas& canvas, std::uint8_t segments, const GlyphBox& box,
                   IconColour colour) {
  const int x = box.left;
  const int y = box.top;
  const int w = box.width;
  const int h = box.height;
  const int t = box.stroke;
  // The middle bar sits on the half height; the corners between bars stay empty.
  const int middle_top = y + h / 2 - t / 2;
  // With top 12, height 40 and stroke 5 the middle bar runs from 30 to 35. The integer halves
  // leave the upper uprights 13 high (17 to 30) and the lower ones 12 (35 to 47).
  const int middle_bottom = middle_top + t;

  if (segments & top) canvas.fill_rect(x + t, y, x + w - t, y + t, colour);
  if (segments & upper_left) canvas.fill_rect(x, y + t, x + t, middle_top, colour);
  if (segments & upper_right) canvas.fill_rect(x + w - t, y + t, x + w, middle_top, colour);
  if (segments & middle) canvas.fill_rect(x + t, middle_top, x + w - t, middle_bottom, colour);
  if (segments & lower_left) canvas.fill_rect(x, middle_bottom, x + t, y + h - t, colour);
  if (segments & lower_right) canvas.fill_rect(x + w - t, middle_bottom, x + w, y + h - t, colour);
  if (segments & bottom) canvas.fill_rect(x + t, y + h - t, x + w - t, y + h, colour);
}

}  // namespace

void draw_digit(IconCanvas& canvas, char digit, const GlyphBox& box, IconColour colour) {
  // Must come before the table lookup: another character would index outside its ten entries.
  if (digit < '0' || digit > '9') return;
  // The table's mask for 1 is 0, so without this branch the digit would come out blank.
  if (digit == '1') return draw_narrow_one(canvas, box, colour);
  draw_segments(canvas, lit_segments[digit - '0'], box, colour);
}

}  // namespace vantrel::displays
