// Semantic Versioning 2.0.0: what parses, how it prints back, and precedence.
#include "tovra_core/updates/semver.h"

#include <gtest/gtest.h>

#include "tovra_core/updates/updates.h"

namespace tovra_core::updates {
namespace {

// Records a non-fatal failure when `text` does not parse and returns a default Version so the test
// keeps going.
Version v(const char* text) {
  auto parsed = parse_version(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(Version{});
}

TEST(SemverTest, FollowsTheStandardsPrecedenceExample) {
  const char* ascending[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                             "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "2.0.0", "2.1.0", "2.1.1"};
  // The list is strictly ascending, so for every pair the expected precedence equals comparing the
  // indices. For example, i=3 ("1.0.0-beta") against j=5 ("1.0.0-beta.11") expects less, and the
  // diagonal expects equal.
  for (std::size_t i = 0; i < std::size(ascending); ++i) {
    for (std::size_t j = 0; j < std::size(ascending); ++j) {
      EXPECT_EQ(precedence(v(ascending[i]), v(ascending[j])), i <=> j) << ascending[i] << " vs " << ascending[j];
    }
  }
}

// Build metadata after '+' never affects precedence, whether or not the pre-release parts differ.
TEST(SemverTest, IgnoresBuildMetadataAndComparesLongNumbersNumerically) {
  EXPECT_EQ(precedence(v("1.0.0+20130313144700"), v("1.0.0+exp.sha.5114f85")), std::strong_ordering::equal);
  EXPECT_EQ(precedence(v("1.0.0-alpha+001"), v("1.0.0-alpha")), std::strong_ordering::equal);
  // Pre-release numbers beyond 64 bits still order by value, not by text.
  EXPECT_EQ(precedence(v("1.0.0-99999999999999999999"), v("1.0.0-100000000000000000000")), std::strong_ordering::less);
  // 9 orders below 10 by value, though the text "9" sorts after "10".
  EXPECT_EQ(precedence(v("1.0.0-9"), v("1.0.0-10")), std::strong_ordering::less);
}

// The list includes build metadata with hyphens and a major equal to the 64-bit unsigned maximum.
TEST(SemverTest, ParsesValidFormsAndPrintsThemBack) {
  for (const char* text : {"0.0.0", "0.2.0", "1.2.3-0.3.7", "1.0.0-x.7.z.92", "1.0.0-x-y-z.--", "1.0.0+21AF26D3----117B344092BD",
                           "1.0.0-alpha+beta.001", "18446744073709551615.0.0"}) {
    auto parsed = parse_version(text);
    ASSERT_TRUE(parsed) << text;
    // `text()` reproduces the input exactly, so parsing keeps every identifier as written.
    EXPECT_EQ(parsed->text(), text);
  }
  const auto parsed = v("1.2.3-rc.1+b.5");
  EXPECT_EQ(parsed.major, 1u);
  EXPECT_EQ(parsed.minor, 2u);
  EXPECT_EQ(parsed.patch, 3u);
  // Pre-release and build identifiers are split on dots and kept as text.
  EXPECT_EQ(parsed.pre_release, (std::vector<std::string>{"rc", "1"}));
  EXPECT_EQ(parsed.build, (std::vector<std::string>{"b", "5"}));
}

// Refused forms include missing or extra parts, a 'v' prefix, leading zeros in numeric parts or
// numeric pre-release identifiers, empty identifiers, characters outside letters, digits and
// hyphen, surrounding spaces, and a major one above the 64-bit maximum.
TEST(SemverTest, RefusesInvalidForms) {
  for (const char* text : {"", "1.2", "1", "1.2.3.4", "v1.2.3", "01.2.3", "1.02.3", "1.2.03", "1.2.3-01", "1.2.3-alpha.01",
                           "1.2.3-", "1.2.3+", "1.2.3-alpha..1", "1.2.3+build..1", "1.2.3-alpha_1", " 1.2.3", "1.2.3 ",
                           "1..3", "-1.2.3", "+1.2.3", "1.2.-3", "18446744073709551616.0.0", "1.2.3-é"}) {
    EXPECT_FALSE(parse_version(text)) << '"' << text << '"';
  }
}

// The cases imply an installed version of 0.2.0. Only parseable, non-pre-release versions above it
// count, and build metadata alone never makes a version newer.
TEST(SemverTest, NewerVersionIsAStableVersionAboveTheInstalledOne) {
  const struct {
    const char* text;
    bool newer;
  } cases[] = {
      {"0.2.1", true},         {"1.0.0", true},          {"0.10.0", true},  {"0.2.0", false},
      {"0.1.9", false},        {"0.3.0-beta.1", false},  {"v0.3.0", false}, {"0.3", false},
      {"0.2.0+build", false},  {"0.2.1+build.7", true},  {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(newer_version(c.text), c.newer) << c.text;
}

}  // namespace
}  // namespace tovra_core::updates
