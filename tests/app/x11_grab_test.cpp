// The gestures on a real X desktop (Xvfb, openbox, xterm and the test client), with the
// keys and the pointer driven by xdotool: move, resize, the ring and its overlays with
// screenshots, clicks through the ring, and keep-clear.
#include <xcb/xinput.h>

#include <QDir>
#include <QImage>
#include <QScreen>

#include "tovra/windows/overlays.h"
#include "x_app.h"

namespace tovra_test {
namespace {

using tovra_core::grab::Grab;
using tovra_core::grab::Kind;

// Counts the raw button presses of every pointer, seen on a connection of its own.
class RawButtons {
 public:
  explicit RawButtons(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
    if (xcb_connection_has_error(c_)) return;
    free(xcb_input_xi_query_version_reply(c_, xcb_input_xi_query_version(c_, 2, 2), nullptr));
    opcode_ = xcb_get_extension_data(c_, &xcb_input_id)->major_opcode;
    struct {
      xcb_input_event_mask_t head;
      std::uint32_t mask;
    } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
    xcb_input_xi_select_events(c_, xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root, 1, &select.head);
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }
  ~RawButtons() { xcb_disconnect(c_); }
  // A plain window of this connection that hears its own button presses.
  xcb_window_t window() {
    const auto* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    const xcb_window_t w = xcb_generate_id(c_);
    const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_BUTTON_PRESS};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const std::string title = "Catcher";
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(title.size()), title.data());
    xcb_map_window(c_, w);
    xcb_flush(c_);
    return w;
  }
  // Presses so far, after a round trip that brings in every earlier event.
  int presses() {
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
    while (auto* e = xcb_poll_for_event(c_)) {
      const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(e);
      if ((e->response_type & 0x7f) == XCB_GE_GENERIC && ge->extension == opcode_ &&
          ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
        ++presses_;
      }
      if ((e->response_type & 0x7f) == XCB_BUTTON_PRESS) ++on_window_;
      free(e);
    }
    return presses_;
  }
  // Presses on the window of `window()`, as of the last `presses`.
  int on_window() const { return on_window_; }

 private:
  xcb_connection_t* c_;
  std::uint8_t opcode_ = 0;
  int presses_ = 0;
  int on_window_ = 0;
};

class X11Grab : public XAppTest {
 protected:
  void TearDown() override {
    x.run({"xdotool", "keyup", "ctrl", "shift", "alt", "super"});
    XAppTest::TearDown();
  }
  // Starts Tovra and waits until the model knows the client.
  void start_with(xcb_window_t client) {
    start();
    ASSERT_TRUE(qt_wait([&] {
      return app->read(root->core().desktop, [&](const tovra_core::desktop::Desktop& d) {
        for (const auto& entry : d.apps())
          for (const auto& w : entry.windows)
            if (w.id == client) return true;
        return false;
      });
    }));
  }
  std::optional<Kind> hold_kind() {
    return app->read(root->core().grab,
                     [](const Grab& g) { return g.hold ? std::optional<Kind>(g.hold->kind) : std::nullopt; });
  }
  void keys(const std::string& updown, const std::string& chord) { x.run({"xdotool", updown, chord}); }
  // Moves the pointer by (dx, dy) in `steps` equal steps.
  void glide(int dx, int dy, int steps) {
    for (int i = 0; i < steps; ++i) {
      x.run({"xdotool", "mousemove_relative", "--", std::to_string(dx / steps), std::to_string(dy / steps)});
    }
  }
  std::array<int, 4> frame(xcb_window_t client) { return x.frame(client).value_or(std::array<int, 4>{}); }
  bool frame_becomes(xcb_window_t client, std::array<int, 4> expected, int limit_ms = 3000) {
    return qt_wait([&] { return frame(client) == expected; }, limit_ms);
  }
  std::array<int, 4> visible_frame() {
    const auto f = app->read(root->core().desktop,
                             [](const tovra_core::desktop::Desktop& d) { return d.screens().at(0).visible_frame; });
    return {int(f.x), int(f.y), int(f.width), int(f.height)};
  }
  const tovra::windows::OverlayState& overlays() { return root->windows().overlays().state(); }
  std::optional<std::array<int, 4>> rect_of(tovra::windows::HostWindow* window) {
    if (!window) return std::nullopt;
    return x_rect(x.probe(), x.root(), static_cast<xcb_window_t>(window->winId()));
  }
};

TEST_F(X11Grab, MoveChordCarriesTheXtermWithNoButtonPressed) {
  auto term = x.spawn({"xterm", "-T", "Mover", "-geometry", "60x15+100+100"});
  const auto id = x.wait_for_title("Mover");
  ASSERT_TRUE(id);
  start_with(*id);
  const auto before = frame(*id);
  RawButtons buttons(x.display());
  x.run({"xdotool", "mousemove", std::to_string(before[0] + 100), std::to_string(before[1] + 60)});
  keys("keydown", "ctrl+shift");
  ASSERT_TRUE(qt_wait([&] { return hold_kind() == Kind::Move; }));
  glide(200, 100, 20);
  EXPECT_TRUE(frame_becomes(*id, {before[0] + 200, before[1] + 100, before[2], before[3]}));
  keys("keyup", "ctrl+shift");
  ASSERT_TRUE(qt_wait([&] { return !hold_kind(); }));
  EXPECT_EQ(buttons.presses(), 0);
  EXPECT_EQ(active_window(), *id);  // focused when it first moved
}

