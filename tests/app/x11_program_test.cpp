// The tovra program as a user starts it on an X desktop, ended through its own menu.
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "x_app.h"

namespace tovra_test {
namespace {

// The ids of the visible windows of a process (xdotool asks the server each time).
std::vector<std::string> visible_windows(const XSession& x, pid_t pid) {
  const auto result = x.run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)});
  std::vector<std::string> ids;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) ids.push_back(line);
  }
  return ids;
}

// Asks again until `done` holds; each try is a round trip to the X server.
bool retry(const std::function<bool()>& done, int tries = 200) {
  for (int i = 0; i < tries; ++i) {
    if (done()) return true;
  }
  return false;
}

// The position and size of a window, as xdotool reads them from the server.
std::map<std::string, int> window_geometry(const XSession& x, const std::string& window) {
  std::map<std::string, int> g;
  std::istringstream lines(x.run({"xdotool", "getwindowgeometry", "--shell", window}).out);
  for (std::string line; std::getline(lines, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos) g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
  }
  return g;
}

TEST(X11Program, AtTwiceTheDpiThePanelIs28PointsWideAtTheRightEdgeAndOpensTo250) {
  auto& x = XSession::shared();
  ASSERT_TRUE(x.ok());
  x.settle();
  // Xft.dpi 192 is what a desktop's HiDPI setting writes; Qt scales by 2 from it.
  ASSERT_EQ(x.run({"sh", "-c", "echo 'Xft.dpi: 192' | xrdb -nocpp -merge"}).status, 0);
  struct Undo {
    const XSession& x;
    ~Undo() { x.run({"xrdb", "-remove"}); }
  } undo{x};
  x.run({"xdotool", "mousemove", "600", "400"});
  Process tovra = x.spawn({build_dir() + "/tovra/tovra"});
  ASSERT_TRUE(tovra.started());
  std::string panel;
  ASSERT_TRUE(retry([&] {
    const auto ids = visible_windows(x, tovra.pid());
    if (ids.size() != 1) return false;
    panel = ids[0];
    return true;
  }));
  // 28 points are 56 pixels, at the right edge of the 1280-pixel screen, centred; the
  // tiles are 28 points (56 pixels) high.
  ASSERT_TRUE(retry([&] {
    const auto g = window_geometry(x, panel);
    return g.count("WIDTH") && g.at("WIDTH") == 56 && g.at("HEIGHT") > 56 && g.at("HEIGHT") % 56 == 0;
  }));
  const auto closed = window_geometry(x, panel);
  EXPECT_EQ(closed.at("X"), 1280 - 56);
  EXPECT_NEAR(closed.at("Y"), (800 - closed.at("HEIGHT")) / 2, 1);
  // Open: 250 points, 500 pixels, still at the right edge.
  x.run({"xdotool", "mousemove", std::to_string(closed.at("X") + 20), std::to_string(closed.at("Y") + 20)});
  ASSERT_TRUE(retry([&] { return window_geometry(x, panel)["WIDTH"] == 500; }));
  const auto open = window_geometry(x, panel);
  EXPECT_EQ(open.at("X"), 1280 - 500);
  EXPECT_EQ(open.at("HEIGHT"), closed.at("HEIGHT"));
}

TEST(X11Program, QuitTovraFromTheHeaderMenuExitsWithStatusZero) {
  auto& x = XSession::shared();
  ASSERT_TRUE(x.ok());
  x.settle();
  const std::string build = build_dir();
  x.run({"xdotool", "mousemove", "600", "400"});
  Process tovra = x.spawn({build + "/tovra/tovra"});
  ASSERT_TRUE(tovra.started());

  // The panel window appears at the right edge.
  std::string panel;
  ASSERT_TRUE(retry([&] {
    const auto ids = visible_windows(x, tovra.pid());
    if (ids.size() != 1) return false;
    panel = ids[0];
    return true;
  }));
  // Hover opens it; a click on the header (its first tile) opens the application menu.
  auto geometry = [&] { return window_geometry(x, panel); };
  ASSERT_TRUE(retry([&] { return geometry()["WIDTH"] == 28 && geometry()["HEIGHT"] > 28; }));
  const auto closed = geometry();
  x.run({"xdotool", "mousemove", std::to_string(closed.at("X") + 14), std::to_string(closed.at("Y") + 14)});
  ASSERT_TRUE(retry([&] { return geometry()["WIDTH"] == 250; }));
  x.run({"xdotool", "mousemove", std::to_string(closed.at("X") + 14), std::to_string(closed.at("Y") + 14), "click",
         "1"});
  ASSERT_TRUE(retry([&] { return visible_windows(x, tovra.pid()).size() == 2; })) << "no menu";
  // The last entry is "Quit Tovra".
  x.run({"xdotool", "key", "Up", "Return"});
  EXPECT_EQ(tovra.wait_exit(std::chrono::seconds(10)), 0);
}

}  // namespace
}  // namespace tovra_test
