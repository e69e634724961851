/*
 * Lists every atom name once, in one X-macro, and builds from that list both the Atoms struct of
 * xcb_atom_t fields and the table of names that intern_atoms walks. A name added to the list gets
 * a field and is interned with no other change.
 */
#pragma once
// The atoms the backend uses, interned once per connection in one pipelined sweep.
#include <xcb/xcb.h>

namespace tovra_linux::x11 {

// Each entry becomes a field name as it stands, so it must be a valid C++ identifier, and the
// X(name) entries take no commas between them.
#define TOVRA_X11_ATOMS(X)                                                                    \
  X(UTF8_STRING) X(WM_STATE) X(WM_CHANGE_STATE) X(WM_CLASS) X(WM_NAME) X(WM_TRANSIENT_FOR)     \
  X(WM_PROTOCOLS) X(WM_DELETE_WINDOW)                                                          \
  X(_NET_SUPPORTED) X(_NET_SUPPORTING_WM_CHECK) X(_NET_CLIENT_LIST) X(_NET_CLIENT_LIST_STACKING) \
  X(_NET_ACTIVE_WINDOW) X(_NET_CURRENT_DESKTOP) X(_NET_NUMBER_OF_DESKTOPS) X(_NET_DESKTOP_NAMES) \
  X(_NET_DESKTOP_VIEWPORT) X(_NET_WORKAREA) X(_NET_WM_NAME) X(_NET_WM_PID) X(_NET_WM_ICON)       \
  X(_NET_WM_DESKTOP) X(_NET_WM_STATE) X(_NET_WM_STATE_HIDDEN) X(_NET_WM_STATE_FULLSCREEN)        \
  X(_NET_WM_STATE_ABOVE) X(_NET_WM_STATE_SKIP_TASKBAR) X(_NET_WM_STATE_STICKY)                  \
  X(_NET_WM_WINDOW_TYPE) X(_NET_WM_WINDOW_TYPE_NORMAL) X(_NET_WM_WINDOW_TYPE_DIALOG)             \
  X(_NET_WM_WINDOW_TYPE_DOCK) X(_NET_WM_WINDOW_TYPE_DESKTOP) X(_NET_FRAME_EXTENTS)               \
  X(_NET_WM_STRUT) X(_NET_WM_STRUT_PARTIAL) X(_NET_CLOSE_WINDOW) X(_NET_MOVERESIZE_WINDOW)        \
  X(_NET_WM_CM_S0) X(_NET_RESTACK_WINDOW) X(_NET_WM_STATE_SKIP_PAGER) X(_KDE_NET_WM_BLUR_BEHIND_REGION)   \
  X(_XSETTINGS_S0) X(_XSETTINGS_SETTINGS) X(_GTK_APPLICATION_ID)                                                    \
  X(_NET_WM_ALLOWED_ACTIONS) X(_NET_WM_ACTION_MOVE) X(_NET_WM_ACTION_RESIZE)                    \
  X(_NET_WM_STATE_MAXIMIZED_VERT) X(_NET_WM_STATE_MAXIMIZED_HORZ)                               \
  X(HLWM_TILING_WINDOW) X(I3_FLOATING_WINDOW) X(I3_SOCKET_PATH)

// Every field starts as XCB_ATOM_NONE, which a caller sees for any atom that could not be
// interned.
struct Atoms {
#define TOVRA_X11_ATOM_FIELD(name) xcb_atom_t name = XCB_ATOM_NONE;
  TOVRA_X11_ATOMS(TOVRA_X11_ATOM_FIELD)
#undef TOVRA_X11_ATOM_FIELD
};

// Interns every atom with one round trip. An atom the server refuses stays NONE.
Atoms intern_atoms(xcb_connection_t* connection);

}  // namespace tovra_linux::x11
