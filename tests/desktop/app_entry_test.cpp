// Icon keys and Dock badges of application entries.
#include <gtest/gtest.h>

#include "tovra_core/desktop/app_entry.h"

namespace tovra_core::desktop {
namespace {

AppEntry entry(std::int32_t pid, std::optional<std::string> path) {
  AppEntry e;
  e.application.pid = pid;
  e.application.path = std::move(path);
  return e;
}

TEST(AppEntry, IconKeyIsThePathOrElseThePid) {
  EXPECT_EQ(icon_key(entry(1234, "/Applications/Mail.app").application), "/Applications/Mail.app");
  EXPECT_EQ(icon_key(entry(1234, std::nullopt).application), "1234");
  EXPECT_EQ(icon_key(entry(-7, std::nullopt).application), "-7");
}

TEST(AppEntry, BadgeIsLookedUpByThePathWithoutTrailingSlashes) {
  const platform::BadgeMap badges{{"/Applications/Mail.app", "3"}, {"1234", "9"}};
  EXPECT_EQ(badge_of(entry(1, "/Applications/Mail.app"), badges), "3");
  EXPECT_EQ(badge_of(entry(1, "/Applications/Mail.app//"), badges), "3");
  EXPECT_EQ(badge_of(entry(1, "/Applications/Notes.app"), badges), std::nullopt);
  // Without a path there is never a badge, even when the pid's text is a key.
  EXPECT_EQ(badge_of(entry(1234, std::nullopt), badges), std::nullopt);
}

}  // namespace
}  // namespace tovra_core::desktop
