#pragma once
// The translucent system material behind the panel and preview windows.
#include "tovra_core/platform/geometry.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::backdrop {

using system::NativeView;
using tovra_core::platform::Side;

// Which corners show rounded: the panel's at the left or right screen edge, or all.
enum class Edge : int { Left = 0, Right = 1, Round = 2 };

// A panel window at the screen edge `side`: the backdrop extends by `radius` beyond the
// window's edge on that side, so only the corners facing into the screen show rounded.
bool install_backdrop(NativeView handle, Side side, double radius);
// A free-standing window, all corners rounded.
bool install_rounded_backdrop(NativeView handle, double radius);
// Puts a glass view (where the class exists) or a visual-effect view with the sidebar
// material behind the window's content view, sized with the window. False, with the
// window left as it is, unless the handle is an AppKit view on the main thread whose
// window has a content view inside a superview.
bool install(NativeView handle, Edge edge, double radius);

}  // namespace tovra_macos::backdrop
