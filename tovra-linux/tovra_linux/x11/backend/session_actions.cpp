// Window and application operations, sent as the EWMH messages a pager sends.
#include <cmath>

#include "tovra_linux/x11/applications/grouping.h"
#include "tovra_linux/x11/backend/session.h"
#include "tovra_linux/x11/clients/window_test.h"

namespace tovra_linux::x11 {
namespace {

// Source indication of a pager or similar tool.
constexpr std::uint32_t kSourcePager = 2;
constexpr std::uint32_t kRemoveState = 0;
// _NET_MOVERESIZE_WINDOW flags: gravity in the low byte, then x, y, width, height present,
// then the source in bits 12-15.
constexpr std::uint32_t kNorthWestGravity = 1;
constexpr std::uint32_t kHasX = 0x100, kHasY = 0x200, kHasWidth = 0x400, kHasHeight = 0x800;
constexpr std::uint32_t kSourceShift = 12;
// How far off a confirmed frame may be and still count as placed (rounding).
constexpr double kTolerance = 0.5;

std::uint32_t coordinate(double v) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v))); }

bool near(double a, double b) { return std::abs(a - b) <= kTolerance; }

}  // namespace

void Session::send_moveresize(xcb_window_t window, const platform::Frame& outer, const Client& client, bool position,
                              bool size) {
  std::uint32_t flags = kNorthWestGravity | (kSourcePager << kSourceShift);
  std::uint32_t width = 0, height = 0;
  if (position) flags |= kHasX | kHasY;
  if (size) {
    flags |= kHasWidth | kHasHeight;
    const auto& e = client.extents;
    width = coordinate(std::max(1.0, outer.width - e[0] - e[1]));
    height = coordinate(std::max(1.0, outer.height - e[2] - e[3]));
  }
  connection_->send_root_message(window, connection_->atoms()._NET_MOVERESIZE_WINDOW, flags, coordinate(outer.x),
                                 coordinate(outer.y), width, height);
}

void Session::set_position(const platform::Window& window, platform::Point origin) {
  Placement p;
  p.target = {origin.x, origin.y, window.frame.width, window.frame.height};
  p.position = true;
  if (auto existing = placements_.find(window.id); existing != placements_.end() && existing->second.size) {
    p.size = true;
    p.target.width = existing->second.target.width;
    p.target.height = existing->second.target.height;
  }
  placements_[window.id] = p;
  send_moveresize(window.id, p.target, Client{}, true, false);
}

void Session::set_size(const platform::Window& window, double width, double height) {
  auto client = read_one(window.id);
  if (!client) return;
  Placement p;
  p.target = {client->frame.x, client->frame.y, width, height};
  p.size = true;
  if (auto existing = placements_.find(window.id); existing != placements_.end() && existing->second.position) {
    p.position = true;
    p.target.x = existing->second.target.x;
    p.target.y = existing->second.target.y;
  }
  placements_[window.id] = p;
  send_moveresize(window.id, p.target, *client, false, true);
}

void Session::confirm_placement(xcb_window_t window) {
  auto found = placements_.find(window);
  if (found == placements_.end()) return;
  auto client = read_one(window);
  if (!client) {
    placements_.erase(found);
    return;
  }
  auto& p = found->second;
  const auto& f = client->frame;
  const bool placed = (!p.position || (near(f.x, p.target.x) && near(f.y, p.target.y))) &&
                      (!p.size || (near(f.width, p.target.width) && near(f.height, p.target.height)));
  if (placed || p.corrected) {
    // Done, or the one retry was spent (size increments may keep a window off by a few
    // pixels; that is the client's choice).
    placements_.erase(found);
    return;
  }
  // One corrective request with the extents as they are now.
  p.corrected = true;
  send_moveresize(window, p.target, *client, p.position, p.size);
}

void Session::minimize(const platform::Window& window) {
  connection_->send_root_message(window.id, connection_->atoms().WM_CHANGE_STATE, kIconicState);
}

void Session::unminimize(const platform::Window& window) { activate_window(window.id); }

void Session::leave_fullscreen(const platform::Window& window) {
  const auto& a = connection_->atoms();
  connection_->send_root_message(window.id, a._NET_WM_STATE, kRemoveState, a._NET_WM_STATE_FULLSCREEN, 0, kSourcePager);
}

void Session::close(const platform::Window& window) {
  connection_->send_root_message(window.id, connection_->atoms()._NET_CLOSE_WINDOW, connection_->last_time(),
                                 kSourcePager);
}

void Session::focus(const platform::Window& window) { activate_window(window.id); }

void Session::activate_window(xcb_window_t window) {
  const auto& snap = snapshot();
  if (const auto* client = snap.find(window)) {
    if (client->desktop && *client->desktop != kAllDesktops && *client->desktop != snap.current_desktop &&
        *client->desktop < snap.desktop_count)
      switch_desktop(*client->desktop);
  }
  connection_->send_root_message(window, connection_->atoms()._NET_ACTIVE_WINDOW, kSourcePager,
                                 connection_->last_time(), 0);
}

std::optional<platform::Point> Session::grab(const platform::Window& window) {
  const auto& snap = snapshot();
  const auto* client = snap.find(window.id);
  if (!client) return std::nullopt;
  carried_ = window.id;
  // The middle of the title bar: where a user would hold the window.
  return platform::Point{client->frame.x + client->frame.width / 2,
                         client->frame.y + std::max<double>(1, client->extents[2] / 2.0)};
}

void Session::release(platform::Point) {
  if (!carried_) return;
  const auto window = *carried_;
  carried_.reset();
  // The window arrived on the desktop now shown; give it the focus it had while held.
  // Its desktop and the current one may have changed by events not read yet.
  // An action, not the event path: both are read now.
  root_stale_ = true;
  if (auto fresh = read_one(window); fresh && desktop_.by_id.count(window)) {
    desktop_.by_id.insert_or_assign(window, std::move(*fresh));
  }
  activate_window(window);
}

void Session::activate(const platform::Application& application) {
  const auto& snap = snapshot();
  const auto& a = connection_->atoms();
  // The top-most listed window of the application.
  for (auto it = snap.stacking.rbegin(); it != snap.stacking.rend(); ++it) {
    const auto* client = snap.find(*it);
    if (client && group_of(*client) == application.pid && qualifies(*client, a)) {
      activate_window(client->id);
      return;
    }
  }
}

void Session::quit(const platform::Application& application) {
  // Our own windows are in no group, so another program's windows that claim our pid
  // can be closed without closing ours.
  for (const auto& group : groups()) {
    if (group.pid != application.pid) continue;
    for (auto id : group.windows) {
      connection_->send_root_message(id, connection_->atoms()._NET_CLOSE_WINDOW, connection_->last_time(),
                                     kSourcePager);
    }
  }
}

}  // namespace tovra_linux::x11
