// Preview scheduling in virtual time: when a preview shows, switches and hides under
// both triggers, and when pictures are listed, captured, refreshed and evicted.
#include "tovra_core/previews/previews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/null_platform.h"
#include "tovra_core/previews/capture_size.h"
#include "tovra_core/runtime/virtual_loop.h"

namespace tovra_core::previews {
namespace {

using platform::CaptureTarget;
using platform::Picture;
using platform::Taken;
using platform::Targets;
using platform::Window;
using runtime::milliseconds;
using settings::PreviewTrigger;

// A capture target the tests can make for any id.
struct FakeTarget final : platform::NativeObject {
  explicit FakeTarget(std::uint32_t id) : id(id) {}
  bool same_as(const NativeObject& other) const override {
    const auto* o = dynamic_cast<const FakeTarget*>(&other);
    return o && o->id == id;
  }
  std::uint32_t id;
};

// Holds every listing and capture request until the test answers it, and relays the
// Command key through the observer the entity installed.
class PreviewPlatform : public tovra_test::NullPlatform {
 public:
  struct CaptureRequest {
    std::uint32_t id;
    std::uint32_t width;
    std::uint32_t height;
    runtime::Sender<Taken> answer;
  };
  struct Relay final : platform::Observer {
    explicit Relay(PreviewPlatform& p) : p(p) {}
    ~Relay() override { p.command_handler = nullptr; }
    PreviewPlatform& p;
  };

  bool recording = true;
  bool command = false;
  std::function<void(bool)> command_handler;
  std::vector<runtime::Sender<Targets>> listings;
  std::vector<CaptureRequest> captures;
  int refreshed = 0;

  bool has_screen_recording() override { return recording; }
  bool command_held() override { return command; }
  std::unique_ptr<platform::Observer> observe_modifiers(std::function<void(bool)> handler) override {
    command_handler = std::move(handler);
    return std::make_unique<Relay>(*this);
  }
  bool refresh(Window& window) override {
    ++refreshed;
    window.title += " (now)";
    return true;
  }
  void capturable_windows(runtime::Sender<Targets> answer) override { listings.push_back(std::move(answer)); }
  void capture_window(CaptureTarget target, std::uint32_t width, std::uint32_t height,
                      runtime::Sender<Taken> answer) override {
    captures.push_back({target.as<FakeTarget>()->id, width, height, std::move(answer)});
  }
};

Window window(std::uint32_t id, bool minimized = false) {
  Window w;
  w.id = id;
  // Appended, not prefixed: GCC 12 at -O3 warns wrongly about a literal + string.
  w.title = "W";
  w.title += std::to_string(id);
  w.frame = {100, 200, 800, 600};
  w.minimized = minimized;
  return w;
}

Targets targets(std::initializer_list<std::uint32_t> ids) {
  Targets t;
  for (auto id : ids) t[id] = CaptureTarget(std::make_shared<FakeTarget>(id));
  return t;
}

Picture picture(std::uint32_t width = 8, std::uint32_t height = 4) {
  std::vector<std::uint8_t> bytes(std::size_t{width} * height * 4, 0x80);
  return Picture{std::make_shared<platform::OwnedPixels>(std::move(bytes), std::size_t{width} * 4), width, height};
}

// One App in virtual time with the entities Previews reads, and the views' ways of
// driving it.
class Scene {
 public:
  void start(PreviewTrigger trigger = PreviewTrigger::Hover) {
    permissions = permissions::Permissions::start(app, platform);
    settings = app.create<settings::Settings>([trigger](auto&) {
      settings::Settings s;
      s.preview_trigger = trigger;
      return s;
    });
    previews = Previews::start(app, platform, permissions, settings);
    notified_sub = app.observe(previews, [this] { ++notified; });
  }
  // Runs an operation as the views do: as posted work at the current instant.
  void act(std::function<void(Previews&, Previews::Cx&)> f) {
    app.post([this, f = std::move(f)] { app.update(previews, f); });
    loop.run_until_idle();
  }
  void rest_on(std::optional<Window> w, double scale = 1) {
    act([w, scale](Previews& p, Previews::Cx& cx) {
      p.rest_on(w ? std::optional<Rest>(Rest{*w, scale}) : std::nullopt, cx);
    });
  }
  void dismiss() {
    act([](Previews& p, Previews::Cx& cx) { p.dismiss(cx); });
  }
  // The modifier monitor reports a change.
  void command(bool held) {
    platform.command = held;
    ASSERT_TRUE(platform.command_handler);
    platform.command_handler(held);
    loop.run_until_idle();
  }
  void advance_to(int ms) {
    const auto to = milliseconds(ms);
    ASSERT_GE(to, loop.now());
    loop.advance(to - loop.now());
  }
  template <class F>
  auto read(F f) {
    return app.read(previews, f);
  }
  std::optional<std::uint32_t> shown() {
    return read([](const Previews& p) { return p.shown ? std::optional(p.shown->window.id) : std::nullopt; });
  }
  bool timers_idle() {
    return read([](const Previews& p) { return !p.show_timer && !p.hide_timer; });
  }
  // Answers the oldest unanswered listing.
  void answer_listing(Targets t) {
    ASSERT_FALSE(platform.listings.empty());
    auto sender = std::move(platform.listings.front());
    platform.listings.erase(platform.listings.begin());
    sender.send(std::move(t));
    loop.run_until_idle();
  }
  // Answers every capture request still waiting.
  void answer_captures() {
    for (auto& request : platform.captures) {
      if (request.answer.wanted()) request.answer.send(picture());
    }
    loop.run_until_idle();
  }

