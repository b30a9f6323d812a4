#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "displays/tray_icon_canvas.hpp"
#include "displays/tray_icon_renderer.hpp"

namespace vantrel::displays {
namespace {

using Pixel = std::array<std::uint8_t, 4>;
using Run = std::pair<int, int>;  // columns [first, end)

constexpr Pixel transparent{0, 0, 0, 0};
constexpr Pixel square{226, 36, 68, 255};
constexpr Pixel shadow{116, 0, 26, 160};
constexpr Pixel white{255, 255, 255, 255};

Pixel pixel_at(const shell::RgbaImage& image, int column, int row) {
  const auto* p = &image.pixels[(static_cast<std::size_t>(row) * 64 + column) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The white stretches of one row, left to right.
std::vector<Run> white_runs(const shell::RgbaImage& image, int row) {
  std::vector<Run> runs;
  for (int column = 0; column < 64; ++column) {
    if (pixel_at(image, column, row) != white) continue;
    if (!runs.empty() && runs.back().second == column) {
      ++runs.back().second;
    } else {
      runs.push_back({column, column + 1});
    }
  }
  return runs;
}

TEST(TrayIconImage, IsSixtyFourSquareRgba) {
  const auto image = render_tray_icon(72);
  EXPECT_EQ(image.width, 64u);
  EXPECT_EQ(image.height, 64u);
  EXPECT_EQ(image.pixels.size(), 16384u);
}

TEST(TrayIconImage, OuterRingAndRoundedCornersStayTransparent) {
  for (const std::uint16_t bpm : {0, 8, 72, 120, 999}) {
    const auto image = render_tray_icon(bpm);
    for (int i = 0; i < 64; ++i) {
      EXPECT_EQ(pixel_at(image, i, 0), transparent) << bpm << " top row, column " << i;
      EXPECT_EQ(pixel_at(image, i, 63), transparent) << bpm << " bottom row, column " << i;
      EXPECT_EQ(pixel_at(image, 0, i), transparent) << bpm << " left column, row " << i;
      EXPECT_EQ(pixel_at(image, 63, i), transparent) << bpm << " right column, row " << i;
    }
    // Corner arcs of radius 14 about (15, 15), (48, 15), (15, 48) and (48, 48).
    for (const auto& [column, row] : {std::pair{1, 1}, {5, 5}, {62, 1}, {1, 62}, {58, 58}}) {
      EXPECT_EQ(pixel_at(image, column, row), transparent) << bpm << " at " << column << "," << row;
    }
  }
}

TEST(TrayIconImage, RoundedSquareReachesItsEdgesBetweenTheArcs) {
  const auto image = render_tray_icon(72);
  struct Case {
    int column;
    int row;
    Pixel expected;
  };
  for (const auto& [column, row, expected] : std::vector<Case>{
           {15, 1, square},        // top edge where the arc meets it
           {14, 1, transparent},   // just outside the arc
           {1, 48, square},        // left edge where the lower arc meets it
           {1, 49, transparent},
           {6, 5, square},         // inside the arc: 9 * 9 + 10 * 10 <= 196
           {62, 32, square},       // right edge
           {32, 62, square},       // bottom edge
           {32, 3, square},        // above the digits
       }) {
    EXPECT_EQ(pixel_at(image, column, row), expected) << column << "," << row;
  }
}

// Glyph positions follow from the metrics for one, two and three digits and the narrow 1.
struct LayoutCase {
  std::uint16_t bpm;
  int probe_row;
  std::vector<Run> white;
};

class TrayIconLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TrayIconLayout, DigitsSitAtTheirColumns) {
  const auto& [bpm, probe_row, white] = GetParam();
  EXPECT_EQ(white_runs(render_tray_icon(bpm), probe_row), white);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, TrayIconLayout,
    ::testing::Values(
        // "8": one glyph 24 wide from column 20, stroke 5: both upright bars of the upper half.
        LayoutCase{8, 20, {{20, 25}, {39, 44}}},
        // "72": first glyph from column 10, 20 wide, stroke 4, gap 4: the 7's and 2's right bars.
        LayoutCase{72, 20, {{26, 30}, {50, 54}}},
        // ... and the top bars on the top row 13, corners left empty.
        LayoutCase{72, 13, {{14, 26}, {38, 50}}},
        // "120": a narrow 1 (9 wide) from column 8, then the 2 at 20 and the 0 at 39, stroke 3.
        LayoutCase{120, 25, {{11, 14}, {33, 36}, {39, 42}, {52, 55}}},
        // "11": two narrow glyphs 12 wide, total 28, so the first starts at column 18.
        LayoutCase{11, 25, {{22, 26}, {38, 42}}},
        // "8" has its middle bar on rows 30 to 34; "0" has none.
        LayoutCase{8, 32, {{25, 39}}}, LayoutCase{0, 32, {}}));

TEST(TrayIconImage, ShadowShowsAlongTheRightAndLowerEdgesOfTheDigits) {
  const auto image = render_tray_icon(8);
  // Upper right bar: white on columns 39 to 43, its shadow one column further.
  EXPECT_EQ(pixel_at(image, 43, 20), white);
  EXPECT_EQ(pixel_at(image, 44, 20), shadow);
  EXPECT_EQ(pixel_at(image, 45, 20), square);
  // Bottom bar: white on rows 47 to 51, its shadow one row lower.
  EXPECT_EQ(pixel_at(image, 30, 51), white);
  EXPECT_EQ(pixel_at(image, 30, 52), shadow);
  EXPECT_EQ(pixel_at(image, 30, 53), square);
  // The shadow does not show above or left of a bar.
  EXPECT_EQ(pixel_at(image, 19, 20), square);
  EXPECT_EQ(pixel_at(image, 30, 11), square);
}

TEST(TrayIconImage, ValuesAboveNineHundredNinetyNineAreDrawnAsNineHundredNinetyNine) {
  const auto nines = render_tray_icon(999);
  EXPECT_EQ(render_tray_icon(1234), nines);
  EXPECT_EQ(render_tray_icon(65535), nines);
  EXPECT_NE(render_tray_icon(998), nines);
}

TEST(IconCanvas, WritesOutsideTheCanvasAreDropped) {
  IconCanvas canvas;
  canvas.fill_rect(-5, -5, 2, 2, {1, 2, 3, 4});
  canvas.fill_rect(62, 62, 70, 70, {5, 6, 7, 8});
  canvas.set_pixel(64, 0, {9, 9, 9, 9});
  canvas.set_pixel(-1, 10, {9, 9, 9, 9});
  const auto image = std::move(canvas).take_image();
  ASSERT_EQ(image.pixels.size(), 16384u);
  int written = 0;
  for (int row = 0; row < 64; ++row) {
    for (int column = 0; column < 64; ++column) {
      if (pixel_at(image, column, row) != transparent) ++written;
    }
  }
  EXPECT_EQ(written, 8);
  EXPECT_EQ(pixel_at(image, 1, 1), (Pixel{1, 2, 3, 4}));
  EXPECT_EQ(pixel_at(image, 63, 63), (Pixel{5, 6, 7, 8}));
  EXPECT_EQ(pixel_at(image, 0, 1), (Pixel{1, 2, 3, 4}));  // not wrapped from column 64
}

}  // namespace
}  // namespace vantrel::displays
