// Tovra itself on a headless sway with foot windows on two outputs: the program's panels
// sit at the right edge of each output, floating, sticky and borderless, and list each
// output's windows under its workspaces (screenshots); an unread count sent on a private
// session bus shows as a badge on foot's row; a second start hands over to the running
// one; a click on a row focuses its window, a row's menu moves its window to another
// workspace, keep-clear narrows a floating window under the strip, and an output
// unplugged takes its panel. The pointer is a virtual one
// (tests/linux/support/virtual_pointer.c) driven by sway's own seat commands. The
// waits are for sway's events or a screenshot's round trip.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QColor>
#include <QImage>
#include <systemd/sd-bus.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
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
  std::string workspace;
  json rect;
  bool floating = false;
  bool sticky = false;
  std::string border;
  bool focused = false;
};

std::vector<Con> views(const SwayServer& sway) {
  std::vector<Con> out;
  const json tree = json::parse(sway.swaymsg({"-t", "get_tree"}), nullptr, false);
  std::function<void(const json&, const std::string&)> walk = [&](const json& node, std::string workspace) {
    if (node.value("type", "") == "workspace") workspace = node.value("name", "");
    if (node.contains("pid"))
      out.push_back({node.value("name", ""), workspace, node["rect"], node.value("type", "") == "floating_con",
                     node.value("sticky", false), node.value("border", ""), node.value("focused", false)});
    for (const char* key : {"nodes", "floating_nodes"}) {
      if (node.contains(key))
        for (const auto& child : node[key]) walk(child, workspace);
    }
  };
  if (tree.is_object()) walk(tree, "");
  return out;
}

std::vector<Con> panels(const SwayServer& sway) {
  std::vector<Con> out;
  for (auto& c : views(sway)) {
    if (c.name.rfind("tovra-own-", 0) == 0 && c.sticky) out.push_back(c);
  }
  return out;
}

// Turns on sway's events of the kind until `done` holds (at most 200 of them, or a
// second without one each).
bool until_event(const SwayServer& sway, const std::function<bool()>& done, const std::string& kind = "window") {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    sway.run({"timeout", "1", "swaymsg", "-s", sway.socket(), "-t", "subscribe", "[\"" + kind + "\"]"});
  }
  return done();
}

std::optional<Con> view(const SwayServer& sway, const std::string& name) {
  for (auto& c : views(sway)) {
    if (c.name == name) return c;
  }
  return std::nullopt;
}

bool has_view(const SwayServer& sway, const std::string& name) { return view(sway, name).has_value(); }

// The panel whose frame lies on the output starting at `left`.
std::optional<Con> panel_on(const SwayServer& sway, double left) {
  for (auto& c : panels(sway)) {
    const double x = c.rect["x"].get<double>();
    if (x >= left && x < left + 1280) return c;
  }
  return std::nullopt;
}

// Starts a foot window with the title and waits until sway shows it.
bool open_foot(SwayServer& sway, const std::string& title) {
  sway.start({"foot", "-T", title});
  return until_event(sway, [&] { return has_view(sway, title); });
}

// True once a screenshot of the output (starting at `left`, at `scale`) shows, within
// the frame, a pixel that `wanted` accepts.
bool shows(const SwayServer& sway, const std::string& output, const json& frame, double left, int scale,
           const std::function<bool(const QColor&)>& wanted) {
  const std::string shot = build_dir() + "/sway-" + output + ".png";
  if (sway.run({"grim", "-o", output, shot}) != 0) return false;
  const QImage image(QString::fromStdString(shot));
  const int x0 = (frame["x"].get<int>() - int(left)) * scale;
  const int y0 = frame["y"].get<int>() * scale;
  for (int y = y0; y < y0 + frame["height"].get<int>() * scale; ++y) {
    for (int x = x0; x < x0 + frame["width"].get<int>() * scale; ++x) {
      if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
      if (wanted(image.pixelColor(x, y))) return true;
    }
  }
  return false;
}

// The badges' red.
bool badge_red(const QColor& c) { return c.red() > 230 && c.green() < 100 && c.blue() < 100; }

// The panel's light material, against foot's near-black background.
bool panel_drawn(const QColor& c) { return c.lightness() > 180; }

