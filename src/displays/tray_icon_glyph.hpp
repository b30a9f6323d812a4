#pragma once

#include "displays/tray_icon_canvas.hpp"

namespace vantrel::displays {

// Where one digit goes: its box on the canvas and the thickness of its strokes.
struct GlyphBox {
  int left = 0;
  int top = 0;
  int width = 0;  // for the digit 1, its narrow width
  int height = 0;
  int stroke = 0;
};

// Draws one decimal digit ('0' to '9') as a seven-segment glyph; the 1 is a single centred bar.
void draw_digit(IconCanvas& canvas, char digit, const GlyphBox& box, IconColour colour);

}  // namespace vantrel::displays
