#pragma once
// The release record the update server answers with: a JSON object whose "version"
// member is a text. Other members are ignored.
#include <optional>
#include <string>
#include <string_view>

namespace tovra_core::updates {

struct Release {
  std::string version;
  friend bool operator==(const Release&, const Release&) = default;
};

// Reads the body as a Release. Absent when the body is not one JSON object (malformed
// JSON, invalid UTF-8 in a text, trailing data, another top-level value), or when its
// "version" member is missing, appears more than once, or is not a text. The version
// text itself is not checked here.
std::optional<Release> read_release(std::string_view body);

}  // namespace tovra_core::updates