TEST_F(X11Grab, ResizeChordMovesTheBottomRightCorner) {
  auto [client, windows] = x.spawn_client({"--title", "Sizer", "--size", "300x200", "--pos", "200,150"});
  ASSERT_EQ(windows.size(), 1u);
  const auto id = windows[0];
  ASSERT_TRUE(x.wait_for_title("Sizer"));
  start_with(id);
  const auto before = frame(id);
  x.run({"xdotool", "mousemove", std::to_string(before[0] + 50), std::to_string(before[1] + 50)});
  keys("keydown", "alt+shift");
  ASSERT_TRUE(qt_wait([&] { return hold_kind() == Kind::Resize; }));
  glide(120, 60, 6);
  EXPECT_TRUE(frame_becomes(id, {before[0], before[1], before[2] + 120, before[3] + 60}));
  glide(-400, -300, 4);  // far past the top-left: stops at 100 × 100
  EXPECT_TRUE(frame_becomes(id, {before[0], before[1], 100, 100}));
  keys("keyup", "alt+shift");
}

TEST_F(X11Grab, RingShowsAtThePressPointTargetsTheZoneAndFillsOnRelease) {
  auto term = x.spawn({"xterm", "-T", "Ringed", "-geometry", "60x15+100+100"});
  const auto id = x.wait_for_title("Ringed");
  ASSERT_TRUE(id);
  start_with(*id);
  ASSERT_TRUE(qt_wait([&] { return overlays().ring_window && overlays().target_window; }));
  const auto before = frame(*id);
  const int px = before[0] + 200, py = before[1] + 120;
  x.run({"xdotool", "mousemove", std::to_string(px), std::to_string(py)});
  keys("keydown", "ctrl+super");
  ASSERT_TRUE(qt_wait([&] { return hold_kind() == Kind::Ring && overlays().ring_shown; }));
  tovra::windows::HostWindow* ring = overlays().ring_window;
  EXPECT_EQ(ring->windowTitle().toStdString(), "Tovra Ring");
  EXPECT_TRUE(qt_wait([&] { return rect_of(ring) == std::array<int, 4>{px - 110, py - 110, 220, 220}; }));
  EXPECT_FALSE(overlays().target_shown);  // no direction yet

  glide(0, -100, 10);
  // The zones end at the panel's 28-point strip on the right edge.
  auto visible = visible_frame();
  visible[2] = QGuiApplication::primaryScreen()->geometry().right() + 1 - 28 - visible[0];
  ASSERT_TRUE(qt_wait([&] { return overlays().target_shown; }));
  tovra::windows::HostWindow* target = overlays().target_window;
  EXPECT_EQ(target->windowTitle().toStdString(), "Tovra Target");
  EXPECT_TRUE(qt_wait([&] { return rect_of(target) == visible; }));
  EXPECT_EQ(rect_of(ring), (std::array<int, 4>{px - 110, py - 110, 220, 220}));  // placed once per hold
  const QImage shot = screenshot("ring-target-up");
  // The selected Up sector is painted in the accent colour above the press point.
  const QColor sector = shot.pixelColor(px, py - 50);
  EXPECT_GT(sector.blue(), sector.red() + 40) << sector.name().toStdString();

  keys("keyup", "ctrl+super");
  ASSERT_TRUE(qt_wait([&] { return !hold_kind() && !overlays().ring_shown && !overlays().target_shown; }));
  EXPECT_FALSE(ring->isVisible());
  EXPECT_FALSE(target->isVisible());
  // xterm sizes in whole character cells, so its size comes within one cell.
  EXPECT_TRUE(qt_wait([&] {
    const auto f = frame(*id);
    return f[0] == visible[0] && f[1] == visible[1] && f[2] > visible[2] - 20 && f[2] <= visible[2] &&
           f[3] > visible[3] - 30 && f[3] <= visible[3];
  }));
  EXPECT_TRUE(qt_wait([&] { return active_window() == *id; }));
}

