// The pop-up menus as values: their entries for the state shown, and what choosing an
// entry does.
#include "tovra/menus/menus.h"

#include <gtest/gtest.h>

#include "fake_desktop.h"
#include "tovra_core/runtime/diagnostics.h"

namespace {

using namespace tovra_test;
using tovra::menus::Entry;
using tovra::menus::Menu;
using tovra_core::desktop::Desktop;
using tovra_core::runtime::App;
using tovra_core::runtime::milliseconds;
using tovra_core::runtime::VirtualLoop;
using Labels = std::vector<std::string>;

// Fixture with a fake platform, a virtual loop driving an App, and the model. It swaps in its own
// diagnostic sink and pop-up facility, and TearDown puts both back, so each test sees only its own
// lines and choices.
struct MenusTest : ::testing::Test {
  FakeDesktop platform;
  VirtualLoop loop;
  App app{loop};
  tovra::Model model;
  // Lines written through the diagnostic sink during the test, in order.
  std::vector<std::string> diagnostics;
  tovra_core::DiagnosticSink previous_sink;
  // Taken when the fixture is built, before any test calls choose, so TearDown can restore the
  // pop-up that was there before.
  tovra::menus::PopUp original_pop_up = tovra::menus::pop_up();

  void SetUp() override {
    // The returned sink is kept for TearDown. The lambda captures this, and TearDown replaces it
    // before the fixture goes away.
    previous_sink = tovra_core::set_diagnostic_sink([this](std::string_view line) { diagnostics.emplace_back(line); });
  }
  void TearDown() override {
    tovra_core::set_diagnostic_sink(previous_sink);
    tovra::menus::set_pop_up(original_pop_up);
  }
  // Builds the model on the fake platform, then runs the loop until idle so the model's first work
  // is done before any menu is built.
  void start() {
    model = start_model(app, platform);
    loop.run_until_idle();
  }
  // Looks a window up by id across every application's windows on the desktop; an id found nowhere
  // gives a default-constructed Window.
  Window window(std::uint32_t id) const {
    return app.read(model.desktop, [&](const Desktop& d) {
      for (const auto& entry : d.apps())
        for (const auto& w : entry.windows)
          if (w.id == id) return w;
      return Window{};
    });
  }
  // Chooses the entry with this label when the menu shows; records what was shown.
  void choose(const std::string& label, Labels* shown = nullptr) {
    // The lambda copies the label and the pointer, so the label need not outlive this call, but
    // `shown` must outlive every menu shown while this pop-up is set.
    tovra::menus::set_pop_up([label, shown](const std::vector<Entry>& entries) {
      std::optional<std::size_t> chosen;
      for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entries that are not Items are recorded as "-", the same way labels() lists separators
        // in the expectations below.
        const auto* item = std::get_if<tovra::menus::Item>(&entries[i]);
        if (shown) shown->push_back(item ? item->label : "-");
        // If several entries carry the label, the last one is chosen. If none does, chosen stays
        // empty, and the menu then runs nothing, as the unmatched-label case further down shows.
        if (item && item->label == label) chosen = i;
      }
      // An empty optional is what a dismissed menu returns.
      return chosen;
    });
  }
};

// Two states of the application menu. The previews entry and the separator after it show before
// the update and the permission are set. After both are set they are gone and a download entry is
// offered, so eight entries become seven.
TEST_F(MenusTest, ApplicationMenuEntriesFollowTheState) {
  platform.recording = false;
  start();
  EXPECT_EQ(tovra::menus::build_tovra_menu(model).labels(),
            (Labels{"Launch at Login", "Refresh", "-", "Show Window Previews\u2026", "-", "Settings\u2026", "-",
                    "Quit Tovra"}));
  // Updates is started only in this test. Setting latest to "2.4.1" is what puts the version into
  // the download entry's label.
  model.updates = tovra_core::updates::Updates::start(app, platform);
  app.update(model.updates, [](auto& u, auto&) { u.latest = "2.4.1"; });
  app.update(model.permissions, [](auto& p, auto&) { p.screen_recording_granted = true; });
  EXPECT_EQ(tovra::menus::build_tovra_menu(model).labels(),
            (Labels{"Launch at Login", "Refresh", "-", "Download Tovra 2 2.4.1\u2026", "Settings\u2026", "-",
                    "Quit Tovra"}));
  // tovra_menu builds and shows the menu in one call. Choosing the download entry gives exactly
  // one open call on the platform.
  choose("Download Tovra 2 2.4.1\u2026");
  tovra::menus::tovra_menu(model);
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"open https://tovra.app/download"}));
}

// The first entry's check follows the platform's login state, and each choice toggles it: on after
// the first choice, off after the second.
TEST_F(MenusTest, LaunchAtLoginTogglesAndShowsItsCheck) {
  start();
  auto menu = tovra::menus::build_tovra_menu(model);
  EXPECT_FALSE(std::get<tovra::menus::Item>(menu.entries[0]).checked);
  choose("Launch at Login");
  // The menu is shown as an rvalue and not used again; the check below is read from a freshly
  // built menu.
  std::move(menu).show(app);
  EXPECT_TRUE(platform.login);
  EXPECT_TRUE(std::get<tovra::menus::Item>(tovra::menus::build_tovra_menu(model).entries[0]).checked);
  // A second choice, through tovra_menu this time, turns login back off.
  tovra::menus::tovra_menu(model);
  EXPECT_FALSE(platform.login);
}

