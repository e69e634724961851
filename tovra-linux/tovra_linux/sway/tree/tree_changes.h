#pragma once
// What changed between two readings of sway's tree, as the model's Change values. Each
// change once; the program's own windows (`own_pid`) are left out.
#include <cstdint>
#include <vector>

#include "tovra_core/platform/change.h"
#include "tovra_linux/sway/tree/tree.h"

namespace tovra_linux::sway {

// A window that appeared: WindowsChanged of its pid (and AppsChanged when its pid is
// new); one that went: WindowDestroyed (and AppsChanged when it was its pid's last); one
// whose title, frame, full-screen or scratchpad state changed: WindowChanged; one on
// another workspace, or a workspace shown, made or removed: SpaceChanged; the focus on
// another window: FocusChanged of both pids; outputs added, removed, moved or scaled:
// ScreensChanged.
std::vector<tovra_core::platform::Change> tree_changes(const Tree& before, const Tree& after, std::int32_t own_pid);

}  // namespace tovra_linux::sway
