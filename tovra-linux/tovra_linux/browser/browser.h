#pragma once
// Opening an address in the user's browser through the desktop's opener.
#include <string>

namespace tovra_linux::browser {

// The desktop's standard opener, looked up on the search path.
inline constexpr const char* default_opener = "xdg-open";

// Starts the opener with the address as its one argument and returns at once; the
// child is reaped in the background, so no zombie remains. False when the opener could
// not be started (not found, not executable, no process); nothing is reported then.
bool open_url(const std::string& address);

// Replaces the opener program (looked up on the search path); tests use it to stand in
// for the desktop's opener. An empty name restores default_opener.
void set_opener(std::string program);

}  // namespace tovra_linux::browser