TEST(SwayProgram, APanelAtTheEdgeOfEachOutputListsItsWindows) {
  // A session bus of the test's own, where foot's unread count is sent.
  tovra_test::Process bus{{"dbus-daemon", "--session", "--nofork", "--print-address=1"}, {}};
  const auto address = bus.read_line();
  ASSERT_TRUE(address) << "dbus-daemon did not start";
  std::optional<std::string> saved;
  if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved = old;
  setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
  struct Restore {
    std::optional<std::string>& saved;
    ~Restore() {
      if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
      else unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
  } restore{saved};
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

  // The screenshot of both outputs once each panel has drawn its first frame.
  for (const auto& c : panels(sway)) {
    const bool second = c.rect["x"].get<double>() >= 1280;
    EXPECT_TRUE(until_event(sway, [&] {
      return shows(sway, second ? "HEADLESS-2" : "HEADLESS-1", c.rect, second ? 1280 : 0, second ? 2 : 1, panel_drawn);
    })) << c.name;
  }
  const std::string shot = build_dir() + "/sway-panels.png";
  EXPECT_EQ(sway.run({"grim", shot}), 0);
  EXPECT_TRUE(std::filesystem::file_size(shot) > 0);

  // foot's unread count shows as a badge on its rows (here on the closed panel of the
  // second output, with one foot, at scale 2).
  sd_bus* sender = nullptr;
  ASSERT_GE(sd_bus_open_user(&sender), 0);
  sd_bus_emit_signal(sender, "/", "com.canonical.Unity.LauncherEntry", "Update", "sa{sv}",
                     "application://foot.desktop", 2, "count", "x", std::int64_t{7}, "count-visible", "b", 1);
  sd_bus_flush(sender);
  std::optional<Con> second_panel;
  for (const auto& c : panels(sway)) {
    if (c.rect["x"].get<double>() >= 1280) second_panel = c;
  }
  ASSERT_TRUE(second_panel);
  EXPECT_TRUE(until_event(sway, [&] { return shows(sway, "HEADLESS-2", second_panel->rect, 1280, 2, badge_red); }));
  sd_bus_flush_close_unref(sender);

  // A second start on the same display hands over and ends: the running Tovra opens
  // its settings window, and no third panel comes.
  EXPECT_EQ(sway.run({build_dir() + "/tovra/tovra"}), 0);
  EXPECT_TRUE(until_event(sway, [&] { return has_view(sway, "Tovra Settings"); }));
  EXPECT_EQ(panels(sway).size(), 2u);
}

}  // namespace

namespace {

// Points the seat's cursor at a layout position (the layout starts at 0, 0 here, which
// sway's "cursor set" takes as its origin).
void point_at(const SwayServer& sway, double x, double y) {
  sway.swaymsg({"seat seat0 cursor set " + std::to_string(int(x)) + " " + std::to_string(int(y))});
}

void click(const SwayServer& sway, const std::string& button) {
  sway.swaymsg({"seat seat0 cursor press " + button});
  sway.swaymsg({"seat seat0 cursor release " + button});
}

// Points at the panel on the output starting at `left` and waits until it is open; the
// middle of its row `row` (rows are 28 high from the panel's top), or none.
std::optional<std::pair<double, double>> open_panel_row(const SwayServer& sway, double left, int row) {
  auto open = [&] {
    const auto p = panel_on(sway, left);
    return p && p->rect["width"] == 250;
  };
  // The pointer comes in from the left of the strip, as a hand moves it there, until
  // the panel has opened (it may still be settling when the first one comes).
  for (int tries = 0; tries < 10 && !open(); ++tries) {
    const auto closed = panel_on(sway, left);
    if (!closed) return std::nullopt;
    const double x = closed->rect["x"].get<double>();
    const double y = closed->rect["y"].get<double>() + closed->rect["height"].get<double>() / 2;
    point_at(sway, x - 40, y);
    point_at(sway, x + 14, y);
    sway.run({"timeout", "1", "swaymsg", "-s", sway.socket(), "-t", "subscribe", "[\"window\"]"});
  }
  if (!until_event(sway, open)) return std::nullopt;
  const auto p = panel_on(sway, left);
  return std::make_pair(p->rect["x"].get<double>() + 230, p->rect["y"].get<double>() + 28 * row + 14);
}

}  // namespace

