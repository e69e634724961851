#pragma once
// The Accessibility and Screen Recording permissions.
#include <string>

namespace tovra_macos::permission {

// The System Settings sections of the two permissions.
inline constexpr const char* accessibility_settings =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
inline constexpr const char* screen_recording_settings =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

bool is_trusted();
// Asks with the system's prompt when the program is not yet trusted; the current state.
bool request_trust();
bool has_screen_recording();
bool request_screen_recording();
// Start "open" with the settings address, without waiting; a failure is ignored.
void open_accessibility_settings();
void open_screen_recording_settings();

}  // namespace tovra_macos::permission
