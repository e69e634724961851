// The grab's gestures and keep-clear in virtual time against the simulated system: the
// user's modifiers and pointer arrive through the macOS layer's event monitors, and the
// window writes go back through its accessibility calls.
#include "tovra_core/grab/grab.h"

#include "desktop_fixture.h"
#include "tovra_core/clearing/clearing.h"

namespace tovra_test {
namespace {

using tovra_core::grab::Grab;
using tovra_core::grab::Kind;
using tovra_core::platform::Frame;
using tovra_core::platform::Modifiers;
using tovra_core::platform::Point;
using tovra_core::settings::ResizeCorner;
using tovra_core::settings::Settings;
using tovra_core::shortcut::Chord;
using tovra_core::zone::Zone;
namespace sim = tovra_macos::sim;

constexpr std::uint64_t ctrl = sim::control_flag, opt = sim::option_flag, shift = sim::shift_flag,
                        cmd = sim::command_flag;
// The main display's visible frame: the display less the menu bar.
constexpr Frame visible{0, 25, 1440, 875};
// What the zones divide: the visible frame less the panel's 28-point strip on the right.
constexpr Frame zones{0, 25, 1412, 875};

TEST(GestureOf, ChordsMatchExactlyAndMoveWinsOverResizeOverRing) {
  struct Case {
    const char* what;
    Chord move, resize, arrange;
    Modifiers held;
    std::optional<Kind> gesture;
  };
  const Chord cs{.control = true, .shift = true}, co{.control = true, .option = true},
      ccmd{.control = true, .command = true}, none{};
  const Case cases[] = {
      {"move chord", cs, co, ccmd, {.control = true, .shift = true}, Kind::Move},
      {"an extra key fails", cs, co, ccmd, {.control = true, .shift = true, .command = true}, std::nullopt},
      {"a missing key fails", cs, co, ccmd, {.control = true}, std::nullopt},
      {"resize chord", cs, co, ccmd, {.control = true, .option = true}, Kind::Resize},
      {"ring chord", cs, co, ccmd, {.control = true, .command = true}, Kind::Ring},
      {"equal chords: move wins", co, co, co, {.control = true, .option = true}, Kind::Move},
      {"equal resize and ring: resize wins", cs, ccmd, ccmd, {.control = true, .command = true}, Kind::Resize},
      {"empty chords never match, even with no key", none, none, none, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    Settings s;
    s.move_chord = c.move;
    s.resize_chord = c.resize;
    s.arrange_chord = c.arrange;
    EXPECT_EQ(tovra_core::grab::gesture_of(s, c.held), c.gesture) << c.what;
  }
  Settings off;
  off.move_enabled = false;
  EXPECT_EQ(tovra_core::grab::gesture_of(off, {.control = true, .shift = true}), std::nullopt);
}

class GrabTest : public DesktopFixture {
 protected:
  // Starts the Desktop with one application, the Settings as `configure` leaves them,
  // the Clearing and the Grab.
  void start_grab(const std::function<void(Settings&)>& configure = {}) {
    pid = add_app("Editor", "/Applications/Editor.app");
    start();
    settings = app.create<Settings>([&](auto&) {
      Settings s;
      if (configure) configure(s);
      return s;
    });
    grab = Grab::start(app, platform, desktop, settings);
    loop.run_until_idle();
  }
  // Opens a window of the application and lets the model learn it.
  std::uint32_t open(Frame frame) {
    sim::WindowSpec desc;
    desc.pid = pid;
    desc.title = "Doc";
    desc.frame = frame;
    const auto id = mac.add_window(desc);
    loop.advance(ms(100));
    loop.run_until_idle();
    return id;
  }
  void press(std::uint64_t flags) {
    mac.set_modifiers(flags);
    loop.run_until_idle();
  }
  void point(double x, double y) {
    mac.move_pointer({x, y});
    loop.run_until_idle();
  }
  std::optional<tovra_core::grab::Hold> hold() {
    return app.read(grab, [](const Grab& g) { return g.hold; });
  }
  Frame frame(std::uint32_t id) { return mac.window(id)->frame; }
  std::size_t raises() const {
    const auto& calls = mac.ax_calls();
    return std::count_if(calls.begin(), calls.end(), [](const sim::AxCall& c) { return c.what == "AXRaise"; });
  }
  std::size_t writes() const {
    const auto& calls = mac.ax_calls();
    return std::count_if(calls.begin(), calls.end(),
                         [](const sim::AxCall& c) { return c.what == "AXPosition" || c.what == "AXSize"; });
  }

  std::int32_t pid = 0;
  tovra_core::runtime::Handle<Settings> settings;
  tovra_core::runtime::Handle<Grab> grab;
};

TEST_F(GrabTest, MoveWaitsForFourPointsThenFocusesOnceAndFollows) {
  start_grab();
  const auto id = open({100, 100, 800, 600});
  point(300, 300);
  const auto monitors = mac.live_monitors();
  press(ctrl | shift);
  ASSERT_TRUE(hold());
  EXPECT_EQ(hold()->kind, Kind::Move);
  EXPECT_EQ(hold()->window.id, id);
  EXPECT_GT(mac.live_monitors(), monitors);  // the pointer observer exists during the hold

  point(303, 297);
  EXPECT_EQ(frame(id), (Frame{100, 100, 800, 600}));
  EXPECT_EQ(raises(), 0u);
  EXPECT_EQ(writes(), 0u);
  point(310, 300);
  EXPECT_EQ(raises(), 1u);
  EXPECT_EQ(frame(id), (Frame{110, 100, 800, 600}));
  point(500, 400);
  EXPECT_EQ(raises(), 1u);
  EXPECT_EQ(frame(id), (Frame{300, 200, 800, 600}));

  press(0);
  EXPECT_FALSE(hold());
  EXPECT_EQ(mac.live_monitors(), monitors);
  point(700, 500);
  EXPECT_EQ(frame(id), (Frame{300, 200, 800, 600}));
}

TEST_F(GrabTest, ChordsOverNoUsableWindowStartNothing) {
  start_grab();
  const auto id = open({100, 100, 800, 600});
  point(1300, 800);  // over no window
  press(ctrl | shift);
  EXPECT_FALSE(hold());
  press(0);
  mac.set_minimized(id, true);
  loop.advance(ms(100));
  loop.run_until_idle();
  point(300, 300);
  press(ctrl | shift);
  EXPECT_FALSE(hold());
}

TEST_F(GrabTest, MoveStaysInsideTheVisibleFrameOfTheScreenUnderThePointer) {
  start_grab();
  const auto second = mac.add_display({1440, 0, 1280, 800});
  const auto id = open({100, 100, 800, 600});
  loop.advance(ms(100));
  loop.run_until_idle();
  const Frame other = read([&](const Desktop& d) { return d.screen(second)->visible_frame; });
  point(300, 300);
  press(ctrl | shift);
  point(1300, 300);  // by (1000, 0): the right edge stops at the visible frame's
  EXPECT_EQ(frame(id), (Frame{visible.width - 800, 100, 800, 600}));
  point(2700, 790);  // onto the second screen, far past its bottom-right corner
  EXPECT_EQ(frame(id), (Frame{other.x + other.width - 800, other.y + other.height - 600, 800, 600}));
}

TEST_F(GrabTest, AFullScreenWindowStartsNoHold) {
  start_grab();
  const auto id = open({100, 100, 800, 600});
  point(300, 300);
  press(ctrl | shift);
  ASSERT_TRUE(hold());  // the same window out of full screen does
  press(0);
  mac.set_fullscreen(id, true);
  loop.advance(ms(100));
  loop.run_until_idle();
  ASSERT_TRUE(read([&](const Desktop& d) {
    for (const auto& entry : d.apps())
      for (const auto& w : entry.windows)
        if (w.id == id) return w.fullscreen;
    return false;
  }));
  point(300, 310);
  press(ctrl | shift);
  EXPECT_FALSE(hold());
  point(400, 400);
  EXPECT_EQ(writes(), 0u);
}

struct ResizeCase {
  const char* what;
  ResizeCorner rule;
  Point press, to;
  Frame expected;
};
class ResizeTest : public GrabTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeTest, FromTheCornerTheSettingsName) {
  const auto& c = GetParam();
  start_grab([&](Settings& s) { s.resize_corner = c.rule; });
  const auto id = open({100, 100, 350, 250});
  point(c.press.x, c.press.y);
  press(opt | shift);
  point(c.to.x, c.to.y);
  EXPECT_EQ(frame(id), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Corners, ResizeTest,
    ::testing::Values(
        ResizeCase{"bottom-right shrinks to the minimum", ResizeCorner::BottomRight, {200, 200}, {-100, -100},
                   {100, 100, 100, 100}},
        ResizeCase{"bottom-right grows", ResizeCorner::BottomRight, {200, 200}, {250, 230}, {100, 100, 400, 280}},
        ResizeCase{"bottom-right stops at the panel's strip and the visible frame's bottom",
                   ResizeCorner::BottomRight, {200, 200}, {1500, 1000}, {100, 100, 1440 - 28 - 100, 800}},
        ResizeCase{"top-left stops at the visible frame's origin, the far corner stays", ResizeCorner::Nearest,
                   {150, 150}, {-200, -200}, {0, 25, 450, 325}},
        ResizeCase{"nearest in the top-left quarter keeps the bottom-right corner", ResizeCorner::Nearest,
                   {150, 150}, {100, 120}, {50, 70, 400, 280}},
        ResizeCase{"nearest at the minimum keeps the bottom-right corner", ResizeCorner::Nearest, {150, 150},
                   {600, 600}, {350, 250, 100, 100}},
        ResizeCase{"nearest in the bottom-right quarter keeps the top-left corner", ResizeCorner::Nearest,
                   {400, 300}, {420, 280}, {100, 100, 370, 230}}));

TEST_F(GrabTest, ChangingKindContinuesFromTheMovedFrame) {
  start_grab([](Settings& s) { s.resize_chord = Chord{.control = true, .option = true, .shift = true}; });
  const auto id = open({100, 100, 800, 600});
  point(300, 300);
  press(ctrl | shift);
  point(350, 300);
  EXPECT_EQ(frame(id), (Frame{150, 100, 800, 600}));
  press(ctrl | shift | opt);
  ASSERT_TRUE(hold());
  EXPECT_EQ(hold()->kind, Kind::Resize);
  EXPECT_EQ(hold()->start_frame, (Frame{150, 100, 800, 600}));
  point(380, 320);
  EXPECT_EQ(frame(id), (Frame{150, 100, 830, 620}));
  press(ctrl | shift);  // back to a move, from the resized frame
  point(400, 320);
  EXPECT_EQ(frame(id), (Frame{170, 100, 830, 620}));
}

TEST_F(GrabTest, ChangingKindAfterAClampedMoveKeepsTheWindowWhereItIs) {
  start_grab([](Settings& s) { s.resize_chord = Chord{.control = true, .option = true, .shift = true}; });
  const auto id = open({100, 100, 800, 600});
  point(300, 300);
  press(ctrl | shift);
  point(1400, 300);  // clamped at x = 640
  press(ctrl | shift | opt);
  point(1390, 310);
  EXPECT_EQ(frame(id), (Frame{640, 100, 790, 610}));
}

struct RingCase {
  const char* what;
  Point to;
  std::optional<Zone> up;
  std::optional<Frame> expected;  // none: the frame is unchanged
};
class RingTest : public GrabTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(RingTest, ReleaseAppliesTheZoneOfTheDirection) {
  const auto& c = GetParam();
  start_grab([&](Settings& s) { s.ring_zones[0] = c.up; });
  const auto id = open({100, 100, 800, 600});
  point(700, 400);
  press(ctrl | cmd);
  ASSERT_TRUE(hold());
  EXPECT_EQ(hold()->kind, Kind::Ring);
  point(c.to.x, c.to.y);
  EXPECT_EQ(raises(), 1u);  // brought forward at 4 points, whatever follows
  EXPECT_EQ(writes(), 0u);  // the ring writes nothing while held
  EXPECT_EQ(hold()->target(), c.expected);
  press(0);
  EXPECT_FALSE(hold());
  EXPECT_EQ(frame(id), c.expected.value_or(Frame{100, 100, 800, 600}));
  EXPECT_EQ(raises(), c.expected ? 2u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Directions, RingTest,
    ::testing::Values(RingCase{"released short of 24 points", {700, 380}, Zone::Fill, std::nullopt},
                      RingCase{"up with fill", {700, 300}, Zone::Fill, zones},
                      RingCase{"up with no zone", {700, 300}, std::nullopt, std::nullopt},
                      RingCase{"right with the right half", {800, 400}, Zone::Fill, Frame{706, 25, 706, 875}}));

class ClearingTest : public GrabTest {
 protected:
  void start_clearing(tovra_core::platform::Side side) {
    start_grab([&](Settings& s) { s.panel_side = side; });
    clearing = tovra_core::clearing::Clearing::start(app, desktop, settings);
  }
  tovra_core::runtime::Handle<tovra_core::clearing::Clearing> clearing;
};

struct ClearCase {
  const char* what;
  tovra_core::platform::Side side;
  Frame window, expected;
};
class KeepClearTest : public ClearingTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(KeepClearTest, ShrinksWindowsClearOfTheStripWithinThreeSeconds) {
  const auto& c = GetParam();
  start_clearing(c.side);
  const auto id = open(c.window);
  loop.advance(ms(2800));
  loop.run_until_idle();
  EXPECT_EQ(frame(id), c.window) << c.what;
  loop.advance(ms(3000));
  loop.run_until_idle();
  EXPECT_EQ(frame(id), c.expected) << c.what;
}

TEST_F(ClearingTest, KeepClearSkipsMinimizedAndOtherScreensWindows) {
  mac.add_display({1440, 0, 1280, 800});
  start_clearing(tovra_core::platform::Side::Right);
  const auto minimized = open(visible);
  mac.set_minimized(minimized, true);
  // Over the first screen's strip, but its centre is on the second screen.
  const auto other = open({1000, 100, 1000, 400});
  loop.advance(ms(6100));
  loop.run_until_idle();
  EXPECT_EQ(frame(minimized), visible);
  EXPECT_EQ(frame(other), (Frame{1000, 100, 1000, 400}));
  EXPECT_EQ(writes(), 0u);
}

TEST_F(ClearingTest, KeepClearSkipsAFullScreenWindow) {
  start_clearing(tovra_core::platform::Side::Right);
  const auto id = open({0, 25, 1440, 875});
  mac.set_fullscreen(id, true);
  loop.advance(ms(100));
  loop.run_until_idle();
  const Frame full = frame(id);
  loop.advance(ms(6100));
  loop.run_until_idle();
  EXPECT_EQ(frame(id), full);
  EXPECT_EQ(writes(), 0u);
}

using tovra_core::platform::Side;
INSTANTIATE_TEST_SUITE_P(
    Sides, KeepClearTest,
    ::testing::Values(ClearCase{"full width, panel right", Side::Right, visible, {0, 25, 1412, 875}},
                      ClearCase{"full width, panel left", Side::Left, visible, {28, 25, 1412, 875}},
                      ClearCase{"under the left strip", Side::Left, {10, 100, 500, 400}, {28, 100, 482, 400}},
                      ClearCase{"clear of the strip", Side::Right, {100, 100, 800, 600}, {100, 100, 800, 600}},
                      ClearCase{"would be 100 points or less: moved beside the strip", Side::Right,
                                {1312, 100, 120, 400}, {1292, 100, 120, 400}},
                      ClearCase{"just over 100 points", Side::Right, {1311, 100, 120, 400}, {1311, 100, 101, 400}}));

}  // namespace
}  // namespace tovra_test
