// The reveal rules of one panel, driven in virtual time against a recording window.
#include "tovra/panel/edge_panel_state.h"

#include <gtest/gtest.h>

#include "tovra_core/runtime/virtual_loop.h"

namespace {

using namespace tovra::panel;
using tovra_core::platform::Screen;
using tovra_core::runtime::App;
using tovra_core::runtime::milliseconds;
using tovra_core::runtime::VirtualLoop;

// Stands in for the panel's window: it keeps the last frame and animation it was given, its alpha,
// and a count of frame changes, so a test can check both where the panel went and that nothing
// moved.
struct FakeWindow final : PanelWindow {
  Frame frame{1252, 200, 28, 400};
  std::optional<Duration> last_animation;
  double alpha = 1;
  int frame_changes = 0;
  void set_frame(const Frame& rect, std::optional<Duration> animation) override {
    frame = rect;
    last_animation = animation;
    ++frame_changes;
  }
  void set_alpha(double a) override { alpha = a; }
};

// One 1280 × 800 screen (visible frame 25 points lower for a top bar) with a panel on
// its right edge, the pointer far away, both permissions granted.
struct PanelFixture : ::testing::Test {
  VirtualLoop loop;
  App app{loop};
  FakeWindow window;
  // Screen 7 matches the id passed to EdgePanelState in make(); its visible frame spans y 25 to
  // 800. Resetting the field makes the screen unknown.
  std::optional<Screen> screen = Screen{7, {0, 0, 1280, 800}, {0, 25, 1280, 775}, true, "uuid-7", 1};
  // The point 600,400 lies left of both the strip (from x 1252) and the open panel (from x 1030),
  // so every poll that sees it counts as a miss.
  std::optional<Point> pointer = Point{600, 400};
  bool granted = true;
  // Both slides take 100 ms; a default SlideTimes means reduced motion.
  SlideTimes motion{milliseconds(100), milliseconds(100)};
  int previews_dismissed = 0;
  int rebuilds = 0;
  bool menu = false;
  std::unique_ptr<EdgePanelState> state;

  // The services are lambdas that read the fixture's fields on every call, so a test changes the
  // screen, pointer, permission, motion or menu simply by assigning the field after make().
  void make(bool tucked = false, Layout layout = {Side::Right, PanelReveal::Unfold}) {
    PanelServices s;
    s.screen = [this] { return screen; };
    s.pointer = [this] { return pointer; };
    s.accessibility_granted = [this] { return granted; };
    s.motion = [this] { return motion; };
    s.dismiss_preview = [this] { ++previews_dismissed; };
    s.rebuild = [this] { ++rebuilds; };
    s.menu_showing = [this] { return menu; };
    state = std::make_unique<EdgePanelState>(app, 7, layout, tucked, std::move(s));
    state->attach(&window);
    state->content_height_reported(100);  // panel y: 25 + (775 − 100) / 2 = 362.5
  }

