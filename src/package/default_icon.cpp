/*
 * Draws the icon from a grid of characters, row by row from the top and left to right, each
 * character becoming four bytes in the order red, green, blue, alpha.
 */
#include <array>
#include <string_view>

#include "package/window_config.hpp"

namespace vantrel::package {
namespace {

// A red heart with a white trace, drawn once here so the executable needs no image file.
constexpr std::array<std::string_view, 16> heart = {
    "................",  //
    "..RRRR....RRRR..",  //
    ".RRRRRR..RRRRRR.",  //
    "RRRRRRRRRRRRRRRR",  //
    "RRRRRRRRRRRRRRRR",  //
    "RRRRRRRWRRRRRRRR",  //
    "RRRRRRWRWRRRRRRR",  //
    "WWWWWWRRRWWWWWWW",  //
    ".RRRRRRRRRWRRRR.",  //
    ".RRRRRRRRRRRRRR.",  //
    "..RRRRRRRRRRRR..",  //
    "...RRRRRRRRRR...",  //
    "....RRRRRRRR....",  //
    ".....RRRRRR.....",  //
    "......RRRR......",  //
    ".......RR.......",  //
};

}  // namespace

shell::RgbaImage default_window_icon() {
  // The width and height are stated apart from the grid and must change with it; 16 x 16 x 4 makes
  // 1024 bytes.
  shell::RgbaImage icon{16, 16, {}};
  icon.pixels.reserve(16 * 16 * 4);
  for (const auto row : heart) {
    for (const char cell : row) {
      // Any character but 'R' and 'W' is fully transparent. The first 'R' of the second row, at
      // column 2, starts at byte (16 + 2) x 4 = 72.
      const std::array<std::uint8_t, 4> rgba =
          cell == 'R'   ? std::array<std::uint8_t, 4>{226, 36, 68, 255}
          : cell == 'W' ? std::array<std::uint8_t, 4>{255, 255, 255, 255}
                        : std::array<std::uint8_t, 4>{0, 0, 0, 0};
      icon.pixels.insert(icon.pixels.end(), rgba.begin(), rgba.end());
    }
  }
  return icon;
}

}  // namespace vantrel::package
