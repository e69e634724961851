// The Settings entity: reading the defaults, the setters' compare-store-write-notify
// rule, the login item and the settings window request.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "support/null_platform.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/runtime/diagnostics.h"
#include "tovra_core/runtime/virtual_loop.h"
#include "tovra_core/settings/settings.h"

namespace tovra_core::settings {
namespace {

using platform::Side;
using runtime::App;
using runtime::Context;
using runtime::Handle;
using runtime::VirtualLoop;
using shortcut::Chord;
using shortcut::Key;
using zone::Direction;
using zone::Zone;

// Defaults in a map; writes are logged; the login item answers with `login_error`.
class FakePlatform : public tovra_test::NullPlatform {
 public:
  // Key-to-text store served by `read_default`.
  std::map<std::string, std::string> stored;
  // Every write in call order, so tests can require exactly one write with a given key and text,
  // or none.
  std::vector<std::pair<std::string, std::string>> writes;
  bool login_item = false;
  // When set, `set_launches_at_login` returns this text and leaves `login_item` unchanged.
  std::optional<std::string> login_error;
  // Counts every login-item request, refused ones included.
  int login_calls = 0;

  // A missing key gives nullopt, which `Settings::read` treats as "use the default".
  std::optional<std::string> read_default(const std::string& key) override {
    auto found = stored.find(key);
    if (found == stored.end()) return std::nullopt;
    return found->second;
  }
  // Logs the write and also stores it, so a later `Settings::read` sees what was written.
  void write_default(const std::string& key, const std::string& value) override {
    writes.emplace_back(key, value);
    stored[key] = value;
  }
  bool launches_at_login() override { return login_item; }
  std::optional<std::string> set_launches_at_login(bool on) override {
    ++login_calls;
    if (login_error) return login_error;
    login_item = on;
    return std::nullopt;
  }
};

class SettingsTest : public ::testing::Test {
 protected:
  VirtualLoop loop;
  App app{loop};
  FakePlatform platform;
  // Empty until `start()` creates the entity; `change` and `value` need `start()` first.
  Handle<Settings> settings;
  int notifications = 0;
  // Optional so that each `start()` replaces the previous observation; the old Subscription is
  // destroyed by the assignment.
  std::optional<runtime::Subscription> observing;

  void start() {
    // The entity is built from what the fake platform holds at this moment, so tests set `stored`
    // or `login_item` before calling `start()`.
    settings = app.create<Settings>([&](Context<Settings>&) { return Settings::read(platform); });
    observing = app.observe(settings, [this] { ++notifications; });
  }

  // Runs `f` inside an update, then delivers its notifications and events.
  template <class F>
  decltype(auto) change(F&& f) {
    // The destructor flushes after `app.update` has returned, yet still lets `return
    // app.update(...)` pass its value out unchanged. Notifications and events therefore count
    // before `change` returns.
    struct Flush {
      App& app;
      ~Flush() { app.flush_effects(); }
    } flush{app};
    return app.update(settings, [&](Settings& s, Context<Settings>& cx) { return f(s, cx); });
  }

