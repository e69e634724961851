#pragma once
// String values in the standard user defaults.
#include <optional>
#include <string>

namespace tovra_macos::defaults {

// Absent when the key is missing or holds no string.
std::optional<std::string> read_default(const std::string& key);
// Stores the string; reports no failure.
void write_default(const std::string& key, const std::string& value);

}  // namespace tovra_macos::defaults