  runtime::VirtualLoop loop;
  runtime::App app{loop};
  PreviewPlatform platform;
  runtime::Handle<permissions::Permissions> permissions;
  runtime::Handle<settings::Settings> settings;
  runtime::Handle<Previews> previews;
  int notified = 0;
  runtime::Subscription notified_sub;
};

class PreviewsTest : public ::testing::Test, public Scene {};

bool timers_idle_of(const Previews& p) { return !p.show_timer && !p.hide_timer; }

// --- When previews show, switch and hide -----------------------------------------------

enum class Act { Rest, Leave, Dismiss, Press, Release, Check };

struct Step {
  int at_ms;
  Act act;
  std::uint32_t window = 0;                  // Rest: the window; Check: the one shown (0: none)
  bool idle = false;                         // Check: no show or hide pending either
};

struct Case {
  const char* name;
  PreviewTrigger trigger;
  std::vector<Step> steps;
};

const std::vector<Case> schedule_cases{
    {"a 399 ms rest shows nothing",
     PreviewTrigger::Hover,
     {{0, Act::Rest, 1}, {399, Act::Check, 0}, {399, Act::Leave}, {2000, Act::Check, 0, true}}},
    {"a 400 ms rest shows the window",
     PreviewTrigger::Hover,
     {{0, Act::Rest, 1}, {399, Act::Check, 0}, {400, Act::Check, 1, true}}},
    {"the next row replaces a shown preview after 80 ms",
     PreviewTrigger::Hover,
     {{0, Act::Rest, 1}, {500, Act::Rest, 2}, {579, Act::Check, 1}, {580, Act::Check, 2, true}}},
    {"leaving hides the preview after 160 ms",
     PreviewTrigger::Hover,
     {{0, Act::Rest, 1}, {500, Act::Leave}, {659, Act::Check, 1}, {660, Act::Check, 0, true}}},
    {"returning within 160 ms keeps it with nothing rescheduled",
     PreviewTrigger::Hover,
     {{0, Act::Rest, 1}, {500, Act::Leave}, {600, Act::Rest, 1}, {600, Act::Check, 1, true}, {3000, Act::Check, 1}}},
    {"a rest on another row while hiding switches in 80 ms",
     PreviewTrigger::Hover,
     {{0, Act::Rest, 1}, {500, Act::Leave}, {600, Act::Rest, 2}, {679, Act::Check, 1}, {680, Act::Check, 2, true}}},
    {"a click hides at once, before the hide timer",
     PreviewTrigger::Hover,
     {{0, Act::Rest, 1}, {500, Act::Leave}, {510, Act::Dismiss}, {510, Act::Check, 0, true}}},
    {"a click while waiting to show shows nothing",
     PreviewTrigger::Hover,
     {{0, Act::Rest, 1}, {100, Act::Dismiss}, {100, Act::Check, 0, true}, {2000, Act::Check, 0}}},
    {"without Command a rest shows nothing",
     PreviewTrigger::CommandKey,
     {{0, Act::Rest, 1}, {3000, Act::Check, 0, true}}},
    {"pressing Command while resting starts the 400 ms delay",
     PreviewTrigger::CommandKey,
     {{0, Act::Rest, 1}, {1000, Act::Press}, {1399, Act::Check, 0}, {1400, Act::Check, 1, true}}},
    {"with Command held a rest shows after 400 ms",
     PreviewTrigger::CommandKey,
     {{0, Act::Press}, {100, Act::Rest, 1}, {499, Act::Check, 0}, {500, Act::Check, 1}}},
    {"releasing Command hides after 160 ms",
     PreviewTrigger::CommandKey,
     {{0, Act::Press}, {0, Act::Rest, 1}, {1000, Act::Release}, {1159, Act::Check, 1}, {1160, Act::Check, 0, true}}},
    {"Command alone, resting on nothing, shows nothing",
     PreviewTrigger::CommandKey,
     {{0, Act::Press}, {1000, Act::Check, 0, true}}},
    {"Command is ignored under the hover trigger",
     PreviewTrigger::Hover,
     {{0, Act::Rest, 1}, {500, Act::Release}, {500, Act::Check, 1, true}}},
};

TEST(PreviewSchedule, ShowsSwitchesAndHidesOnTime) {
  for (const auto& c : schedule_cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    scene.start(c.trigger);
    for (const auto& step : c.steps) {
      scene.advance_to(step.at_ms);
      switch (step.act) {
        case Act::Rest: scene.rest_on(window(step.window)); break;
        case Act::Leave: scene.rest_on(std::nullopt); break;
        case Act::Dismiss: scene.dismiss(); break;
        case Act::Press: scene.command(true); break;
        case Act::Release: scene.command(false); break;
        case Act::Check:
          EXPECT_EQ(scene.shown().value_or(0), step.window) << "at " << step.at_ms << " ms";
          if (step.idle) {
            EXPECT_TRUE(scene.timers_idle()) << "at " << step.at_ms << " ms";
          }
          break;
      }
    }
  }
}

TEST_F(PreviewsTest, ShowingRereadsTheWindowAndNotifiesEachChange) {
  start();
  rest_on(window(1));
  advance_to(400);
  EXPECT_EQ(platform.refreshed, 1);
  EXPECT_EQ(read([](const Previews& p) { return p.shown->window.title; }), "W1 (now)");
  EXPECT_EQ(notified, 1);
  rest_on(std::nullopt);
  advance_to(560);
  EXPECT_EQ(notified, 2);
  // Nothing is shown: the refresh tick is gone with it.
  EXPECT_FALSE(read([](const Previews& p) { return p.refresh_timer.has_value(); }));
}

// --- Pictures ----------------------------------------------------------------------------

TEST_F(PreviewsTest, AShownWindowIsListedCapturedAtItsPixelSizeAndCached) {
  start();
  Window w = window(5);
  w.frame = {0, 0, 1000, 500};
  rest_on(w, 2.0);
  advance_to(400);
  ASSERT_EQ(platform.listings.size(), 1u);
  answer_listing(targets({5, 6}));
  ASSERT_EQ(platform.captures.size(), 1u);
  EXPECT_EQ(platform.captures[0].id, 5u);
  EXPECT_EQ(platform.captures[0].width, 2000u);
  EXPECT_EQ(platform.captures[0].height, 1000u);
  EXPECT_EQ(read([](const Previews& p) { return p.pending.count(5); }), 1u);
  const int before = notified;
  advance_to(410);
  answer_captures();
  EXPECT_EQ(notified, before + 1);
  EXPECT_TRUE(read([](const Previews& p) { return p.pending.empty() && p.picture_of(5) != nullptr; }));
  EXPECT_EQ(read([](const Previews& p) { return p.picture_of(5)->taken_at; }), milliseconds(410));
}

struct SizeCase {
  double width, height, scale;
  PixelSize expected;
};

TEST(CaptureSize, ScalesByTheScreenAndCapsTheLongerSideAt8192) {
  const SizeCase cases[] = {
      {1000, 500, 2.0, {2000, 1000}},
      {12000, 6000, 2.0, {8192, 4096}},
      {6000, 12000, 2.0, {4096, 8192}},
      {4096, 100, 2.0, {8192, 200}},     // exactly at the cap: not scaled
      {500, 12000, 1.0, {341, 8192}},   // 341.33 rounds down
      {10000, 3333, 1.0, {8192, 2730}},
      {100.25, 50.25, 2.0, {201, 101}},  // 200.5 and 100.5 round away from zero
      {0, 0, 2.0, {0, 0}},
      {-10, 30, 1.0, {0, 30}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(capture_size(c.width, c.height, c.scale), c.expected) << c.width << " × " << c.height << " @" << c.scale;
  }
}

// A shown window is recaptured on every second 2 s tick (the picture arrived after the
// tick, so it is younger than 2 s at the next one); a minimized one never again.
TEST(PreviewRefresh, RecapturesEverySecondTickButNeverAMinimizedWindow) {
  for (const bool minimized : {false, true}) {
    SCOPED_TRACE(minimized ? "minimized" : "visible");
    Scene scene;
    scene.start();
    scene.act([](Previews& p, Previews::Cx&) { p.targets = targets({3}); });
    scene.rest_on(window(3, minimized));
    for (int tick = 0; tick < 5; ++tick) {
      scene.advance_to(400 + tick * 2000 + 10);  // each capture answers 10 ms later
      scene.answer_captures();
    }
    EXPECT_EQ(scene.platform.captures.size(), minimized ? 1u : 3u);
  }
}

TEST_F(PreviewsTest, TheTwentyFirstWindowEvictsTheOldestPicture) {
  start();
  for (std::uint32_t id = 1; id <= 21; ++id) {
    advance_to(static_cast<int>(id) * 10);
    act([id](Previews& p, Previews::Cx& cx) { p.captured(id, picture(), cx); });
  }
  EXPECT_EQ(read([](const Previews& p) { return p.pictures.size(); }), cache_size);
  EXPECT_EQ(read([](const Previews& p) { return p.picture_of(1); }), nullptr);
  EXPECT_NE(read([](const Previews& p) { return p.picture_of(2); }), nullptr);
  // A new picture of a cached window replaces its entry and evicts nothing.
  advance_to(300);
  act([](Previews& p, Previews::Cx& cx) { p.captured(2, picture(), cx); });
  EXPECT_EQ(read([](const Previews& p) { return p.pictures.size(); }), cache_size);
  EXPECT_EQ(read([](const Previews& p) { return p.picture_of(2)->taken_at; }), milliseconds(300));
  // Now 3 is the oldest.
  advance_to(310);
  act([](Previews& p, Previews::Cx& cx) { p.captured(22, picture(), cx); });
  EXPECT_EQ(read([](const Previews& p) { return p.picture_of(3); }), nullptr);
  EXPECT_NE(read([](const Previews& p) { return p.picture_of(2); }), nullptr);
}

TEST_F(PreviewsTest, ListsNeitherWhileAListingIsInFlightNorWithinFiveSeconds) {
  start();
  rest_on(window(7));
  advance_to(400);
  ASSERT_EQ(platform.listings.size(), 1u);
  advance_to(2400);  // a refresh tick while the listing is still out
  EXPECT_EQ(platform.listings.size(), 1u);
  advance_to(3000);
  answer_listing(targets({8}));  // 7 is not capturable
  EXPECT_TRUE(platform.captures.empty());
  rest_on(window(8));  // listed: captured without a new listing
  advance_to(3080);
  EXPECT_EQ(platform.captures.size(), 1u);
  rest_on(window(7));
  advance_to(7200);  // ticks at 5160 and 7160, within 5 s of the listing: none
  EXPECT_TRUE(platform.listings.empty());
  advance_to(9200);  // the tick at 9160 is more than 5 s after it
  EXPECT_EQ(platform.listings.size(), 1u);
}

TEST_F(PreviewsTest, ACancelledCaptureOnlyClearsPending) {
  start();
  act([](Previews& p, Previews::Cx&) { p.targets = targets({4}); });
  rest_on(window(4));
  advance_to(400);
  ASSERT_EQ(platform.captures.size(), 1u);
  const int before = notified;
  platform.captures[0].answer = {};  // dropped unanswered
  loop.run_until_idle();
  EXPECT_EQ(notified, before);
  EXPECT_TRUE(read([](const Previews& p) {
    return p.pending.empty() && p.pictures.empty() && p.targets.count(4) && p.shown && !p.listing;
  }));
  advance_to(2400);  // the next tick tries again
  EXPECT_EQ(platform.captures.size(), 2u);
}

TEST_F(PreviewsTest, WithoutScreenRecordingAPreviewShowsButNothingIsCaptured) {
  platform.recording = false;
  start();
  rest_on(window(1));
  advance_to(5000);
  EXPECT_EQ(shown(), 1u);
  EXPECT_EQ(notified, 1);
  EXPECT_TRUE(platform.listings.empty());
  EXPECT_TRUE(platform.captures.empty());
}

// A window that leaves the desktop's list while its preview shows (it was closed under
// the pointer): the preview hides at once, the rest and its picture are dropped, and the
// row reporting the pointer's leave later changes nothing.
TEST_F(PreviewsTest, AWindowThatLeftTheListIsLetGoAtOnce) {
  start();
  act([](Previews& p, Previews::Cx& cx) {
    p.targets = targets({1, 2});
    p.captured(2, picture(), cx);
  });
  rest_on(window(1));
  advance_to(400);
  answer_captures();
  ASSERT_EQ(shown(), 1u);
  const auto gone = [](std::uint32_t id) { return [id](std::uint32_t listed) { return listed != id; }; };
  const int before = notified;
  advance_to(1000);
  act([&](Previews& p, Previews::Cx& cx) { p.windows_listed(gone(1), cx); });
  EXPECT_EQ(shown(), std::nullopt);
  EXPECT_EQ(notified, before + 1);
  EXPECT_TRUE(read([](const Previews& p) {
    return !p.rest && !p.picture_of(1) && p.picture_of(2) && !p.refresh_timer && timers_idle_of(p);
  }));
  rest_on(std::nullopt);
  advance_to(3000);
  EXPECT_EQ(notified, before + 1);

  // A rest on a window that goes before its show fires shows nothing.
  rest_on(window(2));
  advance_to(3100);
  act([&](Previews& p, Previews::Cx& cx) { p.windows_listed(gone(2), cx); });
  advance_to(4000);
  EXPECT_EQ(shown(), std::nullopt);
}

TEST_F(PreviewsTest, TheCommandStateIsReadAtStartAndTheObserverGoesWithTheEntity) {
  platform.command = true;
  start(PreviewTrigger::CommandKey);
  rest_on(window(1));
  advance_to(400);
  EXPECT_EQ(shown(), 1u);
  previews = {};
  EXPECT_FALSE(platform.command_handler);
}

}  // namespace
}  // namespace tovra_core::previews