TEST(SwayProgram, ARowClickFocusesItsWindowAndItsMenuMovesItToAnotherWorkspace) {
  SwayServer sway;
  ASSERT_TRUE(sway.ok()) << "sway did not start; see " << sway.folder() << "/sway.log";
  sway.start({build_dir() + "/tests/linux/tovra_virtual_pointer"});
  ASSERT_TRUE(until_event(
      sway, [&] { return sway.swaymsg({"-t", "get_seats"}).find("\"capabilities\": 1") != std::string::npos; },
      "input"));
  // HEADLESS-2 shows workspace 2 with "three"; HEADLESS-1 shows workspace 1 with "one"
  // and holds workspace 3 with "two" behind it.
  sway.swaymsg({"create_output"});
  sway.swaymsg({"output HEADLESS-2 resolution 1280x800 position 1280 0"});
  sway.swaymsg({"focus output HEADLESS-2"});
  ASSERT_TRUE(open_foot(sway, "three"));
  sway.swaymsg({"focus output HEADLESS-1"});
  sway.swaymsg({"workspace 3"});
  ASSERT_TRUE(open_foot(sway, "two"));
  sway.swaymsg({"workspace 1"});
  ASSERT_TRUE(open_foot(sway, "one"));
  // "one" floats across the strip of the right edge, where keep-clear narrows it.
  auto floats = [&] {
    const auto one = view(sway, "one");
    return one && one->floating && one->rect["x"] == 900 && one->rect["width"] == 600;
  };
  for (int tries = 0; tries < 10 && !floats(); ++tries) {
    sway.swaymsg({"[title=\"^one$\"] floating enable, resize set width 600 px height 400 px, move absolute position 900 100"});
    sway.run({"timeout", "1", "swaymsg", "-s", sway.socket(), "-t", "subscribe", "[\"window\"]"});
  }
  ASSERT_TRUE(floats()) << sway.swaymsg({"-t", "get_tree"});

  sway.start({build_dir() + "/tovra/tovra"});
  ASSERT_TRUE(until_event(sway, [&] { return panel_on(sway, 0) && panel_on(sway, 1280); }));
  auto cleared = [&] {
    const auto one = view(sway, "one");
    return one && one->rect["x"] == 900 && one->rect["x"].get<double>() + one->rect["width"].get<double>() <= 1252;
  };
  EXPECT_TRUE(until_event(sway, cleared)) << sway.swaymsg({"-t", "get_tree"});

  // Each open panel lists its output's windows under their workspaces.
  const auto second_row = open_panel_row(sway, 1280, 2);
  ASSERT_TRUE(second_row);
  EXPECT_EQ(sway.run({"grim", "-o", "HEADLESS-2", build_dir() + "/sway-panel-2.png"}), 0);
  const auto two_row = open_panel_row(sway, 0, 4);
  ASSERT_TRUE(two_row);
  EXPECT_EQ(sway.run({"grim", "-o", "HEADLESS-1", build_dir() + "/sway-panel-1.png"}), 0);

  // A click on the row of "two" focuses it, showing its workspace.
  point_at(sway, two_row->first, two_row->second);
  click(sway, "button1");
  auto focused = [&](const std::string& name) {
    const auto c = view(sway, name);
    return c && c->focused;
  };
  EXPECT_TRUE(until_event(sway, [&] { return focused("two"); })) << sway.swaymsg({"-t", "get_tree"});

  // The menu of the row of "one" opens at the pointer; its last item, 80 points below
  // (Close, Minimize, Quit Foot, Move to Desktop 3, with two separators), moves it.
  const auto one_row = open_panel_row(sway, 0, 2);
  ASSERT_TRUE(one_row);
  point_at(sway, one_row->first, one_row->second);
  click(sway, "button3");
  // sway gives the panel the focus on the press, as the menu opens.
  EXPECT_TRUE(until_event(sway, [&] {
    const auto p = panel_on(sway, 0);
    return p && p->focused;
  }));
  // The menu is up once a screenshot shows its light face where the item is (the
  // window behind it is a dark terminal).
  const std::string menu_shot = build_dir() + "/sway-menu.png";
  auto menu_up = [&] {
    if (sway.run({"grim", "-o", "HEADLESS-1", menu_shot}) != 0) return false;
    const QImage shot(QString::fromStdString(menu_shot));
    return !shot.isNull() && qGray(shot.pixel(int(one_row->first), int(one_row->second) + 80)) > 200;
  };
  ASSERT_TRUE(until_event(sway, menu_up));
  point_at(sway, one_row->first, one_row->second + 80);
  click(sway, "button1");
  auto moved = [&] {
    const auto one = view(sway, "one");
    return one && one->workspace == "3";
  };
  until_event(sway, moved);
  EXPECT_TRUE(moved()) << sway.swaymsg({"-t", "get_tree"});
}

// An output unplugged takes its panel with it; the program goes on with the other. This
// sway runs nested in a headless one, where its second output is a window the test
// kills (a headless output cannot be disabled).
TEST(SwayProgram, AnOutputUnpluggedTakesItsPanel) {
  SwayServer outer;
  ASSERT_TRUE(outer.ok()) << "sway did not start; see " << outer.folder() << "/sway.log";
  SwayServer sway("", &outer);
  ASSERT_TRUE(sway.ok()) << "nested sway did not start; see " << sway.folder() << "/sway.log";
  sway.swaymsg({"create_output"});
  ASSERT_TRUE(open_foot(sway, "one"));
  const pid_t tovra = sway.start({build_dir() + "/tovra/tovra"});
  ASSERT_TRUE(until_event(sway, [&] { return panels(sway).size() == 2; })) << sway.swaymsg({"-t", "get_tree"});

  outer.swaymsg({"[title=\"WL-2$\"] kill"});
  EXPECT_TRUE(until_event(sway, [&] { return panels(sway).size() == 1; })) << sway.swaymsg({"-t", "get_tree"});
  EXPECT_EQ(::waitpid(tovra, nullptr, WNOHANG), 0) << "the program ended";
}