  // Puts the pointer inside the open panel's span (1030 to 1280) before the enter event, so the
  // polls that follow count as hits.
  void open_and_point_inside() {
    pointer = Point{1200, 400};
    state->pointer_entered();
  }
};

TEST_F(PanelFixture, OpensTo250AnimatedAndWatchesThePointer) {
  make();
  EXPECT_EQ(window.frame, (Frame{1252, 362.5, 28, 100}));
  open_and_point_inside();
  EXPECT_TRUE(state->open());
  // Open width 250 from the right edge gives x = 1280 − 250 = 1030, with the same y and height.
  EXPECT_EQ(window.frame, (Frame{1030, 362.5, 250, 100}));
  EXPECT_EQ(window.last_animation, milliseconds(100));
  EXPECT_TRUE(state->polling());
  // Entering again changes nothing.
  const int changes = window.frame_changes;
  state->pointer_entered();
  EXPECT_EQ(window.frame_changes, changes);
}

TEST_F(PanelFixture, ClosesOnTheSecondTickAwayBetween110And220Ms) {
  make();
  open_and_point_inside();
  loop.advance(milliseconds(50));
  pointer = Point{600, 400};  // left without a leave event
  // Opening at time 0 starts a 110 ms poll; 109 more ms reaches 219, one short of the second tick.
  loop.advance(milliseconds(60));  // tick at 110: first miss
  EXPECT_TRUE(state->open());
  EXPECT_EQ(state->miss_count(), 1u);
  loop.advance(milliseconds(109));
  EXPECT_TRUE(state->open());
  loop.advance(milliseconds(1));  // tick at 220: second miss
  EXPECT_FALSE(state->open());
  // Closing shrinks the panel back to the strip, dismisses the preview once and stops the poll,
  // leaving no timer.
  EXPECT_EQ(window.frame.width, closed_width);
  EXPECT_EQ(previews_dismissed, 1);
  EXPECT_FALSE(state->polling());
  EXPECT_EQ(loop.pending_timers(), 0u);
}

TEST_F(PanelFixture, OneTickAwayIsForgiven) {
  make();
  open_and_point_inside();
  pointer = Point{600, 400};
  loop.advance(milliseconds(110));
  EXPECT_EQ(state->miss_count(), 1u);
  // 1100 lies inside the open span, so this hit resets the miss count and the panel stays open.
  pointer = Point{1100, 400};
  loop.advance(milliseconds(110));
  EXPECT_EQ(state->miss_count(), 0u);
  loop.advance(milliseconds(1000));
  EXPECT_TRUE(state->open());
}

TEST_F(PanelFixture, StaysOpenUnderItsMenuWhereverThePointerGoes) {
  make();
  open_and_point_inside();
  // While menu_showing is true, neither a leave nor misses close the panel; once it is false, two
  // ticks (220 ms) do.
  menu = true;
  pointer = Point{600, 400};
  state->pointer_left();
  loop.advance(milliseconds(1000));
  EXPECT_TRUE(state->open());
  menu = false;
  loop.advance(milliseconds(220));
  EXPECT_FALSE(state->open());
}

TEST_F(PanelFixture, NoPointerLocationCountsAsAMiss) {
  make();
  open_and_point_inside();
  pointer.reset();
  loop.advance(milliseconds(220));
  EXPECT_FALSE(state->open());
}

TEST_F(PanelFixture, LeavingTheWindowAwayClosesAtOnceButNotFromInside) {
  make();
  open_and_point_inside();
  // One point left of x 1030 still counts as inside, so this leave is ignored; at 1000 the leave
  // closes the panel at once.
  pointer = Point{1029, 400};  // the one-point slack
  state->pointer_left();
  EXPECT_TRUE(state->open());
  pointer = Point{1000, 400};
  state->pointer_left();
  EXPECT_FALSE(state->open());
}

TEST_F(PanelFixture, ClosedAndUntuckedNothingPolls) {
  make();
  loop.advance(milliseconds(5000));
  EXPECT_EQ(loop.pending_timers(), 0u);
  EXPECT_FALSE(state->polling());
}

TEST_F(PanelFixture, TucksToOnePointThenTurnsTransparentAndWatchesTheEdge) {
  make(/*tucked=*/true);
  state->dependencies_changed();
  // Tucked, the panel is a 1-point strip at x 1279, opaque during the 100 ms slide and transparent
  // after it; the edge is then polled.
  EXPECT_EQ(window.frame, (Frame{1279, 362.5, 1, 100}));
  EXPECT_TRUE(state->hiding());
  EXPECT_EQ(window.alpha, 1);
  loop.advance(milliseconds(100));
  EXPECT_EQ(window.alpha, 0);
  EXPECT_TRUE(state->polling());
  // A point short of the edge does not open it; the edge does.
  pointer = Point{1278, 400};
  // The tick at 110 ms sees 1278, one short of the edge; the tick at 220 ms sees 1279 and opens
  // the panel.
  loop.advance(milliseconds(110));
  EXPECT_FALSE(state->open());
  pointer = Point{1279, 400};
  loop.advance(milliseconds(110));
  EXPECT_TRUE(state->open());
  EXPECT_EQ(window.alpha, 1);
  EXPECT_EQ(window.frame.width, open_width);
  // Leaving closes it back to the strip, which hides after the slide.
  pointer = Point{600, 400};
  state->pointer_left();
  EXPECT_EQ(window.frame.width, tucked_width);
  loop.advance(milliseconds(100));
  EXPECT_EQ(window.alpha, 0);
}

TEST_F(PanelFixture, ReducedMotionMovesAtOnceAndHidesOnTheNextTurn) {
  motion = SlideTimes{};
  make(/*tucked=*/true);
  state->dependencies_changed();
  // Without slide times the frame changes without animation, and alpha drops only on the next loop
  // turn.
  EXPECT_EQ(window.last_animation, std::nullopt);
  EXPECT_EQ(window.alpha, 1);
  loop.run_until_idle();
  EXPECT_EQ(window.alpha, 0);
}

TEST_F(PanelFixture, BecomingTuckedWhileOpenWaitsForTheClose) {
  make();
  open_and_point_inside();
  // Tucking while open waits for the close: two missed ticks, then the tucked width, then
  // transparency 100 ms later.
  state->configure({Side::Right, PanelReveal::Unfold}, true);
  EXPECT_TRUE(state->open());
  EXPECT_EQ(window.frame.width, open_width);
  pointer = Point{600, 400};
  loop.advance(milliseconds(220));
  EXPECT_EQ(window.frame.width, tucked_width);
  loop.advance(milliseconds(100));
  EXPECT_EQ(window.alpha, 0);
}

TEST_F(PanelFixture, BecomingUntuckedStopsTheWatchAndGrowsToTheStrip) {
  make(true);
  state->dependencies_changed();
  loop.advance(milliseconds(100));
  ASSERT_TRUE(state->polling());
  state->configure({Side::Right, PanelReveal::Unfold}, false);
  EXPECT_FALSE(state->polling());
  EXPECT_FALSE(state->hiding());
  EXPECT_EQ(window.alpha, 1);
  EXPECT_EQ(window.frame, (Frame{1252, 362.5, 28, 100}));
  EXPECT_EQ(loop.pending_timers(), 0u);
}

TEST_F(PanelFixture, WithoutAccessibilityItStays250AndNeverTucks) {
  // Without the permission the panel is laid out at open width from the first content report, and
  // closing never narrows it.
  granted = false;
  make(true);
  EXPECT_EQ(window.frame.width, open_width);  // from the content size rule
  state->dependencies_changed();
  EXPECT_EQ(window.frame.width, open_width);
  open_and_point_inside();
  pointer = Point{600, 400};
  loop.advance(milliseconds(220));
  EXPECT_FALSE(state->open());
  EXPECT_EQ(window.frame.width, open_width);
}

TEST_F(PanelFixture, ContentHeightUnderHalfAPointIsIgnored) {
  make();
  const int changes = window.frame_changes;
  // 100.4 is under half a point from 100, so nothing changes; 2000 is clamped to 759 high at y 33,
  // eight points inside each end of the visible frame.
  state->content_height_reported(100.4);
  EXPECT_EQ(window.frame_changes, changes);
  state->content_height_reported(2000);
  EXPECT_EQ(window.frame, (Frame{1252, 33, 28, 759}));
  EXPECT_EQ(window.last_animation, std::nullopt);
}

TEST_F(PanelFixture, UnknownScreenLeavesTheWindowAlone) {
  make();
  screen.reset();
  const int changes = window.frame_changes;
  state->pointer_entered();
  state->configure({Side::Right, PanelReveal::Unfold}, true);
  EXPECT_FALSE(state->open());
  EXPECT_EQ(window.frame_changes, changes);
}

TEST_F(PanelFixture, FollowsAMovedVisibleFrame) {
  make();
  screen->visible_frame = Frame{0, 0, 1024, 768};
  // Reconfiguring lays the panel out on the new visible frame: x 1024 − 28 = 996, y (768 − 100) /
  // 2 = 334.
  state->configure({Side::Right, PanelReveal::Unfold}, false);
  EXPECT_EQ(window.frame, (Frame{996, 334, 28, 100}));
}

TEST_F(PanelFixture, DroppedStateCancelsItsTimers) {
  make();
  open_and_point_inside();
  state.reset();
  EXPECT_EQ(loop.pending_timers(), 0u);
}

}  // namespace
