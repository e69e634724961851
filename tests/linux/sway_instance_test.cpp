// One Tovra per Wayland display: the lock in the runtime folder, the hand-over to its
// holder through the socket beside it, and the lock dying with its process.
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <vector>

#include "linux/support/instance_requests.h"
#include "tovra_linux/sway/instance/instance.h"

namespace {

using tovra_linux::sway::Instance;
using tovra_test::requests_arriving;

class SwayInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/tovra-instance-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string folder;
};

TEST_F(SwayInstance, TheFirstClaimOwnsTheDisplayAndALaterOneHandsOver) {
  auto first = Instance::claim(folder, "wayland-1");
  ASSERT_TRUE(first.instance);
  EXPECT_FALSE(first.handed_over);
  for (int start = 0; start < 2; ++start) {
    auto later = Instance::claim(folder, "wayland-1");
    EXPECT_TRUE(later.handed_over);
    EXPECT_FALSE(later.instance);
    EXPECT_EQ(requests_arriving(*first.instance), 1);
  }
  // Another display of the same user has a Tovra of its own.
  EXPECT_TRUE(Instance::claim(folder, "wayland-2").instance);

  // The owner's end frees the display: the next claim owns it.
  first.instance.reset();
  auto next = Instance::claim(folder, "wayland-1");
  EXPECT_TRUE(next.instance);
}

TEST_F(SwayInstance, StartsAtTheSameMomentMakeOneOwner) {
  std::vector<std::future<tovra_linux::sway::Claim>> claims;
  for (int i = 0; i < 4; ++i)
    claims.push_back(std::async(std::launch::async, [&] { return Instance::claim(folder, "wayland-1"); }));
  int owners = 0;
  int handed_over = 0;
  std::vector<tovra_linux::sway::Claim> results;
  for (auto& c : claims) results.push_back(c.get());
  for (const auto& r : results) {
    owners += r.instance ? 1 : 0;
    handed_over += r.handed_over ? 1 : 0;
  }
  EXPECT_EQ(owners, 1);
  EXPECT_EQ(handed_over, 3);
}

// A killed Tovra leaves its socket file behind but not its lock: the next start owns
// the display and does not hand over to the dead one.
TEST_F(SwayInstance, AKilledOwnerLeavesTheDisplayFree) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto claim = Instance::claim(folder, "wayland-1");
    const char answer = claim.instance ? 'y' : 'n';
    [[maybe_unused]] auto written = write(ready[1], &answer, 1);
    pause();
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y');
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_TRUE(std::filesystem::exists(folder + "/tovra-wayland-1.sock"));

  auto next = Instance::claim(folder, "wayland-1");
  EXPECT_TRUE(next.instance);
  EXPECT_FALSE(next.handed_over);
}

TEST_F(SwayInstance, NoRuntimeFolderNoClaim) {
  for (const auto& [runtime, display] : std::vector<std::pair<std::string, std::string>>{
           {"", "wayland-1"}, {folder, ""}, {folder + "/missing", "wayland-1"}, {folder, "../wayland-1"}}) {
    auto claim = Instance::claim(runtime, display);
    EXPECT_FALSE(claim.instance) << runtime << " " << display;
    EXPECT_FALSE(claim.handed_over) << runtime << " " << display;
  }
}

}  // namespace
