#pragma once
// What one batch of X events meant for the desktop, as the session works it out: the
// watchers turn it into the model's Change values.
#include <xcb/xcb.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace tovra_linux::x11 {

struct Notice {
  std::vector<std::pair<xcb_window_t, std::int32_t>> added;    // new clients and their group pid
  std::vector<std::pair<xcb_window_t, std::int32_t>> removed;  // clients gone from the list
  std::set<std::pair<xcb_window_t, std::int32_t>> changed;     // moved, resized, retitled, state
  bool apps = false;     // an application appeared, left, or the active one changed
  std::set<std::int32_t> focus;  // pids whose focused window changed
  bool spaces = false;   // desktops, the current desktop, full-screen state or a carry
  bool screens = false;  // monitors or struts

  bool empty() const {
    return added.empty() && removed.empty() && changed.empty() && !apps && focus.empty() && !spaces && !screens;
  }
};

}  // namespace tovra_linux::x11
