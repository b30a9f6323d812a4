/*
 * Checks where a floating window goes next to a reference window, first as plain arithmetic on
 * given geometry, then on a window measured through the shell. The window goes 12 px to the right,
 * else to the left, and is then kept 8 px inside the work area. When the reference cannot be
 * measured, there is no placement at all.
 */
#include <gtest/gtest.h>

#include "displays/floating_placement.hpp"
#include "fakes/fake_shell.hpp"

namespace vantrel::displays {
namespace {

const shell::LogicalSize card{190, 104};

// Position and size of the reference window come first, then those of the work area.
ReferenceGeometry main_at(double x, double y, double width, double height = 760) {
  return {{x, y}, {width, height}, {0, 0}, {1920, 1040}};
}

TEST(FloatingPlacementBesideTheReferenceWindow, PlacesWhereThereIsRoom) {
  struct Case {
    const char* why;
    ReferenceGeometry reference;
    shell::LogicalSize size;
    shell::LogicalPosition expected;
  };
  // Right: 100 + 640 + 12 = 752. Left: 1500 - 12 - 190 = 1298, because 1912 + 190 would pass the
  // right edge. The limits are 1920 - 8 - 190 = 1722 across and 1040 - 8 - 104 = 928 down. In the
  // last case the upper limit falls below the margin, and the margin wins.
  const Case cases[] = {
      {"right of the window, top edges aligned", main_at(100, 100, 640), card, {752, 100}},
      {"left when the right has no room", main_at(1500, 100, 400), card, {1298, 100}},
      {"top clamped 8 px above the work area's bottom", main_at(100, 1000, 640), card, {752, 928}},
      {"top clamped 8 px below the work area's top", main_at(100, -50, 640), card, {752, 8}},
      {"no room on either side: clamped to the right limit",
       {{100, 100}, {1800, 760}, {0, 0}, {1920, 1040}}, card, {1722, 100}},
      {"work area offset by a panel on the left",
       {{60, 40}, {640, 760}, {48, 32}, {1872, 1008}}, card, {712, 40}},
      {"area too small: both coordinates at the margins",
       {{10, 10}, {100, 100}, {0, 0}, {150, 80}}, {460, 600}, {8, 8}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(place_beside(c.reference, c.size), c.expected) << c.why;
  }
}

TEST(FloatingPlacementBesideTheReferenceWindow, ReadsTheLiveWindowInLogicalPixels) {
  testing::FakeShell shell;
  auto& main = shell.add_window("main");
  main.state.outer_position = {200, 200};
  main.state.outer_size = {1280, 1520};
  // Halves each physical value: position 100, width 640 and work area 1920 by 1040, so the result
  // equals the first case above.
  main.state.scale_factor = 2;
  main.state.work_area = shell::PhysicalRect{0, 0, 3840, 2080};
  EXPECT_EQ(place_beside_window(shell, "main", card), (shell::LogicalPosition{752, 100}));
}

TEST(FloatingPlacementBesideTheReferenceWindow, NoPlacementWithoutAMeasurableReference) {
  testing::FakeShell shell;
  EXPECT_EQ(place_beside_window(shell, "main", card), std::nullopt);

  auto& main = shell.add_window("main");
  EXPECT_EQ(place_beside_window(shell, "main", card), std::nullopt) << "no monitor";

  // With a monitor now present, the failing position read is the only reason left for having no
  // placement.
  main.state.work_area = shell::PhysicalRect{0, 0, 1920, 1040};
  main.fail("outer_position", "gone");
  EXPECT_EQ(place_beside_window(shell, "main", card), std::nullopt);
}

}  // namespace
}  // namespace vantrel::displays
