#pragma once
// Which client windows count as windows of an application, in X11 terms.
#include "tovra_linux/x11/clients/client.h"
#include "tovra_linux/x11/connection/atoms.h"

namespace tovra_linux::x11 {

// Smallest outer frame that is listed, in pixels.
inline constexpr double kMinWidth = 100;
inline constexpr double kMinHeight = 50;

// An application window: its type is NORMAL or DIALOG (a window without a type counts as
// NORMAL, or as DIALOG when transient), not DOCK or DESKTOP or any other type.
bool is_application_window(const Client& client, const Atoms& atoms);

// The window test: an application window that asks to be in task lists (no
// SKIP_TASKBAR), is not kept above others (that is the floating level) and whose outer
// frame is at least 100 × 50.
bool qualifies(const Client& client, const Atoms& atoms);

}  // namespace tovra_linux::x11
