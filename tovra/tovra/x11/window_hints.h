#pragma once
// The EWMH hints of the program's own windows that Qt has no flag for, asked of the
// backend's service for our windows (see OwnWindows) by native window id. On another
// platform plugin, with an empty service or without a native window every call does
// nothing and reports false.
#include <QtGlobal>
#include <functional>
#include <vector>

#include "tovra/x11/own_windows.h"

class QWindow;

namespace tovra::x11 {

// True when the application runs on an X11 display.
bool available();

// Puts the window on every desktop: writes _NET_WM_DESKTOP 0xFFFFFFFF (read by the
// window manager at map time) and, for a mapped window, also asks the window manager
// with a client message. Adds _NET_WM_STATE_STICKY before map.
bool set_on_every_desktop(const OwnWindows& own, QWindow* window);

// Adds _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER before the window is
// mapped (Qt merges its own states into the property when it maps the window).
bool skip_taskbar_and_pager(const OwnWindows& own, QWindow* window);

// Raises the window to the top of its stacking layer (a restack request to the window
// manager, and a direct configure for the unmanaged case); waits for no reply.
bool raise(const OwnWindows& own, QWindow* window);

// Stacks an unmanaged (override-redirect) window directly below the lowest of the given
// windows' frames (their top-level ancestors), or on top of everything when none is
// given. False, changing nothing, off X11 or without native windows.
bool stack_below(const OwnWindows& own, QWindow* window, const std::vector<QWindow*>& above);

// True when a compositing manager owns _NET_WM_CM_S0 (as last learnt), so window
// transparency and opacity take effect.
bool compositing(const OwnWindows& own);

// Asks a compositor that offers it to blur what lies behind the whole window
// (_KDE_NET_WM_BLUR_BEHIND_REGION with an empty region).
bool request_blur_behind(const OwnWindows& own, QWindow* window);

// Calls `destroyed` once when the window's native window is destroyed, by another
// program as well as by Qt (which never learns of the first). False, changing nothing,
// off X11 or without a native window.
bool follow_destruction(const OwnWindows& own, QWindow* window, std::function<void()> destroyed);

}  // namespace tovra::x11
