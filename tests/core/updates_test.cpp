// The update check in virtual time against a scripted server: the stored keys, the
// schedule, the outcomes of a check, automatic checks and the download page.
#include "tovra_core/updates/updates.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>

#include "support/null_platform.h"
#include "tovra_core/updates/release.h"
#include "support/waiting_loop.h"

namespace tovra_core::updates {
namespace {

using platform::HttpRequest;
using platform::HttpResult;

using runtime::duration;

// 2027-01-15 20:00:00 UTC, and one whole day in seconds.
constexpr std::int64_t evening = 1'800'043'200;
constexpr std::int64_t day = 86'400;

// Builds a wall-clock time from a count of seconds, matching `evening` and `day`.
runtime::WallTime at(std::int64_t seconds) { return runtime::WallTime{std::chrono::seconds(seconds)}; }

// A successful answer: the body text with an empty error.
Outcome body(std::string text) { return Outcome{std::move(text), ""}; }
// A failed answer: no body, only the error text.
Outcome failure(std::string text) { return Outcome{std::nullopt, std::move(text)}; }

// Defaults in memory, a browser that starts or not, and a server whose answer the test
// sets; a held server answers only when released.
class UpdatePlatform : public tovra_test::NullPlatform {
 public:
  std::map<std::string, std::string> defaults;
  // Every address passed to `open_url`, in order.
  std::vector<std::string> opened;
  // What `open_url` returns; false stands for a browser that could not start.
  bool browser_starts = true;

  std::optional<std::string> read_default(const std::string& key) override {
    auto found = defaults.find(key);
    return found == defaults.end() ? std::nullopt : std::optional(found->second);
  }
  void write_default(const std::string& key, const std::string& value) override { defaults[key] = value; }
  bool open_url(const std::string& address) override {
    opened.push_back(address);
    return browser_starts;
  }

  HttpResult http_get(const HttpRequest& request) override {
    // The lock guards all server state shared between the test thread and the thread calling
    // `http_get`.
    std::unique_lock lock(mutex_);
    requests_.push_back(request);
    // While held, `wait` releases the mutex, so `release`, `answer` and `requests` can still run
    // from the test.
    released_.wait(lock, [this] { return !held_; });
    ++answered_;
    // Wakes `wait_answered`, which waits on the same condition variable.
    released_.notify_all();
    return answer_;
  }

