#pragma once
// What the application needs done to its own windows (panels, previews, overlays) that
// its toolkit has no flag for: EWMH hints, restacking, the blur request, and whether a
// compositor runs. The windows are the toolkit's (created on its own X connection); the
// requests go out on the backend's connection with the atoms it interned at connect
// time, so no call interns an atom.
//
// Main thread only. A call for window 0 does nothing and reports false.
#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>

#include "tovra_linux/x11/connection/connection.h"
#include "tovra_linux/x11/own/compositing_watch.h"

namespace tovra_linux::x11 {

// The desktop number that means "every desktop" in _NET_WM_DESKTOP.
inline constexpr std::uint32_t kEveryDesktop = 0xFFFFFFFF;

class OwnWindowService {
 public:
  explicit OwnWindowService(Connection& connection);
  ~OwnWindowService();
  OwnWindowService(const OwnWindowService&) = delete;
  OwnWindowService& operator=(const OwnWindowService&) = delete;

  // The toolkit's connection, on which the windows are created. The calls that set a
  // window up first make one round trip on it, so that the server has created the window
  // (and has done what the toolkit asked before) when our requests reach it.
  void use_toolkit(xcb_connection_t* toolkit) { toolkit_ = toolkit; }

  // Puts the window on every desktop: writes _NET_WM_DESKTOP 0xFFFFFFFF (read by the
  // window manager at map time) and, for a mapped window, also asks the window manager
  // with a client message. Adds _NET_WM_STATE_STICKY before map. Round trips: one on the
  // toolkit's connection, two on ours.
  bool set_on_every_desktop(xcb_window_t window);

  // Adds _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER (before map, into the
  // property the toolkit merges its own states into; after, by asking the window manager).
  bool skip_taskbar_and_pager(xcb_window_t window);

  // Raises the window to the top of its stacking layer: a restack request to the window
  // manager, and a direct configure for an unmanaged window. Sends and flushes; waits
  // for no reply.
  bool raise(xcb_window_t window);

  // Stacks an unmanaged (override-redirect) window directly below the lowest of the
  // given windows' frames (their top-level ancestors), or on top of everything when none
  // is given.
  bool stack_below(xcb_window_t window, std::span<const xcb_window_t> above);

  // Asks a compositor that offers it to blur what lies behind the whole window
  // (_KDE_NET_WM_BLUR_BEHIND_REGION with an empty region).
  bool request_blur_behind(xcb_window_t window);

  // Whether a compositor runs, followed from first use on.
  CompositingWatch& compositing();

  // Calls `destroyed` once, on the main thread, when the window is destroyed: by another
  // client (`xdotool windowclose`) as well as by the toolkit, which itself never learns
  // of the first and keeps a window object with nothing behind it. The caller tells the
  // two apart. Sends one request and waits for no reply; false for window 0.
  bool follow_destruction(xcb_window_t window, std::function<void()> destroyed);

 private:
  // One round trip on the toolkit's connection (see use_toolkit).
  void catch_up();
  bool mapped(xcb_window_t window);
  // Appends atoms to the window's _NET_WM_STATE list, keeping what is there.
  void add_states(xcb_window_t window, std::span<const xcb_atom_t> states);
  // The window's ancestor that is a child of the root (the window manager's frame of a
  // managed window), or NONE.
  xcb_window_t top_level_of(xcb_window_t window);

  void on_event(const xcb_generic_event_t& event);

  Connection& connection_;
  xcb_connection_t* toolkit_ = nullptr;
  std::unique_ptr<CompositingWatch> compositing_;
  std::uint64_t listener_ = 0;
  std::map<xcb_window_t, std::function<void()>> destruction_followed_;
};

}  // namespace tovra_linux::x11
