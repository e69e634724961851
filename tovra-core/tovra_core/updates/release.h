#pragma once
// The release record the update server answers with: a JSON object whose "version"
// member is a text. Other members are ignored.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tovra_core::updates {

// The longest version text a release record may carry; a longer one makes the record
// malformed (no real version comes near it, and it would be stored and shown).
inline constexpr std::size_t max_version_length = 256;

struct Release {
  std::string version;
  friend bool operator==(const Release&, const Release&) = default;
};

// Reads the body as a Release. Absent when the body is not one JSON object (malformed
// JSON, invalid UTF-8 in a text, trailing data, another top-level value), or when its
// "version" member is missing, appears more than once, is not a text, or is longer than
// max_version_length bytes. The version text itself is not checked here.
std::optional<Release> read_release(std::string_view body);

}  // namespace tovra_core::updates
