#pragma once
// Semantic Versioning 2.0.0 versions: parsing, canonical text and precedence.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovra_core::updates {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  // Dot-separated pre-release identifiers ("beta", "1"); empty for a normal version.
  std::vector<std::string> pre_release;
  // Dot-separated build metadata identifiers; never part of precedence.
  std::vector<std::string> build;

  bool is_pre_release() const { return !pre_release.empty(); }

  // The version printed back in its canonical form, e.g. "1.0.0-rc.1+build.5".
  std::string text() const;

  friend bool operator==(const Version&, const Version&) = default;
};

// Parses the whole text as a version. Absent when the text is not a valid version:
// missing or extra numeric parts ("1.2", "1.2.3.4"), a prefix ("v1.2.3"), leading zeros
// in a numeric part or a numeric pre-release identifier, an empty identifier, a
// character outside [0-9A-Za-z-] in an identifier, surrounding white space, or a
// major, minor or patch number beyond 64 bits.
std::optional<Version> parse_version(std::string_view text);

// Orders by precedence: major, minor and patch numerically, then a version with a
// pre-release below the same version without one, then the pre-release identifiers
// left to right (numeric ones numerically and below alphanumeric ones, alphanumeric ones
// in ASCII order, a shorter list below a longer one that it begins). Build metadata is
// ignored, so two versions that differ only in it are equivalent.
std::strong_ordering precedence(const Version& a, const Version& b);

}  // namespace tovra_core::updates
