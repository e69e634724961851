// The illustration's pure parts: its configuration from the settings, the phase of a run
// at chosen moments, the window's rectangle per demo, and the controller in virtual
// time.
#include <gtest/gtest.h>

#include "tovra/settings/illustration/desktop_preview.h"
#include "tovra/settings/illustration/painters.h"
#include "tovra/settings/illustration/playback.h"
#include "tovra/settings/illustration/scene.h"
#include "tovra/words/words.h"
#include "x_app.h"

namespace tovra_test {
namespace {

using namespace tovra::settings::illustration;
using tovra_core::platform::Frame;
using tovra_core::settings::ResizeCorner;
using tovra_core::settings::Settings;
using tovra_core::shortcut::Chord;
using tovra_core::zone::Direction;
using tovra_core::zone::Zone;

void expect_frame(const Frame& actual, const Frame& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
  EXPECT_NEAR(actual.width, expected.width, 1e-9);
  EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

TEST(DemoConfiguration, TakesEachFeaturesOwnChordFlagAndScreenRule) {
  Settings s;
  s.move_stays_on_screen = false;
  s.resize_stays_on_screen = true;
  s.ring_zones[0] = std::nullopt;
  s.resize_enabled = false;

  const auto move = Configuration::of(s, Demo::move(), Scenario::Visible, false);
  EXPECT_EQ(move.shortcut, s.move_chord);
  EXPECT_TRUE(move.enabled);
  EXPECT_FALSE(move.stays);

  const auto resize = Configuration::of(s, Demo::resize(), Scenario::Visible, false);
  EXPECT_EQ(resize.shortcut, s.resize_chord);
  EXPECT_FALSE(resize.enabled);
  EXPECT_TRUE(resize.stays);

  const auto ring_up = Configuration::of(s, Demo::ring(Direction::Up), Scenario::Visible, false);
  EXPECT_EQ(ring_up.zone, std::nullopt);
  EXPECT_EQ(Configuration::of(s, Demo::ring(Direction::Left), Scenario::Visible, false).zone, Zone::LeftHalf);

  // The preview's shortcut: Command alone while previews need it, else no key.
  EXPECT_EQ(Configuration::of(s, Demo::preview(), Scenario::Visible, false).shortcut, Chord{.command = true});
  s.preview_trigger = tovra_core::settings::PreviewTrigger::Hover;
  EXPECT_TRUE(Configuration::of(s, Demo::preview(), Scenario::Visible, false).shortcut.empty());
  EXPECT_TRUE(Configuration::of(s, Demo::panel(), Scenario::Visible, false).enabled);

  // A gesture whose chord has no key is off even when switched on.
  s.move_chord = Chord{};
  EXPECT_FALSE(Configuration::of(s, Demo::move(), Scenario::Visible, false).enabled);
}

TEST(DemoPhase, EaseIsTheStandardCurveClamped) {
  EXPECT_EQ(ease(-1), 0);
  EXPECT_EQ(ease(2), 1);
  EXPECT_NEAR(ease(0.5), 0.5, 1e-9);
  // Slow at both ends, symmetric around the middle.
  EXPECT_LT(ease(0.1), 0.1);
  EXPECT_GT(ease(0.9), 0.9);
  EXPECT_NEAR(ease(0.25) + ease(0.75), 1, 1e-9);
}

TEST(DemoPhase, AtChosenMomentsOfEachDemo) {
  const Settings s;
  const auto move = Configuration::of(s, Demo::move(), Scenario::Visible, false);
  struct Case {
    Configuration config;
    double t;
    Phase expected;
  };
  auto preview = [&](Scenario scenario) { return Configuration::of(s, Demo::preview(), scenario, false); };
  const auto ring = Configuration::of(s, Demo::ring(Direction::Right), Scenario::Visible, false);
  const Case cases[] = {
      {move, 0.1, {0, 0, 1, false, false}},
      {move, 0.5, {0.5, 0.5, 1, false, true}},
      {move, 0.75, {1, 1, 1, false, true}},
      {move, 0.87, {1, 1, 1, false, false}},
      {ring, 0.5, {0.5, 0, 1, false, true}},
      {ring, 0.87, {1, 1, 1, false, false}},
      {preview(Scenario::Visible), 0.19, {0, 0, 1, false, false}},
      {preview(Scenario::Visible), 0.61, {0.5, 0, 1, false, true}},
      {preview(Scenario::Visible), 0.68, {1, 0, 1, true, true}},
      {preview(Scenario::Visible), 1.0, {1, 1, 1, true, true}},
      // A minimized window fades in between 38 % and 46 % of the run.
      {preview(Scenario::Minimized), 0.3, {0, 0, 0, false, true}},
      {preview(Scenario::Minimized), 0.42, {0, 0, 0.5, false, true}},
      {preview(Scenario::OtherSpace), 0.46, {0, 0, 1, false, true}},
  };
  for (const auto& c : cases) {
    const Phase p = demo_phase(c.config, c.t);
    SCOPED_TRACE(testing::Message() << "demo " << int(c.config.demo.value) << " t " << c.t);
    EXPECT_NEAR(p.travel, c.expected.travel, 1e-9);
    EXPECT_NEAR(p.placement, c.expected.placement, 1e-9);
    EXPECT_NEAR(p.opacity, c.expected.opacity, 1e-9);
    EXPECT_EQ(p.switched, c.expected.switched);
    EXPECT_EQ(p.held, c.expected.held);
  }
}

TEST(DemoWindow, RectanglesAtTheEndOfEachDemo) {
  Settings s;
  auto config = [&](Demo demo) { return Configuration::of(s, demo, Scenario::Visible, false); };
  // Move: 21 % to the right within the screen, 43 % (past the edge) without.
  expect_frame(window_percent(config(Demo::move()), 1), {42, 36, 55, 49});
  s.move_stays_on_screen = false;
  expect_frame(window_percent(config(Demo::move()), 1), {64, 36, 55, 49});
  expect_frame(window_percent(config(Demo::move()), 0.5), {42.5, 32, 55, 49});
  // Resize from the bottom-right corner, within the screen and not; from the nearest.
  expect_frame(window_percent(config(Demo::resize()), 1), {21, 28, 76, 65});
  s.resize_stays_on_screen = false;
  expect_frame(window_percent(config(Demo::resize()), 1), {21, 28, 91, 65});
  s.resize_corner = ResizeCorner::Nearest;
  expect_frame(window_percent(config(Demo::resize()), 1), {6, 14, 70, 63});
  // Ring: halfway to the zone, then in it; no zone leaves the window where it is.
  expect_frame(window_percent(config(Demo::ring(Direction::Left)), 0.5), {12, 19, 51, 67.5});
  expect_frame(window_percent(config(Demo::ring(Direction::Down)), 1), {12.4, 18.6, 75.2, 68.8});
  s.ring_zones[2] = std::nullopt;
  expect_frame(window_percent(config(Demo::ring(Direction::Right)), 1), start_window);
  // Preview and panel.
  expect_frame(window_percent(config(Demo::preview()), 1), {7, 26, 55, 57});
  expect_frame(window_percent(config(Demo::panel()), 1), start_window);
  // A feature that is off stays at the start, in points too.
  s.move_enabled = false;
  expect_frame(window_rect(config(Demo::move()), 1, 400, 200), {84, 56, 220, 98});
}

TEST(DemoPlayback, ReplaysOnEveryChangeAndRunsOnlyWithTheFeatureOnAndMotionNotReduced) {
  const Settings s;
  const auto move = Configuration::of(s, Demo::move(), Scenario::Visible, false);
  PreviewPlayer player(move, 0);
  // The same configuration and revision do not replay; a new revision or configuration does.
  EXPECT_FALSE(player.rebuild(move, 0));
  EXPECT_TRUE(player.rebuild(move, 1));
  EXPECT_TRUE(player.rebuild(Configuration::of(s, Demo::resize(), Scenario::Visible, false), 1));
  // In the ring demo another direction's zone counts too: it shows in the ring.
  const auto ring = Configuration::of(s, Demo::ring(Direction::Down), Scenario::Visible, false);
  EXPECT_TRUE(player.rebuild(ring, 1));
  Settings other;
  other.ring_zones[7] = Zone::Fill;
  EXPECT_TRUE(player.rebuild(Configuration::of(other, Demo::ring(Direction::Down), Scenario::Visible, false), 1));
  EXPECT_TRUE(plays(move));
  // Reduced motion, or a feature that is off, shows the last frame still.
  EXPECT_FALSE(plays(Configuration::of(s, Demo::move(), Scenario::Visible, true)));
  Settings off;
  off.move_chord = Chord{};
  EXPECT_FALSE(plays(Configuration::of(off, Demo::move(), Scenario::Visible, false)));
}

// The run is Qt's animation: 2.2 s, linear, from 0 to 1, the canvas showing each frame;
// a view that does not play rests on the last frame.
TEST(DemoPlayback, RunsOnQtsAnimationClockOrRestsOnTheLastFrame) {
  qt_application(XSession::shared());
  const Settings s;
  const auto move = Configuration::of(s, Demo::move(), Scenario::Visible, false);
  DesktopPreview view(tovra::words::of(tovra_core::platform::Family::Linux), move, 0);
  view.resize(460, 340);
  EXPECT_EQ(view.value(), 0);  // a new view waits at the first frame
  EXPECT_EQ(view.clock().state(), QAbstractAnimation::Stopped);
  view.set(move, QColor(0, 122, 255), tovra::theme::Argb::of(128, 0, 0, 0), 1);
  ASSERT_EQ(view.clock().state(), QAbstractAnimation::Running);
  EXPECT_EQ(view.clock().duration(), 2200);
  EXPECT_EQ(view.clock().easingCurve().type(), QEasingCurve::Linear);
  view.run_to(1100);
  EXPECT_NEAR(view.value(), 0.5, 1e-9);
  const double w = view.canvas()->width(), h = view.canvas()->height();
  EXPECT_EQ(view.canvas()->scene(), scene_at(move, 0.5, w, h, QColor(0, 122, 255)));
  view.run_to(2200);
  EXPECT_EQ(view.value(), 1);
  EXPECT_EQ(view.clock().state(), QAbstractAnimation::Stopped);

  view.set(Configuration::of(s, Demo::move(), Scenario::Visible, true), QColor(0, 122, 255),
           tovra::theme::Argb::of(128, 0, 0, 0), 2);
  EXPECT_EQ(view.clock().state(), QAbstractAnimation::Stopped);
  EXPECT_EQ(view.value(), 1);
}

TEST(DemoPanel, UnfoldKeepsTilesAtTheEdgeAndSlideLeadsWithThem) {
  Settings s;
  auto layer = [&](double progress) {
    return panel_layer(Configuration::of(s, Demo::panel(), Scenario::Visible, false), 400, 300, progress);
  };
  // Right edge, unfolding: from 20 points to 40 % of the width; tiles at the edge side.
  expect_frame(layer(0).frame, {380, 75, 20, 192});
  expect_frame(layer(1).frame, {240, 75, 160, 192});
  EXPECT_DOUBLE_EQ(layer(0.5).rows[0].tile_x, 90 - 17);
  EXPECT_DOUBLE_EQ(layer(0.5).rows[1].top, 75 + 21 + 25);
  // Sliding from the left edge: the content is full width and shifted off the edge.
  s.panel_side = tovra_core::platform::Side::Left;
  s.panel_reveal = tovra_core::settings::PanelReveal::Slide;
  EXPECT_DOUBLE_EQ(layer(0).content_x, -140);
  EXPECT_DOUBLE_EQ(layer(0).content_width, 160);
  EXPECT_DOUBLE_EQ(layer(0).rows[0].tile_x, 143);
  // Titles get no room when the content is narrower than 35 points.
  s.panel_reveal = tovra_core::settings::PanelReveal::Unfold;
  EXPECT_DOUBLE_EQ(layer(0).rows[2].title_width, 0);
}

}  // namespace
}  // namespace tovra_test
