// One Tovra per X display: claiming the display's selection, handing over to its owner,
// and the selection dying with the owner's connection.
#include <poll.h>

#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "linux/support/instance_requests.h"
#include "linux/support/x_session.h"
#include "tovra_core/runtime/diagnostics.h"
#include "tovra_linux/x11/connection/reply.h"
#include "tovra_linux/x11/instance/instance.h"

namespace tovra_test {
namespace {

using tovra_linux::x11::Instance;

xcb_window_t owner_seen_by(const XSession& x) {
  auto reply = tovra_linux::x11::own(xcb_get_selection_owner_reply(
      x.probe(), xcb_get_selection_owner(x.probe(), x.atom("_TOVRA_INSTANCE")), nullptr));
  return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

// True once the selection's owner is `window`, asked again after each round trip (the
// owner's request may still be on its way from another connection).
bool owner_becomes(const XSession& x, xcb_window_t window) {
  constexpr int round_trips = 1000;
  for (int i = 0; i < round_trips; ++i) {
    if (owner_seen_by(x) == window) return true;
  }
  return false;
}

TEST(X11Instance, TheFirstClaimOwnsTheDisplayAndALaterOneHandsOver) {
  auto& x = XSession::shared();
  ASSERT_TRUE(x.ok());
  auto first = Instance::claim(x.display());
  ASSERT_TRUE(first.instance);
  EXPECT_FALSE(first.handed_over);
  EXPECT_EQ(owner_seen_by(x), first.instance->window());

  for (int start = 0; start < 2; ++start) {
    auto later = Instance::claim(x.display());
    EXPECT_TRUE(later.handed_over);
    EXPECT_FALSE(later.instance);
    EXPECT_EQ(requests_arriving(*first.instance), 1);
  }

  // The owner's end gives the display free at once: the next claim owns it.
  first.instance.reset();
  auto next = Instance::claim(x.display());
  ASSERT_TRUE(next.instance);
  EXPECT_EQ(owner_seen_by(x), next.instance->window());
}

TEST(X11Instance, StartsAtTheSameMomentMakeExactlyOneOwner) {
  auto& x = XSession::shared();
  ASSERT_TRUE(x.ok());
  constexpr int starts = 6;
  std::vector<std::future<tovra_linux::x11::Claim>> claims;
  for (int i = 0; i < starts; ++i)
    claims.push_back(std::async(std::launch::async, [&] { return Instance::claim(x.display()); }));
  std::vector<tovra_linux::x11::Claim> results;
  for (auto& claim : claims) results.push_back(claim.get());

  int owners = 0, handed_over = 0;
  Instance* owner = nullptr;
  for (auto& result : results) {
    if (result.instance) owner = result.instance.get();
    owners += result.instance != nullptr;
    handed_over += result.handed_over;
  }
  ASSERT_EQ(owners, 1);
  EXPECT_EQ(handed_over, starts - 1);
  int requests = 0;
  while (requests < starts - 1) {
    const int arrived = requests_arriving(*owner);
    if (arrived == 0) break;
    requests += arrived;
  }
  EXPECT_EQ(requests, starts - 1);
}

TEST(X11Instance, AnotherProgramOnTheSelectionIsNoTovraAndLosesItToTheClaim) {
  auto& x = XSession::shared();
  ASSERT_TRUE(x.ok());
  auto [squatter, ids] = x.spawn_client({"--title", "squatter", "--own-selection", "_TOVRA_INSTANCE"});
  ASSERT_EQ(owner_seen_by(x), ids.at(0));
  auto claim = Instance::claim(x.display());
  ASSERT_TRUE(claim.instance);
  EXPECT_FALSE(claim.handed_over);
  EXPECT_EQ(claim.displaced, ids.at(0));
  EXPECT_EQ(owner_seen_by(x), claim.instance->window());
  // A later start hands over to it.
  EXPECT_TRUE(Instance::claim(x.display()).handed_over);
  EXPECT_EQ(requests_arriving(*claim.instance), 1);
}

TEST(X11Instance, ASelectionTakenFromTheRunningTovraIsTakenBackAndLaterStartsStillHandOver) {
  auto& x = XSession::shared();
  ASSERT_TRUE(x.ok());
  auto first = Instance::claim(x.display());
  ASSERT_TRUE(first.instance);
  std::vector<std::string> lines;
  auto previous = tovra_core::set_diagnostic_sink([&](std::string_view line) { lines.emplace_back(line); });
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Another client takes the selection; before the running Tovra has read a thing, a
    // later start still finds it and hands over.
    auto [thief, ids] = x.spawn_client({"--title", "thief", "--own-selection", "_TOVRA_INSTANCE"});
    ASSERT_EQ(owner_seen_by(x), ids.at(0));
    auto later = Instance::claim(x.display());
    EXPECT_TRUE(later.handed_over);
    EXPECT_FALSE(later.instance);
    // Reading its events, the running Tovra takes its selection back.
    EXPECT_EQ(requests_arriving(*first.instance), 1);
    EXPECT_TRUE(owner_becomes(x, first.instance->window()));
  }
  tovra_core::set_diagnostic_sink(previous);
  EXPECT_EQ(lines, std::vector<std::string>{
                       "tovra: another program took the display's Tovra selection; Tovra takes it back"});
}

TEST(X11Instance, NoServerOnTheDisplayGivesNeitherOwnerNorHandOver) {
  const auto claim = Instance::claim(":4093");
  EXPECT_FALSE(claim.instance);
  EXPECT_FALSE(claim.handed_over);
}

}  // namespace
}  // namespace tovra_test
