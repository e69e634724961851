// Permissions in virtual time: the start-up read, the 1 s poll, requests and Granted.
#include "tovra_core/permissions/permissions.h"

#include <gtest/gtest.h>

#include "support/null_platform.h"
#include "tovra_core/runtime/virtual_loop.h"

namespace tovra_core::permissions {
namespace {

using runtime::milliseconds;

// The system's answers, switched by the test; counts what the entity asked for.
class PermissionPlatform : public tovra_test::NullPlatform {
 public:
  // `trusted` and `recording` are what the system answers right now. The counters record how often
  // each request or settings call was made.
  bool trusted = false;
  bool recording = false;
  int trust_requests = 0;
  int recording_requests = 0;
  int opened_accessibility = 0;
  int opened_recording = 0;

  bool is_trusted() override { return trusted; }
  bool has_screen_recording() override { return recording; }
  // Counts the request and returns the current answer without changing it, so a request never
  // grants anything by itself; the test flips `trusted` to grant.
  bool request_trust() override {
    ++trust_requests;
    return trusted;
  }
  bool request_screen_recording() override {
    ++recording_requests;
    return recording;
  }
  void open_accessibility_settings() override { ++opened_accessibility; }
  void open_screen_recording_settings() override { ++opened_recording; }
};

class PermissionsTest : public ::testing::Test {
 protected:
  // Subscribes right after start, so the start-up read adds nothing to `granted` or `notified`.
  runtime::Handle<Permissions> start() {
    auto handle = Permissions::start(app, platform);
    granted_sub = app.subscribe<Granted>(handle, [this](const Granted& g) { granted.push_back(g.permission); });
    notified_sub = app.observe(handle, [this] { ++notified; });
    return handle;
  }
  void request(const runtime::Handle<Permissions>& handle, Permission p) {
    // Runs the request as posted work at the current virtual instant. The handle is captured by
    // reference and used before run_until_idle returns.
    app.post([&, p] { app.update(handle, [p](Permissions& ps, Permissions::Cx& cx) { ps.request(p, cx); }); });
    loop.run_until_idle();
  }
  // True while the entity holds a poll timer.
  bool polling(const runtime::Handle<Permissions>& handle) {
    return app.read(handle, [](const Permissions& p) { return p.poll.has_value(); });
  }

