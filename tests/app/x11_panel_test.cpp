// Tovra on a real X desktop (Xvfb, openbox, xterm): the panel window's attributes and
// geometry, opening and closing with the pointer, the rows, focus on click and the
// window menu.
#include <unistd.h>

#include "x_app.h"

namespace tovra_test {
namespace {

constexpr int screen_width = 1280;
constexpr int screen_height = 800;

class X11Panel : public XAppTest {
 protected:
  // Points the X pointer at a place of the screen.
  void point_at(int px, int py) {
    x.run({"xdotool", "mousemove", std::to_string(px), std::to_string(py)});
  }
  int width_now() { return panel_rect().value_or(std::array<int, 4>{})[2]; }
  // Waits until the closed panel has the height of its tiles; its rectangle.
  std::array<int, 4> settled_closed_rect() {
    const int height = static_cast<int>(edge()->tiles().size()) * 28;
    EXPECT_TRUE(qt_wait([&] {
      auto r = panel_rect();
      return r && (*r)[2] == 28 && (*r)[3] == height;
    }));
    return panel_rect().value_or(std::array<int, 4>{});
  }
};

TEST_F(X11Panel, PanelWindowIsAnUndecoratedStripOnEveryDesktopAboveOthersAndOurs) {
  auto term = x.spawn({"xterm", "-T", "Alpha"});
  ASSERT_TRUE(x.wait_for_title("Alpha"));
  start();
  const xcb_window_t id = panel_id();
  // 28 wide at the right edge, as high as its tiles, centred.
  const int tiles = static_cast<int>(edge()->tiles().size());
  const int height = std::min(tiles * 28, screen_height - 16);
  ASSERT_TRUE(qt_wait([&] {
    auto r = panel_rect();
    return r && (*r)[3] == height;
  }));
  EXPECT_EQ(*panel_rect(), (std::array<int, 4>{screen_width - 28, (screen_height - height) / 2, 28, height}));

  EXPECT_EQ(x.text(id, "WM_NAME"), "Tovra");
  EXPECT_EQ(x.cardinals(id, "_NET_WM_DESKTOP"), (std::vector<std::uint32_t>{0xFFFFFFFF}));
  EXPECT_TRUE(x.has_state(id, "_NET_WM_STATE_ABOVE"));
  EXPECT_TRUE(x.has_state(id, "_NET_WM_STATE_SKIP_TASKBAR"));
  EXPECT_TRUE(x.has_state(id, "_NET_WM_STATE_SKIP_PAGER"));
  EXPECT_EQ(x.cardinals(id, "_NET_WM_PID"), (std::vector<std::uint32_t>{static_cast<std::uint32_t>(getpid())}));
  // Motif hints: decorations flag set, no decorations.
  const auto motif = x.cardinals(id, "_MOTIF_WM_HINTS");
  ASSERT_GE(motif.size(), 3u);
  EXPECT_EQ(motif[2], 0u);
  // Never takes the focus: WM_HINTS input is false, and showing it did not activate it.
  const auto hints = x.cardinals(id, "WM_HINTS");
  ASSERT_GE(hints.size(), 2u);
  EXPECT_EQ(hints[1], 0u);
  const auto active = x.cardinals(x.root(), "_NET_ACTIVE_WINDOW");
  EXPECT_TRUE(active.empty() || active[0] != id);
  // Switching desktops keeps it shown.
  x.run({"wmctrl", "-s", "1"});
  ASSERT_TRUE(x.wait_until([&] { return x.cardinals(x.root(), "_NET_CURRENT_DESKTOP") == std::vector<std::uint32_t>{1}; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(root->windows().panels()[0].window->isVisible());
  auto attributes = xcb_get_window_attributes_reply(x.probe(), xcb_get_window_attributes(x.probe(), id), nullptr);
  ASSERT_NE(attributes, nullptr);
  EXPECT_EQ(attributes->map_state, XCB_MAP_STATE_VIEWABLE);
  free(attributes);
  // The backend leaves our own window out of the window lists.
  for (const auto& application : platform->running_applications()) EXPECT_NE(application.pid, getpid());
}

TEST_F(X11Panel, OpensWhenThePointerArrivesAndClosesWhenItLeaves) {
  auto term = x.spawn({"xterm", "-T", "Alpha"});
  ASSERT_TRUE(x.wait_for_title("Alpha"));
  point_at(600, 400);
  start();
  const auto closed = settled_closed_rect();
  point_at(screen_width - 5, closed[1] + closed[3] / 2);
  ASSERT_TRUE(qt_wait([&] { return width_now() == 250; }));
  EXPECT_TRUE(edge()->state().open());
  EXPECT_EQ(*panel_rect(), (std::array<int, 4>{screen_width - 250, closed[1], 250, closed[3]}));
  point_at(600, 400);
  ASSERT_TRUE(qt_wait([&] { return width_now() == 28; }, 2000));
  EXPECT_FALSE(edge()->state().open());
  EXPECT_EQ(*panel_rect(), closed);
}

TEST_F(X11Panel, RowsNameTheWindowsUnderTheirDesktops) {
  auto alpha = x.spawn({"xterm", "-T", "Alpha"});
  auto beta = x.spawn({"xterm", "-T", "Beta"});
  auto gamma = x.spawn({"xterm", "-T", "Gamma"});
  ASSERT_TRUE(x.wait_for_title("Alpha") && x.wait_for_title("Beta") && x.wait_for_title("Gamma"));
  x.run({"wmctrl", "-F", "-r", "Gamma", "-t", "1"});
  start();
  ASSERT_TRUE(qt_wait([&] {
    const auto s = shown();
    return std::find(s.begin(), s.end(), "Gamma") != s.end() && std::find(s.begin(), s.end(), "Alpha") != s.end() &&
           std::find(s.begin(), s.end(), "Beta") != s.end() &&
           std::find(s.begin(), s.end(), "Gamma") > std::find(s.begin(), s.end(), "[2]");
  }));
  const auto s = shown();
  ASSERT_GE(s.size(), 6u);
  EXPECT_EQ(s[0], "header");
  EXPECT_EQ(s[1], "[1]");
  std::vector<std::string> first(s.begin() + 2, s.begin() + 4);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(std::vector<std::string>(s.begin() + 4, s.begin() + 6), (std::vector<std::string>{"[2]", "Gamma"}));
  for (std::size_t i = 6; i < s.size(); ++i) EXPECT_EQ(s[i].front(), '[') << s[i];  // empty desktops
}

}  // namespace
}  // namespace tovra_test
