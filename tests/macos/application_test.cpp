// Running applications, their icons and operations, and Dock badges.
#include <gtest/gtest.h>

#include "support/mac_sim.h"
#include "tovra_macos/application/application.h"
#include "tovra_macos/dock/dock.h"

namespace tovra_macos {
namespace {

// Checks the application layer against the simulated desktop. `launch` and `sim.add_app` create
// processes. `platform.running_applications` and `platform.badges` read them back, and `activate`,
// `quit` and `icon_png` act on the records it returns. Each test builds its state first and then
// queries, so expected indices follow the order in which apps were launched or added.
class ApplicationTest : public tovra_test::MacSim {};

TEST_F(ApplicationTest, OnlyRegularApplicationsOtherThanThisProgramAreListed) {
  auto mail = launch("Mail");
  // The helper has 1 in its fourth field and is expected to be left out. The hidden app with no
  // name, bundle or path is still listed, giving two entries in all.
  sim.add_app({"Helper", "com.example.helper", std::nullopt, 1});
  auto hidden = sim.add_app({"", std::nullopt, std::nullopt, 0, true});
  sim.activate_app(mail);
  auto apps = platform.running_applications();
  ASSERT_EQ(apps.size(), 2u);
  EXPECT_EQ(apps[0].pid, mail);
  EXPECT_EQ(apps[0].name, "Mail");
  EXPECT_EQ(apps[0].bundle_id, "com.example.Mail");
  EXPECT_EQ(apps[0].path, "/Applications/Mail.app");
  EXPECT_TRUE(apps[0].active);
  EXPECT_EQ(apps[1].pid, hidden);
  EXPECT_EQ(apps[1].name, "");
  EXPECT_EQ(apps[1].bundle_id, std::nullopt);
  EXPECT_EQ(apps[1].path, std::nullopt);
  EXPECT_TRUE(apps[1].hidden);
  // Handles from two separate listings must compare equal, so a record from one call can be
  // matched against another.
  EXPECT_TRUE(apps[0].handle == platform.running_applications()[0].handle);
}

TEST_F(ApplicationTest, ActivatingOpensByBundleUrlOrActivatesWithAllWindows) {
  auto mail = launch("Mail");
  auto bare = sim.add_app({"Bare", std::nullopt, std::nullopt});
  auto apps = platform.running_applications();
  platform.activate(apps[0]);
  platform.activate(apps[1]);
  // An app with a bundle path is opened through its file URL with a trailing slash. One without a
  // bundle is activated by pid, and the ":1" suffix is what the test name ties to all windows.
  EXPECT_EQ(sim.opened_urls(),
            (std::vector<std::string>{"file:///Applications/Mail.app/", "activate:" + std::to_string(bare) + ":1"}));
  EXPECT_EQ(sim.active_app(), bare);
  platform.quit(apps[0]);
  EXPECT_FALSE(sim.is_running(mail));
}

TEST_F(ApplicationTest, TheIconIsASquarePngOfTheAskedSize) {
  launch("Mail");
  sim.add_app({"Blank", std::nullopt, std::nullopt, 0, false, false});
  auto apps = platform.running_applications();
  auto png = platform.icon_png(apps[0], 48);
  ASSERT_TRUE(png);
  // 24 bytes covers the 8-byte signature plus the width and height words read at offsets 16 and
  // 20.
  ASSERT_GE(png->size(), 24u);
  EXPECT_EQ(std::vector<std::uint8_t>(png->begin(), png->begin() + 8),
            (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
  // Assembles a big-endian 32-bit value from four bytes, the byte order PNG uses for its header
  // fields.
  auto be32 = [&](std::size_t at) {
    return (*png)[at] << 24 | (*png)[at + 1] << 16 | (*png)[at + 2] << 8 | (*png)[at + 3];
  };
  EXPECT_EQ(be32(16), 48);  // IHDR width
  EXPECT_EQ(be32(20), 48);  // IHDR height
  // Blank, added with its sixth field false, yields no PNG at all rather than an empty one.
  EXPECT_EQ(platform.icon_png(apps[1], 48), std::nullopt);
}

TEST_F(ApplicationTest, BadgesAreKeyedByTheBundlePathWithoutTrailingSlashes) {
  auto mail = launch("Mail");
  auto notes = launch("Notes");
  launch("Quiet");
  sim.set_badge(mail, "3");
  // An empty badge string is still kept as an entry; Quiet has no badge and gets no key.
  sim.set_badge(notes, "");
  // Every trailing slash is stripped from the key. The item added with false, Stopped, is expected
  // to be absent from the map.
  sim.add_dock_item("/Applications/Extra.app///", true, "new");
  sim.add_dock_item("/Applications/Stopped.app/", false, "9");
  auto badges = platform.badges();
  EXPECT_EQ(badges, (tovra_core::platform::BadgeMap{{"/Applications/Mail.app", "3"},
                                                    {"/Applications/Notes.app", ""},
                                                    {"/Applications/Extra.app", "new"}}));
  // The key is the application record's path.
  EXPECT_TRUE(badges.count(platform.running_applications()[0].path.value()));
}

TEST_F(ApplicationTest, ALaterDockItemWithTheSamePathWins) {
  auto mail = launch("Mail");
  sim.set_badge(mail, "1");
  sim.add_dock_item("/Applications/Mail.app/", true, "2");
  // Mail's own badge and the dock item reduce to one path, and the entry added later overwrites
  // the earlier one.
  EXPECT_EQ(platform.badges().at("/Applications/Mail.app"), "2");
}

TEST_F(ApplicationTest, WithoutTheDockThereAreNoBadges) {
  auto mail = launch("Mail");
  sim.set_badge(mail, "1");
  sim.quit_dock();
  // Once the Dock is gone the map is empty, even though Mail still has a badge set.
  EXPECT_TRUE(platform.badges().empty());
}

}  // namespace
}  // namespace tovra_macos
