// Permissions, defaults, the login item, the appearance and the browser.
#include <gtest/gtest.h>

#include "support/mac_sim.h"

namespace tovra_macos {
namespace {

using tovra_core::platform::Rgb;

// Tests the macOS platform's system services against the simulated desktop. They check when trust
// and screen-recording prompts are made, the programs and arguments spawned for settings panes and
// the browser, and that defaults accept string values only. They also check how login-item status
// codes map to on or off, reading the accent colour, observing appearance changes until the
// observer handle is reset, and HTTP answers served by the simulated URL loading.
class ServicesTest : public tovra_test::MacSim {};

TEST_F(ServicesTest, AskingForTrustPromptsOnlyWhileUntrusted) {
  sim.set_trusted(false);
  EXPECT_FALSE(platform.is_trusted());
  // While untrusted, a request prompts once and reports false because trust is not granted yet.
  EXPECT_FALSE(platform.request_trust());
  EXPECT_EQ(sim.trust_prompts(), 1);
  sim.set_trusted(true);
  // Once trusted, the request answers true and makes no second prompt, so the count stays at 1.
  EXPECT_TRUE(platform.request_trust());
  EXPECT_EQ(sim.trust_prompts(), 1);
}

TEST_F(ServicesTest, ScreenRecordingIsCheckedAndRequested) {
  sim.set_screen_recording(false);
  EXPECT_FALSE(platform.has_screen_recording());
  EXPECT_FALSE(platform.request_screen_recording());
  EXPECT_EQ(sim.screen_recording_requests(), 1);
}

TEST_F(ServicesTest, SettingsPanesOpenWithoutWaitingAndFailuresAreIgnored) {
  platform.open_accessibility_settings();
  platform.open_screen_recording_settings();
  ASSERT_EQ(sim.spawned().size(), 2u);
  // Settings panes are spawned as the bare program name "open", while the browser below uses an
  // absolute path.
  EXPECT_EQ(sim.spawned()[0].program, "open");
  EXPECT_EQ(sim.spawned()[0].arguments,
            std::vector<std::string>{"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"});
  EXPECT_EQ(sim.spawned()[1].arguments,
            std::vector<std::string>{"x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture"});
  sim.refuse_spawn(true);
  // With spawning refused, this call neither fails nor adds a record, so the count stays at 2.
  platform.open_accessibility_settings();
  EXPECT_EQ(sim.spawned().size(), 2u);
}

TEST_F(ServicesTest, TheBrowserIsStartedWithTheAddress) {
  EXPECT_TRUE(platform.open_url("https://example.com/download"));
  ASSERT_EQ(sim.spawned().size(), 1u);
  EXPECT_EQ(sim.spawned()[0].program, "/usr/bin/open");
  EXPECT_EQ(sim.spawned()[0].arguments, std::vector<std::string>{"https://example.com/download"});
  sim.refuse_spawn(true);
  // Unlike the settings panes, opening a URL reports a spawn failure as false.
  EXPECT_FALSE(platform.open_url("https://example.com/download"));
}

TEST_F(ServicesTest, DefaultsHoldStringsOnly) {
  EXPECT_EQ(platform.read_default("panel_side"), std::nullopt);
  platform.write_default("panel_side", "right");
  EXPECT_EQ(platform.read_default("panel_side"), "right");
  sim.set_default("ring", system::Value::boolean(true));
  // A value that is not a string reads back as absent, the same answer as a missing key.
  EXPECT_EQ(platform.read_default("ring"), std::nullopt);
}

TEST_F(ServicesTest, TheLoginItemIsOnOnlyWhenEnabled) {
  struct Case {
    std::int64_t status;
    bool on;
  } cases[] = {{0, false}, {1, true}, {2, false}, {3, false}};
  for (auto c : cases) {
    sim.set_login_status(c.status);
    EXPECT_EQ(platform.launches_at_login(), c.on) << c.status;
  }
  // An empty optional means the change succeeded; a failure would carry a description instead.
  EXPECT_EQ(platform.set_launches_at_login(true), std::nullopt);
  EXPECT_TRUE(platform.launches_at_login());
  // Unregistering is asked for even when already off.
  EXPECT_EQ(platform.set_launches_at_login(false), std::nullopt);
  EXPECT_EQ(platform.set_launches_at_login(false), std::nullopt);
  EXPECT_FALSE(platform.launches_at_login());
}

TEST_F(ServicesTest, ARefusingLoginServiceGivesItsDescription) {
  sim.refuse_login_item("Operation not permitted");
  // The service's description is passed back verbatim, and the item stays off.
  EXPECT_EQ(platform.set_launches_at_login(true), "Operation not permitted");
  EXPECT_FALSE(platform.launches_at_login());
}

TEST_F(ServicesTest, TheAccentColourIsReadInSrgbAndChangesAreAnnounced) {
  int announced = 0;
  auto observer = platform.observe_appearance([&] { ++announced; });
  // One appearance observer registers two distributed notification observers.
  EXPECT_EQ(sim.distributed_observers(), 2u);
  sim.set_accent(system::NsColor{true, 0.5, 0.25, 1.0});
  EXPECT_EQ(platform.accent_color(), (Rgb{0.5, 0.25, 1.0}));
  sim.set_accent(system::NsColor{false, 0, 0, 0});
  EXPECT_EQ(platform.accent_color(), std::nullopt);
  sim.change_theme();
  loop.run_until_idle();
  // The two accent changes and the theme change make three announcements, which arrive only once
  // the loop has run.
  EXPECT_EQ(announced, 3);
  sim.set_reduce_motion(true);
  EXPECT_TRUE(platform.reduces_motion());

  // Dropping the handle unregisters both observers, so the next theme change reaches no callback.
  observer.reset();
  EXPECT_EQ(sim.distributed_observers(), 0u);
  sim.change_theme();
  loop.run_until_idle();
  EXPECT_EQ(announced, 3);
}

TEST_F(ServicesTest, HttpAnswersComeFromTheSystemsUrlLoading) {
  // The second element of the scripted answer is empty; the URL below that has no answer gets a
  // non-empty failure instead.
  sim.set_http_answer("https://example.com/api/version", {R"({"version":"0.3.0"})", ""});
  tovra_core::platform::HttpRequest request;
  request.url = "https://example.com/api/version";
  auto result = platform.http_get(request);
  EXPECT_EQ(result.body, R"({"version":"0.3.0"})");
  request.url = "https://example.com/elsewhere";
  result = platform.http_get(request);
  // A URL with no scripted answer yields no body.
  EXPECT_EQ(result.body, std::nullopt);
  EXPECT_FALSE(result.failure.empty());
}

}  // namespace
}  // namespace tovra_macos
