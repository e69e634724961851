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
  auto geometry = [&] {
    std::map<std::string, int> g;
    std::istringstream lines(x.run({"xdotool", "getwindowgeometry", "--shell", panel}).out);
    for (std::string line; std::getline(lines, line);) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    }
    return g;
  };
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
