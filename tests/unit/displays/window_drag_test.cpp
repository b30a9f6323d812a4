#include <gtest/gtest.h>

#include "displays/window_drag.hpp"

namespace vantrel::displays {
namespace {

// The card at (400, 300), grabbed 60 px from its left and 50 px from its top.
const WindowDrag grabbed_card{{400, 300}, {60, 50}};

TEST(WindowDragKeepsTheGrabbedPointUnderThePointer, WhereverThePointerGoes) {
  struct Case {
    const char* why;
    shell::LogicalPosition pointer;  // within the card as it was when the drag began
    shell::LogicalPosition expected;
  };
  const Case cases[] = {
      {"the pointer has not left the grabbed point", {60, 50}, {400, 300}},
      {"right and down", {160, 110}, {500, 360}},
      {"left and up, past the card's own edge", {-40, -10}, {300, 240}},
      {"off the screen's top left corner", {-500, -400}, {-160, -150}},
      {"half pixels land on whole ones", {60.4, 50.6}, {400, 301}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grabbed_card.follow(c.pointer), c.expected) << c.why;
  }
}

TEST(WindowDragKeepsTheGrabbedPointUnderThePointer, ReadsEveryPositionAgainstTheStart) {
  // The pointer goes 100 right and 60 down in ten steps, each reported against the card as it
  // was at the start: the card ends 100 right and 60 down, not further for having moved on the
  // way; brought back, the pointer brings the card back to where it was.
  shell::LogicalPosition origin{};
  for (int step = 1; step <= 10; ++step) {
    origin = grabbed_card.follow({60.0 + 10 * step, 50.0 + 6 * step});
  }
  EXPECT_EQ(origin, (shell::LogicalPosition{500, 360}));
  EXPECT_EQ(grabbed_card.follow({60, 50}), (shell::LogicalPosition{400, 300}));
}

// A drag lives exactly as long as the press that began it.
TEST(WindowDragStep, FollowsOnlyWhileThePressThatBeganItIsHeld) {
  using enum DragInput;
  const struct {
    const char* what;
    DragInput input;
    bool held;
    bool dragging;
    DragStep step;
  } cases[] = {
      {"a request while the button is down starts", request, true, false, DragStep::follow},
      {"a request after a quick click starts nothing", request, false, false, DragStep::ignore},
      {"a second request during a drag changes nothing", request, true, true, DragStep::ignore},
      {"motion with the button held moves", pointer_motion, true, true, DragStep::follow},
      {"motion without it ends a drag whose release was missed", pointer_motion, false, true,
       DragStep::end},
      {"hovering without a drag is the page's", pointer_motion, false, false, DragStep::ignore},
      {"a moving touch moves", touch_motion, true, true, DragStep::follow},
      {"a release ends", release, false, true, DragStep::end},
      {"a release without a drag is the page's", release, false, false, DragStep::ignore},
      {"anything else leaves the drag alone", other, true, true, DragStep::ignore},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drag_step(c.input, c.held, c.dragging), c.step) << c.what;
  }
}

}  // namespace
}  // namespace vantrel::displays
