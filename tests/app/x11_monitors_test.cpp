// Tovra while the monitors change under it: real RandR 1.5 monitors on the one Xvfb
// screen, added, removed and replaced with xrandr while the program runs. After each
// change every panel must list the windows of its monitor within one second.
#include <QPointer>
#include <set>

#include "x_app.h"

namespace tovra_test {
namespace {

class X11Monitors : public XAppTest {
 protected:
  void TearDown() override {
    XAppTest::TearDown();
    x.settle();  // back to the server's own monitor
  }

  // The window titles each panel lists, keyed by the panel's right edge (in points).
  std::map<int, std::set<std::string>> listed() {
    std::map<int, std::set<std::string>> out;
    const auto& panels = root->windows().panels();
    for (std::size_t i = 0; i < panels.size(); ++i) {
      auto* panel = tovra::windows::PanelWindows::edge_panel_of(panels[i]);
      auto rect = panel_rect(i);
      if (!panel || !rect) continue;
      auto& titles = out[(*rect)[0] + (*rect)[2]];
      for (auto* tile : panel->tiles()) {
        const auto& t = tile->tile();
        if (!t.icon.glyph && !t.icon.marker && !t.label.empty()) titles.insert(t.label);
      }
    }
    return out;
  }

  // Waits at most one second until the panels, by right edge, list exactly these titles.
  ::testing::AssertionResult lists_within_a_second(const std::map<int, std::set<std::string>>& wanted) {
    if (qt_wait([&] { return listed() == wanted; }, 1000)) return ::testing::AssertionSuccess();
    auto result = ::testing::AssertionFailure();
    for (const auto& [edge, titles] : listed()) {
      result << "panel ending at " << edge << ":";
      for (const auto& t : titles) result << " " << t;
      result << "; ";
    }
    return result;
  }
};

TEST_F(X11Monitors, EveryPanelListsItsWindowsAfterEachMonitorChange) {
  auto left = x.spawn({"xterm", "-T", "Left", "-geometry", "40x10+100+100"});
  auto right = x.spawn({"xterm", "-T", "Right", "-geometry", "40x10+800+100"});
  ASSERT_TRUE(x.wait_for_title("Left") && x.wait_for_title("Right"));
  start();
  EXPECT_TRUE(lists_within_a_second({{1280, {"Left", "Right"}}}));

  // Two monitors side by side: the first replaces the server's own, the second is added.
  ASSERT_TRUE(x.set_monitor("L", "640/190x800/254+0+0", "screen"));
  ASSERT_TRUE(x.set_monitor("R", "640/190x800/254+640+0"));
  EXPECT_TRUE(lists_within_a_second({{640, {"Left"}}, {1280, {"Right"}}}));
  ASSERT_EQ(root->windows().panels().size(), 2u);
  QPointer<tovra::windows::HostWindow> kept;
  for (const auto& panel : root->windows().panels()) {
    if (panel_rect(&panel - root->windows().panels().data()).value()[0] < 640) kept = panel.window;
  }
  ASSERT_TRUE(kept);

  // The right one goes: its window falls to the remaining monitor, whose panel stays.
  ASSERT_TRUE(x.delete_monitor("R"));
  EXPECT_TRUE(lists_within_a_second({{640, {"Left", "Right"}}}));
  ASSERT_EQ(root->windows().panels().size(), 1u);
  EXPECT_EQ(root->windows().panels()[0].window, kept);

  // One big monitor replaces the left one.
  ASSERT_TRUE(x.set_monitor("BIG", "1280/338x800/211+0+0", "screen"));
  EXPECT_EQ(x.monitors(), std::vector<std::string>{"BIG"});
  EXPECT_TRUE(lists_within_a_second({{1280, {"Left", "Right"}}}));

  // And back to the server's own.
  ASSERT_TRUE(x.delete_monitor("BIG"));
  EXPECT_TRUE(lists_within_a_second({{1280, {"Left", "Right"}}}));
}

}  // namespace
}  // namespace tovra_test
