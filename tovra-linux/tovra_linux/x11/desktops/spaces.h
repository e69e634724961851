#pragma once
// EWMH desktops as Spaces. Each monitor lists every desktop as a Space of its own whose
// `index` is the desktop number; each full-screen window is a `fullscreen` Space on its
// monitor, shown while that window is the top visible window there. Pure functions over
// a snapshot and the monitors.
#include <cstdint>
#include <optional>
#include <vector>

#include "tovra_core/platform/screen.h"
#include "tovra_linux/x11/clients/snapshot.h"
#include "tovra_linux/x11/screens/monitors.h"

namespace tovra_linux::x11 {

// The id of desktop `desktop` on a monitor: the monitor's id in the high half, the
// desktop number + 1 in the low half (never 0).
std::uint64_t desktop_space_id(const Monitor& monitor, std::uint32_t desktop);
// The id of a full-screen window's Space: the top bit set, the window id below.
std::uint64_t fullscreen_space_id(xcb_window_t window);
// The desktop number of a desktop Space id, absent for a full-screen Space id.
std::optional<std::uint32_t> desktop_of_space(std::uint64_t id);

// A full-screen window is one that qualifies as a window and has FULLSCREEN state.
bool is_fullscreen(const Client& client, const Atoms& atoms);
// Visible: on the current desktop and neither HIDDEN nor iconic.
bool is_visible(const Snapshot& snapshot, const Client& client, const Atoms& atoms);

// Every Space, monitor by monitor (in the order of `monitors`): its desktops in number
// order, then the full-screen windows on it in client-list order.
std::vector<tovra_core::platform::Space> list_spaces(const Snapshot& snapshot, const std::vector<Monitor>& monitors,
                                                     const Atoms& atoms);

// The Space a monitor shows: the full-screen Space of the top visible application window
// on it when that window is full screen, else the current desktop.
std::uint64_t showing_space(const Snapshot& snapshot, const std::vector<Monitor>& monitors, std::size_t monitor,
                            const Atoms& atoms);

// The Spaces a window is on: its full-screen Space when full screen; else its desktop on
// its monitor (every desktop of that monitor when it is on all of them).
std::vector<std::uint64_t> spaces_of(const Snapshot& snapshot, const std::vector<Monitor>& monitors,
                                     const Client& client, const Atoms& atoms);

}  // namespace tovra_linux::x11
