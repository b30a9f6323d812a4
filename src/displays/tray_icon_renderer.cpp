#include "displays/tray_icon_renderer.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "displays/tray_icon_canvas.hpp"
#include "displays/tray_icon_glyph.hpp"

namespace vantrel::displays {
namespace {

constexpr IconColour square_colour{226, 36, 68, 255};
constexpr IconColour shadow_colour{116, 0, 26, 160};
constexpr IconColour digit_colour{255, 255, 255, 255};

// The rounded square spans columns and rows 1 to 62; its corner arcs have radius 14 around
// centres at 15 and 48, so the outermost ring of the canvas stays transparent.
constexpr int square_first = 1;
constexpr int square_last = 62;
constexpr int corner_centre_low = 15;
constexpr int corner_centre_high = 48;
constexpr int corner_radius = 14;

// Fewer digits get bigger glyphs, so a single digit fills the square as well as three do.
struct GlyphMetrics {
  int digit_width;
  int digit_height;
  int stroke;
  int gap;
};
constexpr std::array<GlyphMetrics, 3> metrics_by_digit_count = {{
    {24, 40, 5, 0},
    {20, 38, 4, 4},
    {16, 32, 3, 3},
}};

// The 1 is a bare bar, so it gets a narrower cell to keep the number from looking gappy.
int narrow_width(int digit_width) { return digit_width * 309 / 512; }

int width_of(char digit, const GlyphMetrics& metrics) {
  return digit == '1' ? narrow_width(metrics.digit_width) : metrics.digit_width;
}

void draw_rounded_square(IconCanvas& canvas) {
  for (int row = square_first; row <= square_last; ++row) {
    const int dr = row - std::clamp(row, corner_centre_low, corner_centre_high);
    for (int column = square_first; column <= square_last; ++column) {
      const int dc = column - std::clamp(column, corner_centre_low, corner_centre_high);
      if (dr * dr + dc * dc <= corner_radius * corner_radius) {
        canvas.set_pixel(column, row, square_colour);
      }
    }
  }
}

void draw_number(IconCanvas& canvas, const std::string& digits) {
  const GlyphMetrics& metrics = metrics_by_digit_count[digits.size() - 1];
  int total_width = metrics.gap * static_cast<int>(digits.size() - 1);
  for (const char digit : digits) total_width += width_of(digit, metrics);

  int left = (IconCanvas::size - total_width) / 2;
  const int top = (IconCanvas::size - metrics.digit_height) / 2;
  for (const char digit : digits) {
    const int width = width_of(digit, metrics);
    const GlyphBox box{left, top, width, metrics.digit_height, metrics.stroke};
    // The shadow sits one pixel right and down; the white glyph covers all but its edge.
    draw_digit(canvas, digit, {box.left + 1, box.top + 1, width, box.height, box.stroke},
               shadow_colour);
    draw_digit(canvas, digit, box, digit_colour);
    left += width + metrics.gap;
  }
}

}  // namespace

shell::RgbaImage render_tray_icon(std::uint16_t bpm) {
  IconCanvas canvas;
  draw_rounded_square(canvas);
  draw_number(canvas, std::to_string(std::min<std::uint16_t>(bpm, 999)));
  return std::move(canvas).take_image();
}

}  // namespace vantrel::displays
