// The tovra program as a user starts it on an X desktop, ended through its own menu.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "program_run.h"
#include "tovra/startup/second_start.h"
#include "tovra/startup/start.h"
#include "tovra_linux/x11/instance/instance.h"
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

// The visible windows titled "Tovra" on the display: the panels of every Tovra there.
std::size_t panels_on_display(const XSession& x) {
  const auto result = x.run({"xdotool", "search", "--onlyvisible", "--name", "^Tovra$"});
  std::size_t count = 0;
  std::istringstream lines(result.out);
  for (std::string line; std::getline(lines, line);) count += !line.empty();
  return count;
}

TEST(X11Program, OneTovraPerDisplayAndAKilledOneDoesNotBlockTheNext) {
  auto& x = XSession::shared();
  ASSERT_TRUE(x.ok());
  x.settle();
  const std::string program = build_dir() + "/tovra/tovra";
  char folder[] = "/tmp/tovra-program-test-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  Process first({program}, {{"DISPLAY", x.display()}, {"XDG_CONFIG_HOME", folder}});
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(retry([&] { return visible_windows(x, first.pid()).size() == 1; }));

  // A second start hands over to the first and ends at once, without a panel of its own.
  const auto second = run_program({program}, clean_environment({{"DISPLAY", x.display()}}));
  EXPECT_EQ(second.status(), 0);
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(panels_on_display(x), 1u);
  // The first one opens its settings window for it.
  EXPECT_TRUE(retry([&] {
    return !x.run({"xdotool", "search", "--onlyvisible", "--name", "^Tovra Settings$"}).out.empty();
  }));
  EXPECT_EQ(visible_windows(x, first.pid()).size(), 2u);

  // A Tovra killed outright leaves the display free for the next start.
  first.kill_now();
  Process third = x.spawn({program});
  ASSERT_TRUE(retry([&] { return visible_windows(x, third.pid()).size() == 1; }));
  EXPECT_EQ(panels_on_display(x), 1u);
  std::filesystem::remove_all(folder);
}

TEST(X11Program, AnotherProgramHoldingTheSelectionIsNamedInOneLineAndTovraStarts) {
  auto& x = XSession::shared();
  ASSERT_TRUE(x.ok());
  x.settle();
  auto [squatter, ids] = x.spawn_client({"--title", "squatter", "--own-selection", "_TOVRA_INSTANCE"});
  char folder[] = "/tmp/tovra-squatter-test-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  Process tovra({"sh", "-c", "exec \"$0\" 2>&1", build_dir() + "/tovra/tovra"},
                {{"DISPLAY", x.display()}, {"XDG_CONFIG_HOME", folder}});
  ASSERT_TRUE(tovra.started());
  EXPECT_EQ(tovra.read_line(), "tovra: " + tovra::startup::displaced_text(ids.at(0)));
  EXPECT_TRUE(retry([&] { return visible_windows(x, tovra.pid()).size() == 1; }));
  tovra.kill_now();
  std::filesystem::remove_all(folder);
}

using X11SecondStart = XAppTest;

// The running Tovra's side of a hand-over: each request arrives as SettingsRequested of
// the Settings entity, the event the header menu's "Settings…" emits; one that came
// while Tovra was still starting (before it listened) is not lost.
TEST_F(X11SecondStart, LaterStartsRequestTheSettingsWindow) {
  start();
  auto claim = tovra_linux::x11::Instance::claim(x.display());
  ASSERT_TRUE(claim.instance);
  const auto later_start = [&] {
    return run_program({build_dir() + "/tovra/tovra"}, clean_environment({{"DISPLAY", x.display()}})).status();
  };
  EXPECT_EQ(later_start(), 0);

  int requests = 0;
  auto subscription = app->subscribe<tovra_core::settings::SettingsRequested>(root->core().settings,
                                                                             [&](const auto&) { ++requests; });
  tovra::startup::SecondStarts second_starts(*app, *claim.instance, root->core().settings);
  EXPECT_TRUE(qt_wait([&] { return requests == 1; }));
  EXPECT_EQ(later_start(), 0);
  EXPECT_TRUE(qt_wait([&] { return requests == 2; }));
}

TEST(X11Program, LosingTheXServerEndsWithOneLineAndStatusOne) {
  const std::string build = build_dir();
  char folder[] = "/tmp/tovra-display-loss-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string errors = std::string(folder) + "/stderr";
  // Qt's connection and the backend's both notice the loss, in either order; a few
  // rounds give both orders their chance.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto x = XSession::start_private();
    ASSERT_TRUE(x->ok());
    Process tovra = x->spawn({"sh", "-c", "XDG_CONFIG_HOME=\"$2\" exec \"$0\" 2>\"$1\"", build + "/tovra/tovra",
                              errors, folder});
    ASSERT_TRUE(tovra.started());
    ASSERT_TRUE(retry([&] { return visible_windows(*x, tovra.pid()).size() == 1; })) << "no panel";

    x->kill_server();
    EXPECT_EQ(tovra.wait_exit(std::chrono::seconds(10)), 1);
    std::ifstream in(errors);
    std::vector<std::string> ours;
    for (std::string line; std::getline(in, line);) {
      EXPECT_EQ(line.find("X11 connection broke"), std::string::npos) << line;
      if (line.rfind("tovra: ", 0) == 0) ours.push_back(line);
    }
    EXPECT_EQ(ours, std::vector<std::string>{"tovra: the connection to the X server was lost; Tovra ends"});
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tovra_test
