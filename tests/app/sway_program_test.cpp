// Tovra itself on a headless sway: three foot windows on two workspaces and two
// outputs; the program's panels sit at the right edge of each output, floating, sticky
// and borderless, and list each output's windows under its workspace (screenshot). The
// waits are for sway's window events.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/x_app.h"
#include "linux/support/sway_server.h"

namespace {

using nlohmann::json;
using tovra_test::SwayServer;
using tovra_test::build_dir;

struct Con {
  std::string name;
  json rect;
  bool floating = false;
  bool sticky = false;
  std::string border;
  bool focused = false;
};

std::vector<Con> views(const SwayServer& sway) {
  std::vector<Con> out;
  const json tree = json::parse(sway.swaymsg({"-t", "get_tree"}), nullptr, false);
  std::function<void(const json&)> walk = [&](const json& node) {
    if (node.contains("pid"))
      out.push_back({node.value("name", ""), node["rect"], node.value("type", "") == "floating_con",
                     node.value("sticky", false), node.value("border", ""), node.value("focused", false)});
    for (const char* key : {"nodes", "floating_nodes"}) {
      if (node.contains(key))
        for (const auto& child : node[key]) walk(child);
    }
  };
  if (tree.is_object()) walk(tree);
  return out;
}

std::vector<Con> panels(const SwayServer& sway) {
  std::vector<Con> out;
  for (auto& c : views(sway)) {
    if (c.name.rfind("tovra-own-", 0) == 0 && c.sticky) out.push_back(c);
  }
  return out;
}

// Turns on sway's window events until `done` holds (at most 200 of them, or a second
// without one each).
bool until_event(const SwayServer& sway, const std::function<bool()>& done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    sway.run({"timeout", "1", "swaymsg", "-s", sway.socket(), "-t", "subscribe", "[\"window\"]"});
  }
  return done();
}

bool has_view(const SwayServer& sway, const std::string& name) {
  for (const auto& c : views(sway)) {
    if (c.name == name) return true;
  }
  return false;
}

TEST(SwayProgram, APanelAtTheEdgeOfEachOutputListsItsWindows) {
  SwayServer sway;
  ASSERT_TRUE(sway.ok()) << "sway did not start; see " << sway.folder() << "/sway.log";
  sway.swaymsg({"create_output"});
  sway.swaymsg({"output HEADLESS-2 resolution 1280x800 position 1280 0 scale 2"});
  sway.start({"foot", "-T", "one"});
  sway.start({"foot", "-T", "two"});
  ASSERT_TRUE(until_event(sway, [&] { return has_view(sway, "one") && has_view(sway, "two"); }));
  sway.swaymsg({"focus output HEADLESS-2"});
  sway.start({"foot", "-T", "three"});
  ASSERT_TRUE(until_event(sway, [&] { return has_view(sway, "three"); }));

  sway.start({build_dir() + "/tovra/tovra"});
  // Each panel is placed once sway has mapped it: 28 wide at the right edge of its
  // output, centred in its height (400 logical pixels for the output at scale 2),
  // floating and without a border (sway takes the border command after the move).
  auto placed = [&] {
    const auto p = panels(sway);
    if (p.size() != 2) return false;
    for (const auto& c : p) {
      const double x = c.rect["x"].get<double>();
      const double right = x + c.rect["width"].get<double>();
      const double middle = c.rect["y"].get<double>() * 2 + c.rect["height"].get<double>();
      if (c.rect["width"] != 28 || (right != 1280 && right != 1920)) return false;
      if (!c.floating || c.border != "none") return false;
      if (std::abs(middle - (x < 1280 ? 800 : 400)) > 1) return false;
    }
    return true;
  };
  ASSERT_TRUE(until_event(sway, placed)) << sway.swaymsg({"-t", "get_tree"});
  for (const auto& c : panels(sway)) {
    EXPECT_TRUE(c.floating) << c.name;
    EXPECT_EQ(c.border, "none") << c.name;
  }
  // No window of ours took the focus from the foot opened last.
  for (const auto& c : views(sway)) EXPECT_EQ(c.focused, c.name == "three") << c.name;

  const std::string shot = build_dir() + "/sway-panels.png";
  EXPECT_EQ(sway.run({"grim", shot}), 0);
  EXPECT_TRUE(std::filesystem::file_size(shot) > 0);
}

}  // namespace