  PermissionPlatform platform;
  runtime::VirtualLoop loop;
  runtime::App app{loop};
  std::vector<Permission> granted;
  int notified = 0;
  runtime::Subscription granted_sub, notified_sub;
};

TEST_F(PermissionsTest, StartingWithBothGrantedArmsNoTimerAndEmitsNothing) {
  platform.trusted = platform.recording = true;
  auto handle = start();
  // Five seconds pass with no timer armed, so nothing can fire.
  loop.advance(milliseconds(5000));
  EXPECT_EQ(loop.pending_timers(), 0u);
  EXPECT_FALSE(polling(handle));
  EXPECT_TRUE(granted.empty());
  EXPECT_EQ(notified, 0);
  EXPECT_TRUE(app.read(handle, [](const Permissions& p) { return p.accessibility_granted && p.screen_recording_granted; }));
}

// The poll ticks every 1000 ms from start. After 3000 ms it has re-armed itself. Trust switched on
// at 3000 is only seen at the 4000 ms tick: at 999 ms of waiting there is still nothing, and the
// 1000th ms emits Granted once, notifies once, and drops the timer.
TEST_F(PermissionsTest, PollsEverySecondWithoutAccessibilityAndStopsAfterTheGrant) {
  auto handle = start();
  EXPECT_EQ(loop.pending_timers(), 1u);
  loop.advance(milliseconds(3000));
  EXPECT_EQ(loop.pending_timers(), 1u);
  EXPECT_TRUE(granted.empty());

  platform.trusted = true;  // the user allows access in the system's settings
  loop.advance(milliseconds(999));
  EXPECT_TRUE(granted.empty());
  loop.advance(milliseconds(1));
  EXPECT_EQ(granted, std::vector<Permission>{Permission::Accessibility});
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(loop.pending_timers(), 0u);
  EXPECT_FALSE(polling(handle));

  // With the poll gone, no further Granted arrives even over 10 s.
  loop.advance(milliseconds(10000));
  EXPECT_EQ(granted.size(), 1u);
}

// The platform is asked on both requests (2 calls), but `requested` keeps the permission only
// once. The timer already armed for the missing Accessibility is reused.
TEST_F(PermissionsTest, TwoRequestsWhileAPollIsPendingAddOneEntryAndNoSecondTimer) {
  auto handle = start();
  ASSERT_EQ(loop.pending_timers(), 1u);
  request(handle, Permission::ScreenRecording);
  request(handle, Permission::ScreenRecording);
  EXPECT_EQ(platform.recording_requests, 2);
  EXPECT_EQ(app.read(handle, [](const Permissions& p) { return p.requested; }),
            std::vector<Permission>{Permission::ScreenRecording});
  EXPECT_EQ(loop.pending_timers(), 1u);
}

// With Accessibility granted at start no poll runs, but requesting the missing recording
// permission arms one. After the 2000 ms mark the recording grant is seen at the 3000 ms tick,
// which also ends the poll.
TEST_F(PermissionsTest, ARequestedPermissionKeepsThePollGoingUntilItIsGranted) {
  platform.trusted = true;
  auto handle = start();
  ASSERT_EQ(loop.pending_timers(), 0u);
  request(handle, Permission::ScreenRecording);
  EXPECT_EQ(loop.pending_timers(), 1u);
  loop.advance(milliseconds(2000));
  EXPECT_TRUE(polling(handle));
  platform.recording = true;
  loop.advance(milliseconds(1000));
  EXPECT_EQ(granted, std::vector<Permission>{Permission::ScreenRecording});
  EXPECT_FALSE(polling(handle));
  EXPECT_EQ(loop.pending_timers(), 0u);
}

// Each request still goes to the platform and is listed in request order, but nothing is missing,
// so no timer is armed.
TEST_F(PermissionsTest, RequestingAGrantedPermissionStillAsksButArmsNoTimer) {
  platform.trusted = platform.recording = true;
  auto handle = start();
  request(handle, Permission::ScreenRecording);
  request(handle, Permission::Accessibility);
  EXPECT_EQ(platform.recording_requests, 1);
  EXPECT_EQ(platform.trust_requests, 1);
  EXPECT_EQ(app.read(handle, [](const Permissions& p) { return p.requested; }),
            (std::vector<Permission>{Permission::ScreenRecording, Permission::Accessibility}));
  EXPECT_EQ(loop.pending_timers(), 0u);
}

// The 1000 ms tick grants recording but keeps polling while Accessibility is missing; the 2000 ms
// tick grants it and ends the poll.
TEST_F(PermissionsTest, ScreenRecordingGrantedFirstKeepsPollingForAccessibility) {
  auto handle = start();
  platform.recording = true;
  loop.advance(milliseconds(1000));
  EXPECT_EQ(granted, std::vector<Permission>{Permission::ScreenRecording});
  EXPECT_TRUE(polling(handle));
  platform.trusted = true;
  loop.advance(milliseconds(1000));
  EXPECT_EQ(granted, (std::vector<Permission>{Permission::ScreenRecording, Permission::Accessibility}));
  EXPECT_FALSE(polling(handle));
}

// A permission turning off still changes state, so observers are notified, but no Granted event is
// sent.
TEST_F(PermissionsTest, AWithdrawnPermissionNotifiesWithoutAnEvent) {
  platform.recording = true;
  auto handle = start();  // polling: Accessibility is missing
  platform.recording = false;
  loop.advance(milliseconds(1000));
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(granted.empty());
  EXPECT_FALSE(app.read(handle, [](const Permissions& p) { return p.screen_recording_granted; }));
}

// open_settings is called on a read-only entity and reaches only the platform call of the
// permission passed in.
TEST_F(PermissionsTest, OpenSettingsOpensThePaneOfThatPermission) {
  platform.trusted = true;
  auto handle = start();
  app.read(handle, [](const Permissions& p) { p.open_settings(Permission::ScreenRecording); });
  EXPECT_EQ(platform.opened_recording, 1);
  EXPECT_EQ(platform.opened_accessibility, 0);
  app.read(handle, [](const Permissions& p) { p.open_settings(Permission::Accessibility); });
  EXPECT_EQ(platform.opened_accessibility, 1);
}

}  // namespace
}  // namespace tovra_core::permissions
