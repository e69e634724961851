// The Appearance entity: start-up read, refresh on a change report, notification only on
// a real change.
#include "tovra_core/appearance/appearance.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/null_platform.h"
#include "tovra_core/runtime/virtual_loop.h"

namespace tovra_core::appearance {
namespace {

using platform::Observer;
using platform::Rgb;

// Stands in for the system: the test sets `accent` and `reduce`, and the callback given to
// observe_appearance is kept in `changed` so the test can fire a change report itself.
class AppearancePlatform : public tovra_test::NullPlatform {
 public:
  std::optional<Rgb> accent;
  bool reduce = false;
  std::function<void()> changed;
  // How many Alive observers exist right now: 1 while an entity holds the observer it was given, 0
  // once that observer has been destroyed.
  int observers_alive = 0;

  // Ties the count to the observer's lifetime: constructing one adds one and destroying it removes
  // one, so an entity releasing its observer shows as the count going back down.
  struct Alive : Observer {
    explicit Alive(int& count) : count(count) { ++count; }
    ~Alive() override { --count; }
    int& count;
  };

  // Counts every accent_color call; the last test uses an unchanged count as proof that no refresh
  // ran.
  int accent_reads = 0;

  std::optional<Rgb> accent_color() override {
    ++accent_reads;
    return accent;
  }
  bool reduces_motion() override { return reduce; }
  std::unique_ptr<Observer> observe_appearance(std::function<void()> callback) override {
    changed = std::move(callback);
    return std::make_unique<Alive>(observers_alive);
  }
};

class AppearanceTest : public ::testing::Test {
 protected:
  // The platform reports a change from a thread of its own.
  void report_change() {
    // The join makes sure the callback has returned before the loop is drained, so whatever it
    // queued runs inside run_until_idle.
    std::thread([this] { platform.changed(); }).join();
    loop.run_until_idle();
  }

  AppearancePlatform platform;
  runtime::VirtualLoop loop;
  runtime::App app{loop};
};

TEST_F(AppearanceTest, StartReadsTheSystemAndKeepsItsObserver) {
  platform.accent = Rgb{0.5, 0.25, 1};
  platform.reduce = true;
  {
    auto handle = Appearance::start(app, platform);
    app.read(handle, [](const Appearance& a) {
      EXPECT_EQ(a.accent, (Rgb{0.5, 0.25, 1}));
      EXPECT_TRUE(a.reduces_motion);
    });
    EXPECT_EQ(platform.observers_alive, 1);
  }
  // Leaving the scope drops the handle, and with it the entity's observer.
  EXPECT_EQ(platform.observers_alive, 0);
}

TEST_F(AppearanceTest, ARefreshNotifiesOnlyOnARealChange) {
  platform.accent = Rgb{0.1, 0.2, 0.3};
  auto handle = Appearance::start(app, platform);
  int notified = 0;
  auto sub = app.observe(handle, [&] { ++notified; });

  // Each step sets the system's values, reports a change, and expects that many notifications. For
  // example, a blue of 0.3 then 0.31 counts as a change, but a missing accent reported twice
  // notifies only once.
  const struct {
    const char* name;
    std::optional<Rgb> accent;
    bool reduce;
    int notified;
  } steps[] = {
      {"same colour again", Rgb{0.1, 0.2, 0.3}, false, 0},
      {"blue moved", Rgb{0.1, 0.2, 0.31}, false, 1},
      {"accent gone", std::nullopt, false, 1},
      {"still gone", std::nullopt, false, 0},
      {"reduce motion on", std::nullopt, true, 1},
      {"accent back", Rgb{0.1, 0.2, 0.3}, true, 1},
  };
  for (const auto& step : steps) {
    platform.accent = step.accent;
    platform.reduce = step.reduce;
    notified = 0;
    report_change();
    EXPECT_EQ(notified, step.notified) << step.name;
    app.read(handle, [&](const Appearance& a) {
      EXPECT_EQ(a.accent, step.accent) << step.name;
      EXPECT_EQ(a.reduces_motion, step.reduce) << step.name;
    });
  }
}

TEST_F(AppearanceTest, AChangeReportedAfterTheEntityIsGoneDoesNothing) {
  std::function<void()> changed;
  {
    auto handle = Appearance::start(app, platform);
    // A copy of the callback outlives the entity, so a late report can still be fired.
    changed = platform.changed;
  }
  ASSERT_EQ(platform.observers_alive, 0);
  const int reads = platform.accent_reads;
  platform.accent = Rgb{1, 0, 0};
  changed();
  loop.run_until_idle();
  // A refresh that ran would have read the system again.
  EXPECT_EQ(platform.accent_reads, reads);
}

}  // namespace
}  // namespace tovra_core::appearance
