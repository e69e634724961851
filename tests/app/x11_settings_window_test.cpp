// The settings window on a real X server: "Settings…" in the header menu opens one
// "Tovra Settings" window of 960 × 640, a second request brings it forward, and after
// closing it the next one starts again on the General page.
#include "tovra/menus/menus.h"
#include "tovra/settings/settings_host.h"
#include "tovra_core/runtime/diagnostics.h"
#include "x_app.h"

namespace tovra_test {
namespace {

class X11SettingsWindow : public XAppTest {
 protected:
  // Chooses "Settings…" in the header menu, as a click on it does.
  void choose_settings() {
    auto menu = tovra::menus::build_tovra_menu(root->model());
    const auto labels = menu.labels();
    const auto at = std::find(labels.begin(), labels.end(), "Settings\u2026");
    ASSERT_NE(at, labels.end());
    auto action = *menu.actions[static_cast<std::size_t>(at - labels.begin())];
    app->post([this, action] { action(*app); });
  }
  std::vector<xcb_window_t> settings_clients() {
    std::vector<xcb_window_t> found;
    for (xcb_window_t client : x.client_list()) {
      if (x.text(client, "_NET_WM_NAME") == std::string("Tovra Settings")) found.push_back(client);
    }
    return found;
  }
  tovra::settings::SettingsHost* host() {
    auto* window = root->windows().settings_window();
    return window ? dynamic_cast<tovra::settings::SettingsHost*>(
                        window->findChild<QWidget*>(QStringLiteral("tovra_settings_host")))
                  : nullptr;
  }
  xcb_window_t active() {
    const auto ids = x.cardinals(x.root(), "_NET_ACTIVE_WINDOW");
    return ids.empty() ? 0 : ids[0];
  }
};

TEST_F(X11SettingsWindow, OneWindowFromTheHeaderMenuRaisedOnASecondRequestFreshAfterClosing) {
  start();
  choose_settings();
  ASSERT_TRUE(qt_wait([&] { return settings_clients().size() == 1 && host(); }));
  const xcb_window_t settings = settings_clients()[0];
  const auto rect = x_rect(x.probe(), x.root(), settings);
  ASSERT_TRUE(rect);
  EXPECT_EQ((*rect)[2], 960);
  EXPECT_EQ((*rect)[3], 640);
  EXPECT_EQ(host()->pages()->state().page, "general");
  host()->pages()->select("ring");

  // Another window comes on top; the second request brings the settings window back.
  auto [cover, ids] = x.spawn_client({"--title", "Cover", "--size", "900x700", "--pos", "0,0"});
  ASSERT_EQ(ids.size(), 1u);
  ASSERT_TRUE(qt_wait([&] { return active() == ids[0]; }));
  choose_settings();
  ASSERT_TRUE(qt_wait([&] { return active() == settings; }));
  EXPECT_EQ(settings_clients().size(), 1u);
  EXPECT_EQ(host()->pages()->state().page, "ring");

  // Closing it as the window manager does; the next request opens a new one on General.
  x.run({"wmctrl", "-i", "-c", std::to_string(settings)});
  ASSERT_TRUE(qt_wait([&] { return root->windows().settings_window() == nullptr && settings_clients().empty(); }));
  choose_settings();
  ASSERT_TRUE(qt_wait([&] { return settings_clients().size() == 1 && host(); }));
  EXPECT_EQ(host()->pages()->state().page, "general");
  cover.kill_now();
}

TEST_F(X11SettingsWindow, DestroyedByAnotherProgramItIsNoticedAndTheNextRequestOpensAFreshOne) {
  start();
  std::vector<std::string> lines;
  auto previous = tovra_core::set_diagnostic_sink([&](std::string_view line) { lines.emplace_back(line); });
  choose_settings();
  ASSERT_TRUE(qt_wait([&] { return settings_clients().size() == 1 && host(); }));
  const xcb_window_t destroyed = settings_clients()[0];

  // Another program destroys the window outright.
  x.run({"xdotool", "windowclose", std::to_string(destroyed)});
  ASSERT_TRUE(qt_wait([&] { return root->windows().settings_window() == nullptr; }));
  EXPECT_EQ(lines, std::vector<std::string>{
                       "tovra: the settings window was closed by another program; the next request opens a new one"});

  choose_settings();
  ASSERT_TRUE(qt_wait([&] { return settings_clients().size() == 1 && host(); }));
  EXPECT_NE(settings_clients()[0], destroyed);
  EXPECT_EQ(host()->pages()->state().page, "general");
  tovra_core::set_diagnostic_sink(previous);
}

}  // namespace
}  // namespace tovra_test
