#pragma once
// Dock badges: the status label the Dock shows on each running application's icon.
#include <map>
#include <string>

namespace tovra_macos::dock {

inline constexpr const char* dock_bundle_id = "com.apple.dock";

// Badge text by application bundle path, without trailing "/"; a later item with the
// same path replaces an earlier one. Empty when the Dock or its list cannot be read.
std::map<std::string, std::string> badges();

}  // namespace tovra_macos::dock
