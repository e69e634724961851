#pragma once
// Spaces of all displays, the current Space of a display, and switching Spaces with the
// system's own "switch to desktop n" keyboard shortcuts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tovra_core/platform/screen.h"

namespace tovra_macos::space {

using tovra_core::platform::Space;

// The symbolic hot key that switches to desktop 1; desktop k + 1 is this plus k.
inline constexpr std::uint32_t first_desktop_hot_key = 118;
// Only the first sixteen desktops have a switch shortcut.
inline constexpr unsigned shortcut_desktops = 16;
// The key code the system reports for a hot key without a key.
inline constexpr std::uint16_t unassigned_key = 0xFFFF;

// Every Space of every display in the window server's order. A user desktop ("type" 0)
// gets the next index of a counter running across all displays; any other Space is full
// screen and has none. A display without a readable identifier, or a Space without a
// readable "id64", is left out (and does not advance the counter). Empty on failure.
std::vector<Space> spaces();
// The id of the Space the display shows now; 0 when unknown.
std::uint64_t current_space(const std::string& display);
bool is_current(const Space& space);

// The hot key of the Space's switch shortcut: absent unless it is a user desktop with
// index below 16.
std::optional<std::uint32_t> hot_key_of(const Space& space);
// True when a key is assigned to the Space's shortcut; turns the shortcut on if it is
// off.
bool enable_shortcut(const Space& space);
// Posts the shortcut (key-down with its modifiers, key-up with none) to the HID event
// tap; true when posted, false when the Space has no shortcut with a key. The switch is
// announced later as a Space change.
bool press_shortcut(const Space& space);

}  // namespace tovra_macos::space
