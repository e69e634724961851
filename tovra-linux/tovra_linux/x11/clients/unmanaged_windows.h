#pragma once
// The override-redirect windows on the root (menus, tooltips, pop-ups): windows the
// window manager never sees and no client list names, yet shown above the managed ones.
// Followed from the root's structure events (creation, map, unmap, configure,
// destruction, reparenting), so that a question about them never asks the server.
#include <xcb/xcb.h>

#include <map>
#include <optional>

#include "tovra_core/platform/geometry.h"
#include "tovra_linux/x11/connection/connection.h"

namespace tovra_linux::x11 {

class UnmanagedWindows {
 public:
  // Reads the root's override-redirect children there are now (one pipelined sweep).
  // Their later changes come through `on_event`, which needs the root's
  // SubstructureNotify events (Connection selects them).
  explicit UnmanagedWindows(Connection& connection);

  // Follows one event; events about anything but the root's children are ignored.
  void on_event(const xcb_generic_event_t& event);

  // The mapped override-redirect window that holds the point, skipping those for which
  // `skip(id, frame)` is true; absent when there is none.
  template <class Skip>
  std::optional<xcb_window_t> at(tovra_core::platform::Point point, Skip skip) const {
    for (const auto& [id, window] : windows_) {
      if (window.mapped && contains(window.frame, point) && !skip(id, window.frame)) return id;
    }
    return std::nullopt;
  }

  // How many override-redirect windows are followed (mapped or not).
  std::size_t size() const { return windows_.size(); }

 private:
  struct Window {
    tovra_core::platform::Frame frame;  // with its border
    bool mapped = false;
  };
  static bool contains(const tovra_core::platform::Frame& f, tovra_core::platform::Point p) {
    return p.x >= f.x && p.x < f.x + f.width && p.y >= f.y && p.y < f.y + f.height;
  }

  xcb_window_t root_;
  std::map<xcb_window_t, Window> windows_;
};

}  // namespace tovra_linux::x11
