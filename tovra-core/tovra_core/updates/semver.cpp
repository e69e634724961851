/*
 * Parses Semantic Versioning text into a Version, prints it back and orders two versions.
 * parse_version peels off the build at the first '+', then the pre-release at the first '-', then
 * requires three numeric core parts; identifiers stay text, and compare_identifiers decides per
 * pair whether to compare them as numbers or as ASCII.
 */
#include "tovra_core/updates/semver.h"

#include <algorithm>
#include <limits>

namespace tovra_core::updates {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

bool all_digits(std::string_view s) { return std::all_of(s.begin(), s.end(), is_digit); }

// A numeric identifier: "0" or digits without a leading zero.
bool is_numeric_identifier(std::string_view s) {
  // "0" passes and "01" fails; the empty text is refused here even though all_of accepts it.
  return !s.empty() && all_digits(s) && (s.size() == 1 || s.front() != '0');
}

std::optional<std::uint64_t> parse_number(std::string_view s) {
  if (!is_numeric_identifier(s)) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : s) {
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Refuses any digit that would pass 2^64 - 1: "18446744073709551615" is accepted, while
    // "18446744073709551616" fails at its last digit.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// Always yields at least one part: "" gives one empty part and "1..2" an empty middle one, which
// the callers reject.
std::vector<std::string_view> split(std::string_view s, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = s.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, end - start));
    start = end + 1;
  }
}

// Splits dot-separated identifiers; absent when one is empty or has a character outside
// the identifier set, or when `numeric_rule` holds and a numeric one has a leading zero.
std::optional<std::vector<std::string>> parse_identifiers(std::string_view s, bool numeric_rule) {
  std::vector<std::string> out;
  for (std::string_view part : split(s, '.')) {
    if (part.empty() || !std::all_of(part.begin(), part.end(), is_identifier_char)) return std::nullopt;
    // Build metadata passes false, so its all-digit identifiers may keep leading zeros;
    // pre-release ones may not.
    if (numeric_rule && all_digits(part) && !is_numeric_identifier(part)) return std::nullopt;
    out.emplace_back(part);
  }
  return out;
}

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) {
    if (!out.empty()) out += '.';
    out += part;
  }
  return out;
}

// Numeric identifiers have no leading zeros, so a longer one is the larger; equal
// lengths compare digit by digit. This holds for identifiers of any length.
std::strong_ordering compare_identifiers(const std::string& a, const std::string& b) {
  const bool a_numeric = all_digits(a);
  const bool b_numeric = all_digits(b);
  if (a_numeric && b_numeric) {
    // For example "2" is below "10" by length alone, and "19" below "20" digit by digit.
    if (a.size() != b.size()) return a.size() <=> b.size();
    return a.compare(b) <=> 0;
  }
  if (a_numeric) return std::strong_ordering::less;
  if (b_numeric) return std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

// Numbers print from their values and identifiers rejoin with '.', so printing a parsed version
// gives back exactly the accepted text.
std::string Version::text() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre_release.empty()) {
    out += '-';
    out += join(pre_release);
  }
  if (!build.empty()) {
    out += '+';
    out += join(build);
  }
  return out;
}

std::optional<Version> parse_version(std::string_view text) {
  Version version;
  std::string_view rest = text;

  // The build is split off first because it may itself contain '-': in "1.0.0-rc+b-1" the build is
  // "b-1" and the pre-release "rc". A second '+' lands in the build and fails the identifier
  // check.
  if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
    auto build = parse_identifiers(rest.substr(plus + 1), false);
    if (!build) return std::nullopt;
    version.build = std::move(*build);
    rest = rest.substr(0, plus);
  }
  // The core holds no '-', so the first one starts the pre-release and later hyphens stay inside
  // its identifiers, as in "1.0.0-x-y".
  if (const std::size_t dash = rest.find('-'); dash != std::string_view::npos) {
    auto pre = parse_identifiers(rest.substr(dash + 1), true);
    if (!pre) return std::nullopt;
    version.pre_release = std::move(*pre);
    rest = rest.substr(0, dash);
  }

  const auto core = split(rest, '.');
  if (core.size() != 3) return std::nullopt;
  auto major = parse_number(core[0]);
  auto minor = parse_number(core[1]);
  auto patch = parse_number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::strong_ordering precedence(const Version& a, const Version& b) {
  if (auto c = a.major <=> b.major; c != 0) return c;
  if (auto c = a.minor <=> b.minor; c != 0) return c;
  if (auto c = a.patch <=> b.patch; c != 0) return c;
  // Without a pre-release a version ranks above the same version with one.
  if (a.pre_release.empty() && b.pre_release.empty()) return std::strong_ordering::equal;
  if (a.pre_release.empty()) return std::strong_ordering::greater;
  if (b.pre_release.empty()) return std::strong_ordering::less;
  // If all shared identifiers tie, the longer list ranks higher, so 1.0.0-alpha is below
  // 1.0.0-alpha.1.
  const std::size_t shared = std::min(a.pre_release.size(), b.pre_release.size());
  for (std::size_t i = 0; i < shared; ++i) {
    if (auto c = compare_identifiers(a.pre_release[i], b.pre_release[i]); c != 0) return c;
  }
  return a.pre_release.size() <=> b.pre_release.size();
}

}  // namespace tovra_core::updates