// With the fake platform refusing login items, the setting stays off and exactly one diagnostic
// line carries the platform's error after the "launch at login: " prefix.
TEST_F(MenusTest, RefusedLoginItemWritesItsLineAndKeepsTheSetting) {
  platform.login_error = "permission denied";
  start();
  choose("Launch at Login");
  tovra::menus::tovra_menu(model);
  EXPECT_FALSE(app.read(model.settings, [](const auto& s) { return s.launches_at_login; }));
  EXPECT_EQ(diagnostics, (std::vector<std::string>{"launch at login: permission denied"}));
}

// Choosing Quit ends the virtual loop with status 0.
TEST_F(MenusTest, QuitEndsTheLoopWithStatusZero) {
  start();
  choose("Quit Tovra");
  tovra::menus::tovra_menu(model);
  EXPECT_EQ(loop.quit_status(), 0);
}

// The settings entry opens nothing itself; it emits SettingsRequested on model.settings, and
// exactly one subscriber call is expected.
TEST_F(MenusTest, SettingsEntryEmitsTheRequest) {
  start();
  int requests = 0;
  auto subscription = app.subscribe<tovra_core::settings::SettingsRequested>(
      model.settings, [&](const auto&) { ++requests; });
  choose("Settings\u2026");
  tovra::menus::tovra_menu(model);
  // The request is counted only after flush_effects.
  app.flush_effects();
  EXPECT_EQ(requests, 1);
}

// Window menus for three Terminal windows. The second item follows the window's state: Minimize,
// Restore or Leave Full Screen. The move items list every desktop except the window's own, and a
// full-screen window gets none.
TEST_F(MenusTest, WindowMenuByWindowState) {
  start();
  // The fake desktop's first application is the one whose quit item reads "Quit Terminal" below.
  const Application terminal = platform.apps[0];
  struct Case {
    std::uint32_t id;
    Labels labels;
  };
  const Case cases[] = {
      // On desktop 1 of three: move to 2 and 3.
      {1001, {"Close", "Minimize", "-", "Quit Terminal", "-", "Move to Desktop 2", "Move to Desktop 3"}},
      // Minimized, on desktop 2.
      {1002, {"Close", "Restore", "-", "Quit Terminal", "-", "Move to Desktop 1", "Move to Desktop 3"}},
      // Full screen: no moves.
      {1003, {"Close", "Leave Full Screen", "-", "Quit Terminal"}},
  };
  for (const auto& c : cases) {
    // Streaming c.id names the failing window in the message.
    EXPECT_EQ(tovra::menus::build_window_menu(model, window(c.id), terminal).labels(), c.labels) << c.id;
  }
  // A window whose centre lies on no screen gets no move items and no second separator.
  Window away = window(1001);
  // This frame's centre is at 5000 + 100/2 = 5050 on each axis.
  away.frame = Frame{5000, 5000, 100, 100};
  EXPECT_EQ(tovra::menus::build_window_menu(model, away, terminal).labels(),
            (Labels{"Close", "Minimize", "-", "Quit Terminal"}));
}

// Each window_menu call shows the menu once. A chosen entry reaches the platform as one recorded
// call, and a label that matches no entry adds nothing.
TEST_F(MenusTest, ChosenActionsReachThePlatformAndDismissingRunsNothing) {
  start();
  const Application terminal = platform.apps[0];
  choose("Minimize");
  tovra::menus::window_menu(model, window(1001), terminal);
  choose("Quit Terminal");
  tovra::menus::window_menu(model, window(1001), terminal);
  // No entry carries this label, so nothing is chosen and this third call records nothing.
  choose("nothing of that name");
  tovra::menus::window_menu(model, window(1001), terminal);
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"minimize 1001", "quit Terminal"}));
  // Cleared so the desktop move is checked on its own.
  platform.calls.clear();
  choose("Move to Desktop 2");
  tovra::menus::window_menu(model, window(1001), terminal);
  // The move's three calls are expected only after 500 ms of virtual time has been advanced.
  loop.advance(milliseconds(500));
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"grab 1001", "press 12", "release"}));
}

// With an empty pop-up function the menu is never shown, and no call reaches the platform.
TEST_F(MenusTest, WithoutAPopUpFacilityNothingHappens) {
  start();
  tovra::menus::set_pop_up({});
  tovra::menus::window_menu(model, window(1001), platform.apps[0]);
  EXPECT_TRUE(platform.calls.empty());
}

// An application row's menu holds one entry, its quit item; shown records exactly what the pop-up
// was given.
TEST_F(MenusTest, ApplicationRowMenuHoldsOnlyTheQuitItem) {
  start();
  Labels shown;
  choose("Quit Mail", &shown);
  tovra::menus::application_menu(model, platform.apps[1]);
  EXPECT_EQ(shown, (Labels{"Quit Mail"}));
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"quit Mail"}));
}

}  // namespace