TEST_F(X11Grab, ClicksDuringARingHoldReachTheWindowBelow) {
  auto held_term = x.spawn({"xterm", "-T", "Held", "-geometry", "40x12+100+100"});
  const auto held = x.wait_for_title("Held");
  ASSERT_TRUE(held);
  RawButtons buttons(x.display());
  const auto catcher = buttons.window();  // a window of ours that records the presses it gets
  ASSERT_TRUE(x.wait_for_title("Catcher"));
  start_with(*held);
  ASSERT_TRUE(qt_wait([&] { return overlays().ring_window != nullptr; }));
  const auto f = frame(*held);
  const int px = f[0] + f[2] - 20, py = f[1] + 100;
  // The catcher lies inside the ring's square, beside the held window (which comes to
  // the front when the ring first moves).
  x.run({"xdotool", "windowmove", "--sync", std::to_string(catcher), std::to_string(f[0] + f[2] + 10),
         std::to_string(py - 50)});
  x.run({"xdotool", "mousemove", std::to_string(px), std::to_string(py)});
  keys("keydown", "ctrl+super");
  ASSERT_TRUE(qt_wait([&] { return overlays().ring_shown; }));
  const std::array<int, 4> square{px - 110, py - 110, 220, 220};
  ASSERT_TRUE(qt_wait([&] { return rect_of(overlays().ring_window) == square; }));
  const auto c = frame(catcher);
  // Onto the catcher with relative motion (a warp of the pointer makes no raw event).
  x.run({"xdotool", "mousemove_relative", "--", std::to_string(c[0] + c[2] / 2 - px), std::to_string(c[1] + c[3] / 2 - py)});
  ASSERT_TRUE(qt_wait([&] { return app->read(root->core().grab, [](const Grab& g) { return g.hold && g.hold->moved; }); }));
  x.run({"xdotool", "click", "1"});
  EXPECT_EQ(buttons.presses(), 1);
  EXPECT_EQ(buttons.on_window(), 1);
  keys("keyup", "ctrl+super");
}

// Only the width changes, for a window with the usual gravity and for one with static
// gravity (as Qt's windows have), which keep-clear used to shift by its decorations.
TEST_F(X11Grab, KeepClearNarrowsAWindowUnderTheStripAndChangesNothingElse) {
  for (const std::string gravity : {"north-west", "--static-gravity"}) {
    std::vector<std::string> options{"--title", "Wide " + gravity, "--size", "1200x300", "--pos", "60,100",
                                     "--user-position"};
    if (gravity == "--static-gravity") options.push_back(gravity);
    auto [client, windows] = x.spawn_client(options);
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_TRUE(x.wait_for_title("Wide " + gravity));
    ASSERT_TRUE(x.wait_until([&] { return x.cardinals(windows[0], "_NET_FRAME_EXTENTS").size() == 4; }));
    const auto before = frame(windows[0]);
    start_with(windows[0]);
    const int strip = QGuiApplication::primaryScreen()->geometry().right() + 1 - 28;
    EXPECT_TRUE(qt_wait([&] { return frame(windows[0]) == std::array<int, 4>{before[0], before[1], strip - before[0], before[3]}; }, 4000))
        << gravity << ": " << frame(windows[0])[0] << "," << frame(windows[0])[1] << " " << frame(windows[0])[2] << "x"
        << frame(windows[0])[3];
    stop();
  }
}

// A fixed-size window refuses to be narrowed: the next pass moves it beside the strip.
TEST_F(X11Grab, KeepClearMovesAFixedSizeWindowBesideTheStrip) {
  auto [client, windows] = x.spawn_client({"--title", "Fixed", "--size", "300x200", "--pos", "1000,100", "--fixed-size",
                                            "--user-position"});
  ASSERT_TRUE(x.wait_for_title("Fixed"));
  const auto id = windows[0];
  const auto before = frame(id);
  start_with(id);
  const int strip = QGuiApplication::primaryScreen()->geometry().right() + 1 - 28;
  EXPECT_TRUE(qt_wait([&] { return frame(id) == std::array<int, 4>{strip - before[2], before[1], before[2], before[3]}; }, 7000))
      << frame(id)[0] << "," << frame(id)[1] << " " << frame(id)[2] << "x" << frame(id)[3];
}

// The zones end at the strip, so a window snapped to the right half rests there.
TEST_F(X11Grab, AWindowRingedToTheRightHalfIsLeftThereByKeepClear) {
  auto [client, windows] = x.spawn_client({"--title", "Snapped", "--size", "400x300", "--pos", "200,150"});
  ASSERT_TRUE(x.wait_for_title("Snapped"));
  const auto id = windows[0];
  start_with(id);
  const auto before = frame(id);
  x.run({"xdotool", "mousemove", std::to_string(before[0] + 200), std::to_string(before[1] + 150)});
  keys("keydown", "ctrl+super");
  ASSERT_TRUE(qt_wait([&] { return hold_kind() == Kind::Ring; }));
  glide(100, 0, 10);
  ASSERT_TRUE(qt_wait([&] { return overlays().target_shown; }));
  keys("keyup", "ctrl+super");
  const auto visible = visible_frame();
  const int strip = QGuiApplication::primaryScreen()->geometry().right() + 1 - 28;
  const int half = (strip - visible[0]) / 2;
  const std::array<int, 4> right{visible[0] + half, visible[1], half, visible[3]};
  ASSERT_TRUE(qt_wait([&] { return frame(id) == right; }))
      << frame(id)[0] << "," << frame(id)[1] << " " << frame(id)[2] << "x" << frame(id)[3];
  // A keep-clear pass (every 3 s) leaves it as it is.
  EXPECT_FALSE(qt_wait([&] { return frame(id) != right; }, 3500));
}

}  // namespace
}  // namespace tovra_test
