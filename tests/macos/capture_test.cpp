// Window capture: answers from the capture service's own thread, handed over once.
#include <gtest/gtest.h>

#include "support/mac_sim.h"
#include "tovra_core/previews/capture_size.h"
#include "tovra_macos/capture/capture.h"

namespace tovra_macos {
namespace {

using tovra_core::platform::Targets;
using tovra_core::platform::Taken;

// Tests window capture through the simulated capture service. `capturable_windows` and
// `capture_window` answer through a channel sender. `sim.finish_capture_work` runs the service's
// side, and `loop.run_until_idle` then delivers the answer to the callback. The `list` and `take`
// helpers follow that order; other tests hold, release or discard answers to see what happens when
// the caller stops waiting or no answer comes.
class CaptureTest : public tovra_test::MacSim {
 protected:
  // Lists the capturable windows and waits for the answer.
  Targets list() {
    // The callback writes `got` only while the loop runs, so it is read after `run_until_idle`.
    std::optional<Targets> got;
    // The task is kept until the helper returns. ALateAnswerIsReleased shows that dropping the
    // pair earlier leaves no one to receive the answer.
    auto [sender, task] = app.channel<Targets>([&](std::optional<Targets> t) { got = std::move(t); });
    platform.capturable_windows(std::move(sender));
    sim.finish_capture_work();
    loop.run_until_idle();
    EXPECT_TRUE(got.has_value());
    // Returns an empty map when no answer came, after the expectation above has already failed.
    return got.value_or(Targets{});
  }
  std::optional<Taken> take(const tovra_core::platform::CaptureTarget& target, std::uint32_t w, std::uint32_t h) {
    std::optional<Taken> got;
    auto [sender, task] = app.channel<Taken>([&](std::optional<Taken> t) { got = std::move(t); });
    platform.capture_window(target, w, h, std::move(sender));
    sim.finish_capture_work();
    loop.run_until_idle();
    // `got` stays nullopt if the channel never answered; a capture that produced nothing is a
    // present optional holding an empty Taken.
    return got;
  }
};

TEST_F(CaptureTest, AWindowIsListedAndCapturedAtTheAskedSize) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  auto targets = list();
  ASSERT_TRUE(targets.count(id));
  auto taken = take(targets.at(id), 1600, 1200);
  // Both the outer optional, meaning an answer arrived, and the Taken inside it must be set.
  ASSERT_TRUE(taken && *taken);
  EXPECT_EQ((*taken)->width, 1600u);
  EXPECT_EQ((*taken)->height, 1200u);
  ASSERT_TRUE((*taken)->buffer);
  // Four bytes per pixel, so 1600 × 4 = 6400 bytes per row.
  EXPECT_EQ((*taken)->buffer->stride(), 1600u * 4);
  ASSERT_EQ(sim.capture_requests().size(), 1u);
  // The request the sim recorded carries exactly what `capture::configuration` builds for 1600 by
  // 1200.
  EXPECT_EQ(sim.capture_requests()[0].configuration, capture::configuration(1600, 1200));
}

TEST_F(CaptureTest, TheStillCaptureIsConfiguredForOneSharpBgraPicture) {
  auto c = capture::configuration(8192, 4096);
  EXPECT_EQ(c.width, 8192u);
  EXPECT_EQ(c.height, 4096u);
  EXPECT_EQ(c.pixel_format, 0x42475241u);
  EXPECT_TRUE(c.scales_to_fit);
  EXPECT_TRUE(c.preserves_aspect_ratio);
  EXPECT_FALSE(c.shows_cursor);
  EXPECT_TRUE(c.ignore_shadows_single_window);
  EXPECT_TRUE(c.ignore_global_clip_single_window);
  EXPECT_EQ(c.capture_resolution, 1);
}

TEST_F(CaptureTest, AHugeWindowIsRequestedAt8192By4096) {
  auto pid = launch("Wall");
  auto id = open(pid, "Huge", {0, 0, 12000, 6000});
  auto targets = list();
  // Holding answers keeps the request recorded but unanswered, so it can be inspected before
  // `discard_capture_answers` clears it.
  sim.hold_capture_answers(true);
  // `capture_size` brings the 12000 by 6000 window down to 8192 by 4096 on the main screen's
  // scale; both sizes keep the 2:1 ratio.
  auto size = tovra_core::previews::capture_size(12000, 6000, platform.screens().at(0).scale);
  auto [sender, task] = app.channel<Taken>([](std::optional<Taken>) {});
  platform.capture_window(targets.at(id), size.width, size.height, std::move(sender));
  ASSERT_EQ(sim.capture_requests().size(), 1u);
  EXPECT_EQ(sim.capture_requests()[0].window, id);
  EXPECT_EQ(sim.capture_requests()[0].configuration.width, 8192u);
  EXPECT_EQ(sim.capture_requests()[0].configuration.height, 4096u);
  sim.discard_capture_answers();
}

TEST_F(CaptureTest, AWindowThatClosedAfterListingGivesNothing) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  auto targets = list();
  sim.close_window(id);
  auto taken = take(targets.at(id), 800, 600);
  ASSERT_TRUE(taken);
  // The channel still answers, but with an empty Taken because the window is gone.
  EXPECT_FALSE(*taken);
}

TEST_F(CaptureTest, TheLaterOfTwoEntriesWithOneIdIsKept) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  sim.add_capture_duplicate(id);
  auto targets = list();
  // Entries sharing one id collapse to a single key in Targets.
  ASSERT_EQ(targets.size(), 1u);
  auto window = capture::window_of(targets.at(id));
  ASSERT_TRUE(window);
  EXPECT_EQ(window->serial, 2u);  // the first listing's second entry
}

TEST_F(CaptureTest, WithoutScreenRecordingTheListIsEmptyAndNoPictureIsTaken) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  auto targets = list();
  // Targets listed before permission was withdrawn are reused to show that `capture_window` also
  // refuses, answering with an empty Taken.
  sim.set_screen_recording(false);
  EXPECT_TRUE(list().empty());
  auto taken = take(targets.at(id), 800, 600);
  ASSERT_TRUE(taken);
  EXPECT_FALSE(*taken);
}

TEST_F(CaptureTest, ALateAnswerIsReleased) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  auto targets = list();
  sim.hold_capture_answers(true);
  bool ran = false;
  {
    auto [sender, task] = app.channel<Taken>([&](std::optional<Taken>) { ran = true; });
    platform.capture_window(targets.at(id), 64, 64, std::move(sender));
  }  // the caller stops waiting
  // The answer is released only after the channel was dropped, so it must not reach the callback.
  sim.release_capture_answers();
  sim.finish_capture_work();
  loop.run_until_idle();
  EXPECT_FALSE(ran);
  // No one still holds the picture the sim handed out, so its weak pointer has expired.
  EXPECT_TRUE(sim.last_picture().expired());
}

TEST_F(CaptureTest, ARequestDroppedUnansweredResolvesAsCancelled) {
  auto pid = launch("Mail");
  auto id = open(pid, "Inbox");
  auto targets = list();
  sim.hold_capture_answers(true);
  std::optional<std::optional<Taken>> got;
  auto [sender, task] = app.channel<Taken>([&](std::optional<Taken> t) { got = std::move(t); });
  platform.capture_window(targets.at(id), 64, 64, std::move(sender));
  // Discarding the held answer drops the sender unused. The channel then resolves with nullopt,
  // which is distinct from an empty Taken.
  sim.discard_capture_answers();
  loop.run_until_idle();
  ASSERT_TRUE(got);
  EXPECT_FALSE(got->has_value());
}

}  // namespace
}  // namespace tovra_macos
