// Lower-casing as the window order uses it.
#include <gtest/gtest.h>

#include "tovra_core/desktop/window_order.h"
#include "tovra_core/text/lower.h"

namespace tovra_core::text {
namespace {

struct LowerCase {
  const char* input;
  const char* expected;
};

class LowerTest : public ::testing::TestWithParam<LowerCase> {};

TEST_P(LowerTest, LowerCasesEveryScript) { EXPECT_EQ(to_lower(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, LowerTest,
    ::testing::Values(LowerCase{"Mail", "mail"},                    // ASCII
                      LowerCase{"ÀÉÎÕÜ Ÿ", "àéîõü ÿ"},               // Latin-1 and U+0178 outside it
                      LowerCase{"ĀĂĄ ǅ", "āăą ǆ"},                  // alternating pairs, a title-case digraph
                      LowerCase{"ΑΒΓ ΣΟΦΙΑ", "αβγ σοφια"},          // Greek (no final-sigma rule)
                      LowerCase{"ПРИВЕТ Ѐ", "привет ѐ"},            // Cyrillic in two blocks
                      LowerCase{"ԱԲԳ", "աբգ"},                      // Armenian
                      LowerCase{"ＡＢＣ", "ａｂｃ"},                // full-width forms
                      LowerCase{"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},  // U+10400 Deseret, four bytes
                      LowerCase{"İstanbul", "i\xCC\x87stanbul"},   // U+0130 grows to two code points
                      LowerCase{"K Å", "k å"},                      // Kelvin and Ångström signs
                      LowerCase{"ß 日本 ✓", "ß 日本 ✓"},              // nothing to lower
                      LowerCase{"", ""}));

TEST(LowerBytes, MalformedUtf8IsCopiedUnchanged) {
  // A lone continuation byte, a truncated sequence, an overlong "/" and a surrogate.
  const std::string input = "A\x80" "B\xC3" "C\xC0\xAF" "D\xED\xA0\x80";
  EXPECT_EQ(to_lower(input), "a\x80" "b\xC3" "c\xC0\xAF" "d\xED\xA0\x80");
}

}  // namespace
}  // namespace tovra_core::text

namespace tovra_core::desktop {
namespace {

TEST(WindowOrder, ComparesLowerCasedNamesThenTitlesThenIds) {
  const auto mail = window_key("Mail", "Inbox", 1);
  const auto calendar = window_key("calendar", "Inbox", 2);
  EXPECT_TRUE(window_order(calendar, mail));
  EXPECT_FALSE(window_order(mail, calendar));
  // A prefix sorts first; equal names fall back to titles, equal titles to ids.
  EXPECT_TRUE(window_order(window_key("Mail", "z", 9), window_key("Mailbox", "a", 1)));
  EXPECT_TRUE(window_order(window_key("Mail", "Alpha", 9), window_key("MAIL", "beta", 1)));
  EXPECT_TRUE(window_order(window_key("Mail", "Same", 3), window_key("mail", "same", 4)));
  EXPECT_FALSE(window_order(window_key("Mail", "Same", 4), window_key("mail", "same", 3)));
  EXPECT_FALSE(window_order(window_key("Mail", "Same", 4), window_key("mail", "same", 4)));
  // Non-ASCII text compares by code point after lower-casing: "Émile" sorts after "zoo".
  EXPECT_TRUE(window_order(window_key("zoo", "", 1), window_key("Émile", "", 1)));
  EXPECT_EQ(window_key("ÉMILE", "", 1).name, window_key("émile", "", 1).name);
}

}  // namespace
}  // namespace tovra_core::desktop