  // Sets the reply for every later request.
  void answer(Outcome outcome) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(outcome);
  }
  void hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void release() {
    {
      // The flag changes under the lock; notifying afterwards lets the woken `http_get` take the
      // mutex at once.
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    released_.notify_all();
  }
  std::vector<HttpRequest> requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // Waits until `n` requests were answered; the answering thread has let go of this
  // object once the wait returns.
  bool wait_answered(int n) {
    std::unique_lock lock(mutex_);
    // Gives up after 30 seconds and returns false instead of hanging the test.
    return released_.wait_for(lock, std::chrono::seconds(30), [&] { return answered_ >= n; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  std::vector<HttpRequest> requests_;
  // The default reply carries 0.2.0, the installed version according to the "installed" outcome
  // case.
  Outcome answer_ = body(R"({"version":"0.2.0"})");
  bool held_ = false;
  int answered_ = 0;
};

class UpdatesTest : public ::testing::Test {
 protected:
  // The virtual wall clock is set before any entity starts, so stored attempts compare against
  // `evening`.
  UpdatesTest() { loop.set_wall_now(at(evening)); }

  // Each call creates a new entity that reads whatever `platform.defaults` holds then.
  runtime::Handle<Updates> start() { return Updates::start(app, platform); }

  template <class F>
  void act(const runtime::Handle<Updates>& handle, F f) {
    // The update runs from a posted task and the loop runs until idle, so its notifications and
    // effects are delivered before `act` returns. The by-reference captures stay valid because the
    // task finishes inside this call.
    app.post([&] { app.update(handle, [&](Updates& u, Updates::Cx& cx) { f(u, cx); }); });
    loop.run_until_idle();
  }
  template <class F>
  auto get(const runtime::Handle<Updates>& handle, F f) {
    return app.read(handle, f);
  }
  // Waits until no check is in flight.
  void settle(const runtime::Handle<Updates>& handle) {
    // Fails the test if the check never finishes.
    ASSERT_TRUE(loop.run_until([&] { return !get(handle, [](const Updates& u) { return u.checking; }); }));
  }
  std::size_t checks() { return platform.requests().size(); }

  // The platform is declared first, so it is destroyed after `app` and `loop`.
  UpdatePlatform platform;
  tovra_test::WaitingLoop loop;
  runtime::App app{loop};
};

// On first start automatic checks are on and no attempt is stored. Nothing is requested at
// 9.999999999 s. Holding the server before the last nanosecond keeps the check in flight, so
// `checking` can be seen as true.
TEST_F(UpdatesTest, FirstStartChecksTenSecondsLaterWithTheRequestAsDefined) {
  auto handle = start();
  EXPECT_TRUE(get(handle, [](const Updates& u) { return u.automatic && !u.last_attempt && !u.checking; }));
  loop.advance(duration(9, 999'999'999));
  EXPECT_EQ(checks(), 0u);
  platform.hold();
  loop.advance(duration(0, 1));
  EXPECT_TRUE(get(handle, [](const Updates& u) { return u.checking; }));
  platform.release();
  settle(handle);

  ASSERT_EQ(checks(), 1u);
  const auto request = platform.requests().front();
  EXPECT_EQ(request.url, "https://tovra.app/api/version");
  EXPECT_EQ(request.user_agent, "Tovra2/0.2.0");
  EXPECT_EQ(request.timeout, duration(15));
  EXPECT_EQ(request.max_body, 16384u);
  // The attempt is stored as the decimal seconds of the moment it began, 10 s after `evening`.
  EXPECT_EQ(platform.defaults["update_check_attempt"], std::to_string(evening + 10));
  EXPECT_EQ(get(handle, [](const Updates& u) { return u.last_attempt; }), std::optional<std::uint64_t>(evening + 10));
}

TEST_F(UpdatesTest, ChecksAtMostOncePerUtcDayAndAgainTheNextDay) {
  auto handle = start();
  loop.advance(duration(10));
  settle(handle);
  ASSERT_EQ(checks(), 1u);
  // Hourly ticks at 21:00:10, 22:00:10 and 23:00:10 find today's attempt.
  for (int hour = 0; hour < 3; ++hour) {
    loop.advance(duration(3600));
    settle(handle);
  }
  EXPECT_EQ(checks(), 1u);
  // 00:00:10 is a new UTC day.
  loop.advance(duration(3600));
  settle(handle);
  EXPECT_EQ(checks(), 2u);
  // Twenty-three more hours end at 23:00:10 on the new day, still the same UTC day, so no third
  // check happens.
  for (int hour = 0; hour < 23; ++hour) {
    loop.advance(duration(3600));
    settle(handle);
  }
  EXPECT_EQ(checks(), 2u);
  EXPECT_EQ(loop.pending_timers(), 1u);  // the schedule runs on
}

TEST_F(UpdatesTest, TheScheduleRespectsStoredAttemptsAndTheSwitch) {
  // An attempt earlier the same UTC day blocks the check; yesterday or a time ahead of the clock
  // allows it. A leading '+' still reads as a number, here one minute before `evening`. Unreadable
  // text counts as no attempt, and only the exact text "off" disables the schedule.
  const struct {
    std::optional<std::string> automatic;
    std::optional<std::string> attempt;
    bool checks;
  } cases[] = {
      {std::nullopt, std::to_string(evening - 3600), false},  // earlier today
      {std::nullopt, std::to_string(evening - day), true},    // yesterday
      {std::nullopt, std::to_string(evening + day), true},    // a clock set back: the attempt lies ahead
      {std::nullopt, "+" + std::to_string(evening - 60), false},
      {std::nullopt, "soon", true},  // unreadable counts as unknown
      {"off", std::nullopt, false},
      {"OFF", std::nullopt, true},  // only the exact "off" turns it off
  };
  for (const auto& c : cases) {
    platform.defaults.clear();
    if (c.automatic) platform.defaults["automatic_updates"] = *c.automatic;
    if (c.attempt) platform.defaults["update_check_attempt"] = *c.attempt;
    // The server's request log persists across cases, so each case counts the difference.
    const auto before = checks();
    auto handle = start();
    loop.advance(duration(10));
    settle(handle);
    EXPECT_EQ(checks() - before, c.checks ? 1u : 0u) << c.automatic.value_or("-") << " " << c.attempt.value_or("-");
  }
}

// A stored latest version survives a start only while it is above the installed one; equal,
// pre-release or unparseable text is dropped.
TEST_F(UpdatesTest, StartKeepsAStoredLatestVersionOnlyWhileItIsNewer) {
  const struct {
    const char* stored;
    std::optional<std::string> latest;
  } cases[] = {{"1.0.0", "1.0.0"}, {"0.2.0", std::nullopt}, {"0.3.0-beta.1", std::nullopt}, {"junk", std::nullopt}};
  for (const auto& c : cases) {
    platform.defaults["latest_version"] = c.stored;
    auto handle = start();
    EXPECT_EQ(get(handle, [](const Updates& u) { return u.latest; }), c.latest) << c.stored;
  }
}

// Every outcome runs both manually and automatically. On success `checked` is set, the stored text
// is written even when not newer, and `latest` becomes that version only if it is newer. On any
// failure the earlier `latest` stays, nothing is stored, and the error text shows only for a
// manual check.
TEST_F(UpdatesTest, FinishCheckAppliesEachOutcome) {
  const struct {
    const char* name;
    Outcome outcome;
    bool success;
    std::optional<std::string> stored;
    std::optional<std::string> latest;
  } cases[] = {
      {"newer, extra member", body(R"({"version":"1.0.0","notes":[1,{"version":2}]})"), true, "1.0.0", "1.0.0"},
      {"installed", body(R"({"version":"0.2.0"})"), true, "0.2.0", std::nullopt},
      {"older", body(R"({"version":"0.1.0"})"), true, "0.1.0", std::nullopt},
      {"build metadata", body(R"({"version":"0.3.0+7"})"), true, "0.3.0+7", "0.3.0+7"},
      {"pre-release", body(R"({"version":"0.3.0-beta.1"})"), false, std::nullopt, "9.9.9"},
      {"repeated version", body(R"({"version":"1.0.0","version":"1.1.0"})"), false, std::nullopt, "9.9.9"},
      {"not a version", body(R"({"version":"v1.0.0"})"), false, std::nullopt, "9.9.9"},
      {"16 KB version", body(R"({"version":"10.0.0+)" + std::string(16 * 1024, 'b') + R"("})"), false, std::nullopt,
       "9.9.9"},
      {"failure", failure("Could not resolve host"), false, std::nullopt, "9.9.9"},
  };
  for (bool manual : {true, false}) {
    for (const auto& c : cases) {
      platform.defaults.clear();
      auto handle = start();
      act(handle, [](Updates& u, Updates::Cx&) {
        u.latest = "9.9.9";  // a newer version learned before
        u.checking = true;
      });
      act(handle, [&](Updates& u, Updates::Cx& cx) { u.finish_check(c.outcome, manual, cx); });
      get(handle, [&](const Updates& u) {
        EXPECT_FALSE(u.checking) << c.name;
        EXPECT_EQ(u.checked, c.success) << c.name;
        EXPECT_EQ(u.latest, c.success ? c.latest : std::optional<std::string>("9.9.9")) << c.name;
        const bool shows_error = !c.success && manual;
        EXPECT_EQ(u.error, shows_error ? std::optional<std::string>(check_failed_message) : std::nullopt) << c.name;
      });
      auto stored = platform.defaults.find("latest_version");
      EXPECT_EQ(stored == platform.defaults.end() ? std::nullopt : std::optional(stored->second), c.stored) << c.name;
    }
  }
}

TEST_F(UpdatesTest, AManualCheckEndToEndAndALatestVersionSurvivesARestart) {
  platform.defaults["automatic_updates"] = "off";
  // With automatic checks off, the single request comes from the manual `check`.
  platform.answer(body(R"({"version":"1.0.0","channel":"stable"})"));
  {
    auto handle = start();
    int notified = 0;
    auto sub = app.observe(handle, [&] { ++notified; });
    // Holding the server lets the test see the first notification, for the check starting, apart
    // from the second, for its end.
    platform.hold();
    act(handle, [](Updates& u, Updates::Cx& cx) { u.check(cx); });
    EXPECT_EQ(notified, 1);  // checking
    platform.release();
    settle(handle);
    EXPECT_EQ(notified, 2);  // finished
    EXPECT_EQ(get(handle, [](const Updates& u) { return u.latest; }), std::optional<std::string>("1.0.0"));
    EXPECT_TRUE(get(handle, [](const Updates& u) { return u.checked; }));
  }
  auto restarted = start();
  // After a restart, `latest` comes from the stored default without a new request.
  EXPECT_EQ(get(restarted, [](const Updates& u) { return u.latest; }), std::optional<std::string>("1.0.0"));
  EXPECT_EQ(checks(), 1u);
}

TEST_F(UpdatesTest, ASecondCheckWhileOneRunsIsIgnored) {
  platform.defaults["automatic_updates"] = "off";
  auto handle = start();
  platform.hold();
  // Both calls run while the first request is held, so the second finds a check in flight and adds
  // no request.
  act(handle, [](Updates& u, Updates::Cx& cx) { u.check(cx); });
  act(handle, [](Updates& u, Updates::Cx& cx) { u.check(cx); });
  platform.release();
  settle(handle);
  EXPECT_EQ(checks(), 1u);
}

TEST_F(UpdatesTest, AnAnswerForADroppedEntityIsDropped) {
  platform.defaults["automatic_updates"] = "off";
  platform.hold();
  {
    // The handle is dropped at the closing brace while its request is still held by the server.
    auto handle = start();
    act(handle, [](Updates& u, Updates::Cx& cx) { u.check(cx); });
  }
  platform.release();
  // Waiting until the server has answered ensures the reply is on its way back before the loop
  // runs it against the dropped entity. Only the one request is ever made.
  ASSERT_TRUE(platform.wait_answered(1));
  loop.run_until_idle();
  EXPECT_EQ(checks(), 1u);
}

TEST_F(UpdatesTest, TurningAutomaticChecksOnChecksUnlessOneStartedToday) {
  // Turning checks on writes "on" and checks at once unless an attempt started earlier the same
  // UTC day; an attempt ahead of the clock does not block. Turning them off writes "off".
  const struct {
    std::optional<std::int64_t> attempt;
    bool checks;
  } cases[] = {{evening - 3600, false}, {evening - day, true}, {std::nullopt, true}, {evening + 120, true}};
  for (const auto& c : cases) {
    platform.defaults.clear();
    platform.defaults["automatic_updates"] = "off";
    if (c.attempt) platform.defaults["update_check_attempt"] = std::to_string(*c.attempt);
    const auto before = checks();
    auto handle = start();
    act(handle, [](Updates& u, Updates::Cx& cx) { u.set_automatic(true, cx); });
    settle(handle);
    EXPECT_EQ(platform.defaults["automatic_updates"], "on");
    EXPECT_EQ(checks() - before, c.checks ? 1u : 0u) << c.attempt.value_or(-1);
    act(handle, [](Updates& u, Updates::Cx& cx) { u.set_automatic(false, cx); });
    EXPECT_EQ(platform.defaults["automatic_updates"], "off");
  }
}

// The download page opens through `open_url`; when that returns false, the entity's error holds
// the fixed message.
TEST_F(UpdatesTest, DownloadOpensThePageAndSaysSoWhenTheBrowserCannotStart) {
  platform.defaults["automatic_updates"] = "off";
  auto handle = start();
  act(handle, [](Updates& u, Updates::Cx& cx) { u.download(cx); });
  EXPECT_EQ(platform.opened, std::vector<std::string>{"https://tovra.app/download"});
  EXPECT_FALSE(get(handle, [](const Updates& u) { return u.error; }));
  platform.browser_starts = false;
  act(handle, [](Updates& u, Updates::Cx& cx) { u.download(cx); });
  EXPECT_EQ(get(handle, [](const Updates& u) { return u.error; }), std::optional<std::string>("Could not open the download page."));
}

TEST(ReleaseTest, ReadsOnlyAnObjectWithOneTextVersion) {
  // Only a top-level object with exactly one string "version" member is read; nested "version"
  // members are ignored. Duplicates, non-string values, non-objects, trailing or missing text, a
  // byte that is not valid UTF-8 and empty input give nullopt.
  const struct {
    const char* body;
    std::optional<std::string> version;
  } cases[] = {
      {R"({"version":"1.0.0"})", "1.0.0"},
      {R"( {"a":{"version":1},"version":"2.0.0","b":[{"version":"x"}]} )", "2.0.0"},
      {R"({"version":"1.0.0","version":"1.0.0"})", std::nullopt},
      {R"({"version":1})", std::nullopt},
      {R"({"version":null})", std::nullopt},
      {R"({"version":["1.0.0"]})", std::nullopt},
      {R"({"version":{"v":"1.0.0"}})", std::nullopt},
      {R"({"name":"tovra"})", std::nullopt},
      {R"(["version","1.0.0"])", std::nullopt},
      {R"("1.0.0")", std::nullopt},
      {R"({"version":"1.0.0"} trailing)", std::nullopt},
      {R"({"version":"1.0.0")", std::nullopt},
      {"{\"version\":\"1.0.0\xff\"}", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    auto release = read_release(c.body);
    EXPECT_EQ(release ? std::optional(release->version) : std::nullopt, c.version) << c.body;
  }
}

TEST(ReleaseTest, AVersionLongerThan256BytesIsMalformed) {
  // "1.0.0+" is six bytes, so `longest` is exactly `max_version_length` bytes; one more 'b' goes
  // over the limit.
  const std::string longest = "1.0.0+" + std::string(max_version_length - 6, 'b');
  EXPECT_EQ(read_release(R"({"version":")" + longest + R"("})"), Release{longest});
  EXPECT_EQ(read_release(R"({"version":")" + longest + R"(b"})"), std::nullopt);
  // `newer_version` also refuses a text beyond the length limit, even though it would otherwise be
  // newer.
  EXPECT_FALSE(newer_version("10.0.0+" + std::string(max_version_length, 'b')));
}

}  // namespace
}  // namespace tovra_core::updates
