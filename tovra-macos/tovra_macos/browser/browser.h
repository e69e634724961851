#pragma once
// Opening an address in the user's browser.
#include <string>

namespace tovra_macos::browser {

inline constexpr const char* opener = "/usr/bin/open";

// Starts the opener with the address as its one argument, without waiting; false when
// it could not be started.
bool open_url(const std::string& address);

}  // namespace tovra_macos::browser