  // Copies the whole Settings out, so tests compare full values.
  Settings value() const { return app.read(settings, [](const Settings& s) { return s; }); }
};

TEST_F(SettingsTest, FirstStartWithNothingStoredGivesTheDefaults) {
  start();
  const Settings s = value();
  EXPECT_FALSE(s.launches_at_login);
  EXPECT_EQ(s.panel_side, Side::Right);
  EXPECT_EQ(s.panel_reveal, PanelReveal::Unfold);
  EXPECT_EQ(s.preview_trigger, PreviewTrigger::CommandKey);
  EXPECT_TRUE(s.move_enabled);
  EXPECT_TRUE(s.resize_enabled);
  EXPECT_TRUE(s.ring_enabled);
  EXPECT_EQ(s.move_chord, Chord::of({Key::Control, Key::Shift}));
  EXPECT_EQ(s.resize_chord, Chord::of({Key::Option, Key::Shift}));
  EXPECT_EQ(s.arrange_chord, Chord::of({Key::Control, Key::Command}));
  EXPECT_EQ(s.resize_corner, ResizeCorner::BottomRight);
  EXPECT_TRUE(s.move_stays_on_screen);
  EXPECT_TRUE(s.resize_stays_on_screen);
  const RingZones ring = {Zone::Fill,    Zone::TopRight,   Zone::RightHalf, Zone::BottomRight,
                          Zone::Centred, Zone::BottomLeft, Zone::LeftHalf,  Zone::TopLeft};
  EXPECT_EQ(s.ring_zones, ring);
  // The default-constructed Settings equals what reading an empty store gives.
  EXPECT_EQ(s, Settings{});
  // Reading never writes, even when every key is missing.
  EXPECT_TRUE(platform.writes.empty());
}

TEST_F(SettingsTest, ReadTurnsEachStoredTextIntoItsField) {
  struct Case {
    std::string key;
    std::string text;
    std::function<bool(const Settings&)> holds;
  };
  // Each case stores one key alone. Matching is exact and case-sensitive: "Left", "Slide", "hover
  // " and "OFF" leave the default. Among the texts tried, only "off" turns a switch off. Chord
  // texts that do not parse ("ctrl+shift", "shift+", "Command") keep the default chord, while
  // empty text gives the empty chord. "none" clears a ring direction.
  const Case cases[] = {
      {"panel_side", "left", [](const Settings& s) { return s.panel_side == Side::Left; }},
      {"panel_side", "Left", [](const Settings& s) { return s.panel_side == Side::Right; }},
      {"panel_side", "right", [](const Settings& s) { return s.panel_side == Side::Right; }},
      {"panel_reveal", "slide", [](const Settings& s) { return s.panel_reveal == PanelReveal::Slide; }},
      {"panel_reveal", "Slide", [](const Settings& s) { return s.panel_reveal == PanelReveal::Unfold; }},
      {"preview_trigger", "hover", [](const Settings& s) { return s.preview_trigger == PreviewTrigger::Hover; }},
      {"preview_trigger", "hover ", [](const Settings& s) { return s.preview_trigger == PreviewTrigger::CommandKey; }},
      {"move_enabled", "off", [](const Settings& s) { return !s.move_enabled; }},
      {"move_enabled", "no", [](const Settings& s) { return s.move_enabled; }},
      {"move_enabled", "0", [](const Settings& s) { return s.move_enabled; }},
      {"move_enabled", "OFF", [](const Settings& s) { return s.move_enabled; }},
      {"resize_enabled", "off", [](const Settings& s) { return !s.resize_enabled; }},
      {"ring", "off", [](const Settings& s) { return !s.ring_enabled; }},
      {"move_stay_on_screen", "off", [](const Settings& s) { return !s.move_stays_on_screen; }},
      {"resize_stay_on_screen", "off", [](const Settings& s) { return !s.resize_stays_on_screen; }},
      {"grab_resize_corner", "nearest", [](const Settings& s) { return s.resize_corner == ResizeCorner::Nearest; }},
      {"grab_resize_corner", "Nearest",
       [](const Settings& s) { return s.resize_corner == ResizeCorner::BottomRight; }},
      {"grab_move", "", [](const Settings& s) { return s.move_chord == Chord{}; }},
      {"grab_move", "option+command",
       [](const Settings& s) { return s.move_chord == Chord::of({Key::Option, Key::Command}); }},
      {"grab_move", "ctrl+shift", [](const Settings& s) { return s.move_chord == default_move_chord; }},
      {"grab_resize", "shift+", [](const Settings& s) { return s.resize_chord == default_resize_chord; }},
      {"grab_resize", "shift", [](const Settings& s) { return s.resize_chord == Chord::of({Key::Shift}); }},
      {"grab_arrange", "Command", [](const Settings& s) { return s.arrange_chord == default_arrange_chord; }},
      {"grab_arrange", "", [](const Settings& s) { return s.arrange_chord == Chord{}; }},
      {"ring_up", "none", [](const Settings& s) { return s.ring_zone(Direction::Up) == std::nullopt; }},
      {"ring_up", "None", [](const Settings& s) { return s.ring_zone(Direction::Up) == Zone::Fill; }},
      {"ring_up", "sideways", [](const Settings& s) { return s.ring_zone(Direction::Up) == Zone::Fill; }},
      {"ring_down-left", "top-half", [](const Settings& s) { return s.ring_zone(Direction::DownLeft) == Zone::TopHalf; }},
      {"ring_up-left", "fill", [](const Settings& s) { return s.ring_zone(Direction::UpLeft) == Zone::Fill; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key + " = \"" + c.text + "\"");
    // A fresh platform per case keeps keys from leaking between cases; `read` is called directly,
    // with no entity.
    FakePlatform one;
    one.stored[c.key] = c.text;
    EXPECT_TRUE(c.holds(Settings::read(one)));
    EXPECT_TRUE(one.writes.empty());
  }
}

// The login item comes from the platform's query, not from a stored default.
TEST_F(SettingsTest, ReadTakesTheLoginItemFromThePlatform) {
  platform.login_item = true;
  start();
  EXPECT_TRUE(value().launches_at_login);
}

// One setter call with a value different from the default, and what it must write.
struct SetterCase {
  std::string name;
  std::function<void(Settings&, Settings::Cx&, FakePlatform&)> set;
  std::string key;
  std::string text;
};

std::vector<SetterCase> setter_cases() {
  // Each case sets one non-default value; together they cover every setter except the login item,
  // including a ring direction cleared to "none".
  return {
      {"panel_side", [](auto& s, auto& cx, auto& p) { s.set_panel_side(cx, p, Side::Left); }, "panel_side", "left"},
      {"panel_reveal", [](auto& s, auto& cx, auto& p) { s.set_panel_reveal(cx, p, PanelReveal::Slide); },
       "panel_reveal", "slide"},
      {"preview_trigger", [](auto& s, auto& cx, auto& p) { s.set_preview_trigger(cx, p, PreviewTrigger::Hover); },
       "preview_trigger", "hover"},
      {"move_enabled", [](auto& s, auto& cx, auto& p) { s.set_move_enabled(cx, p, false); }, "move_enabled", "off"},
      {"resize_enabled", [](auto& s, auto& cx, auto& p) { s.set_resize_enabled(cx, p, false); }, "resize_enabled",
       "off"},
      {"move_chord", [](auto& s, auto& cx, auto& p) { s.set_move_chord(cx, p, Chord{}); }, "grab_move", ""},
      {"resize_chord",
       [](auto& s, auto& cx, auto& p) { s.set_resize_chord(cx, p, Chord::of({Key::Command, Key::Option})); },
       "grab_resize", "option+command"},
      {"resize_corner", [](auto& s, auto& cx, auto& p) { s.set_resize_corner(cx, p, ResizeCorner::Nearest); },
       "grab_resize_corner", "nearest"},
      {"ring_enabled", [](auto& s, auto& cx, auto& p) { s.set_ring_enabled(cx, p, false); }, "ring", "off"},
      {"arrange_chord", [](auto& s, auto& cx, auto& p) { s.set_arrange_chord(cx, p, Chord::of({Key::Shift})); },
       "grab_arrange", "shift"},
      {"move_stays_on_screen", [](auto& s, auto& cx, auto& p) { s.set_move_stays_on_screen(cx, p, false); },
       "move_stay_on_screen", "off"},
      {"resize_stays_on_screen", [](auto& s, auto& cx, auto& p) { s.set_resize_stays_on_screen(cx, p, false); },
       "resize_stay_on_screen", "off"},
      {"ring_zone none", [](auto& s, auto& cx, auto& p) { s.set_ring_zone(cx, p, Direction::Down, std::nullopt); },
       "ring_down", "none"},
      {"ring_zone top-half",
       [](auto& s, auto& cx, auto& p) { s.set_ring_zone(cx, p, Direction::UpRight, Zone::TopHalf); }, "ring_up-right",
       "top-half"},
  };
}

TEST_F(SettingsTest, AChangeIsStoredWrittenAndNotifiedOnce) {
  // Each iteration resets the platform and counter and calls `start()` again, so every case begins
  // from an empty store and a fresh entity.
  for (const auto& c : setter_cases()) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform{};
    notifications = 0;
    start();
    change([&](Settings& s, Settings::Cx& cx) { c.set(s, cx, platform); });
    // Exactly one write with the expected key and text, no more.
    EXPECT_EQ(platform.writes, (decltype(platform.writes){{c.key, c.text}}));
    EXPECT_EQ(notifications, 1);
    // What was written reads back as what was set.
    EXPECT_EQ(Settings::read(platform), value());
    EXPECT_NE(value(), Settings{});
  }
}

// The first call stores the change; after clearing the log and the count, a second identical call
// must write nothing and notify nobody.
TEST_F(SettingsTest, AnEqualValueWritesNothingAndNotifiesNothing) {
  for (const auto& c : setter_cases()) {
    SCOPED_TRACE(c.name);
    platform = FakePlatform{};
    notifications = 0;
    start();
    change([&](Settings& s, Settings::Cx& cx) { c.set(s, cx, platform); });
    platform.writes.clear();
    notifications = 0;
    change([&](Settings& s, Settings::Cx& cx) { c.set(s, cx, platform); });
    EXPECT_TRUE(platform.writes.empty());
    EXPECT_EQ(notifications, 0);
  }
}

// All three values equal their defaults, so the compare step finds no change on a fresh entity.
TEST_F(SettingsTest, SettingADefaultExplicitlyWritesNothing) {
  start();
  change([&](Settings& s, Settings::Cx& cx) {
    s.set_panel_side(cx, platform, Side::Right);
    s.set_move_chord(cx, platform, default_move_chord);
    s.set_ring_zone(cx, platform, Direction::Up, Zone::Fill);
  });
  EXPECT_TRUE(platform.writes.empty());
  EXPECT_EQ(notifications, 0);
}

// A refused login item returns the platform's text, keeps the field false, notifies nobody, asks
// the platform once and writes no default.
TEST_F(SettingsTest, ARefusedLoginItemKeepsTheFieldAndYieldsTheErrorText) {
  platform.login_error = "Permission denied";
  start();
  auto error = change([&](Settings& s, Settings::Cx& cx) { return s.set_launches_at_login(cx, platform, true); });
  EXPECT_EQ(error, "Permission denied");
  EXPECT_FALSE(value().launches_at_login);
  EXPECT_EQ(notifications, 0);
  EXPECT_EQ(platform.login_calls, 1);
  EXPECT_TRUE(platform.writes.empty());

  std::vector<std::string> lines;
  // The sink is swapped to capture lines and the previous one is restored afterwards;
  // `report_login_failure` prefixes the error text with "launch at login: ".
  auto previous = set_diagnostic_sink([&](std::string_view line) { lines.emplace_back(line); });
  report_login_failure(*error);
  set_diagnostic_sink(previous);
  EXPECT_EQ(lines, std::vector<std::string>{"launch at login: Permission denied"});
}

// After both calls the write log is still empty, so an accepted login item is never stored as a
// default; the field and notification carry it.
TEST_F(SettingsTest, AnAcceptedLoginItemIsStoredAndNotified) {
  start();
  auto error = change([&](Settings& s, Settings::Cx& cx) { return s.set_launches_at_login(cx, platform, true); });
  EXPECT_EQ(error, std::nullopt);
  EXPECT_TRUE(value().launches_at_login);
  EXPECT_TRUE(platform.login_item);
  EXPECT_EQ(notifications, 1);
  // The system is asked again even when the field already holds the value.
  change([&](Settings& s, Settings::Cx& cx) { return s.set_launches_at_login(cx, platform, true); });
  EXPECT_EQ(platform.login_calls, 2);
  EXPECT_TRUE(platform.writes.empty());
}

// The window request arrives as a SettingsRequested event to subscribers and causes no change
// notification.
TEST_F(SettingsTest, RequestWindowEmitsSettingsRequested) {
  start();
  int requests = 0;
  auto subscription =
      app.subscribe<SettingsRequested>(settings, [&](const SettingsRequested&) { ++requests; });
  change([&](Settings& s, Settings::Cx& cx) { s.request_window(cx); });
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(notifications, 0);
}

}  // namespace
}  // namespace tovra_core::settings
