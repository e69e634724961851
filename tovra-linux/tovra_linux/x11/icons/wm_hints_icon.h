#pragma once
// The icon of the old X convention: WM_HINTS names an icon pixmap and an optional mask
// (a bitmap where 1 is opaque). Window managers draw it when a client sets no
// _NET_WM_ICON (xterm among them).
#include <xcb/xcb.h>

#include <QImage>
#include <optional>

#include "tovra_linux/x11/connection/connection.h"

namespace tovra_linux::x11 {

// The window's WM_HINTS icon as an ARGB32 image, read with GetImage. A depth-1 pixmap is
// a bitmap: 1 is black, 0 is white. A deeper one is read in the root visual's colour
// masks. Where the mask is 0 the image is transparent. Absent when the window has no
// icon pixmap, the pixmap or the window is gone, a side is 0 or beyond 1024, or the
// pixmap's depth is neither 1 nor the root's. A handful of round trips.
std::optional<QImage> wm_hints_icon(Connection& connection, xcb_window_t window);

}  // namespace tovra_linux::x11
