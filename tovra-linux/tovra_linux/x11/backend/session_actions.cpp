// Window and application operations, sent as the EWMH messages a pager sends.
#include <xcb/xcbext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tovra_linux/x11/applications/grouping.h"
#include "tovra_linux/x11/backend/session.h"
#include "tovra_linux/x11/connection/arrived.h"
#include "tovra_linux/x11/clients/window_test.h"

namespace tovra_linux::x11 {
namespace {

// Source indication of a pager or similar tool.
constexpr std::uint32_t kSourcePager = 2;
constexpr std::uint32_t kRemoveState = 0;
// How far off a reported frame may be and still count as placed (rounding).
constexpr double kTolerance = 0.5;
constexpr std::uint8_t kSyntheticBit = 0x80;

std::int32_t coordinate(double v) { return static_cast<std::int32_t>(std::lround(v)); }

bool near(double a, double b) { return std::abs(a - b) <= kTolerance; }

// The client area a frame leaves inside the extents (left, right, top, bottom).
platform::Frame inside(const platform::Frame& frame, const std::array<std::uint32_t, 4>& e) {
  return {frame.x + e[0], frame.y + e[2], std::max(1.0, frame.width - e[0] - e[1]),
          std::max(1.0, frame.height - e[2] - e[3])};
}

}  // namespace

void Session::read_manager() {
  auto* c = connection_->get();
  const auto& a = connection_->atoms();
  manager_.supported = request_property(c, connection_->root(), a._NET_SUPPORTED, 1024);
  manager_.i3 = request_property(c, connection_->root(), a.I3_SOCKET_PATH, 1);
  manager_.check = request_property(c, connection_->root(), a._NET_SUPPORTING_WM_CHECK, 1);
  manager_.name = {};  // a name asked of the manager before this one
  xcb_flush(c);
}

const Session::Manager& Session::manager() {
  auto* c = connection_->get();
  const auto& a = connection_->atoms();
  if (manager_.supported.held() && manager_.i3.held() && manager_.check.held()) {
    auto supported = arrived<xcb_get_property_reply_t>(c, manager_.supported);
    if (!supported) return manager_;  // the previous answer until the new one is in
    auto i3 = read_property(c, std::move(manager_.i3));  // sent before, so in as well
    auto check = read_property(c, std::move(manager_.check));
    const auto atoms = cardinals(supported->get());
    auto has = [&](xcb_atom_t atom) { return std::find(atoms.begin(), atoms.end(), atom) != atoms.end(); };
    manager_.allowed_actions = has(a._NET_WM_ALLOWED_ACTIONS);
    manager_.tiles = i3 && i3->type != XCB_ATOM_NONE;
    // The manager names itself on its check window (EWMH): asked for now, taken by a
    // later call.
    if (const auto check_window = cardinal(check.get()).value_or(XCB_WINDOW_NONE)) {
      manager_.name = request_property(c, check_window, a._NET_WM_NAME, 64);
    } else {
      manager_.awesome = false;
      awesome_.reset();
    }
    connection_->replies_read();
  }
  if (manager_.name.held()) {
    auto name = arrived<xcb_get_property_reply_t>(c, manager_.name);
    if (!name) return manager_;
    manager_.awesome = text(name->get(), a.UTF8_STRING) == std::optional<std::string>("awesome");
    // The session bus is joined now, so that a gesture finds it ready.
    if (manager_.awesome && !awesome_) awesome_ = std::make_unique<AwesomeRemote>(connection_->loop());
    if (!manager_.awesome) awesome_.reset();
    connection_->replies_read();
  }
  return manager_;
}

bool Session::movable(const Client& client) {
  // Before its second sweep is in, a client is taken as neither marked tiled nor floating
  // and as allowing every action: movable, except under a manager that tiles every
  // window it is not told floats (i3). A placement of it waits for the sweep (place).
  const auto& m = manager();
  const auto& a = connection_->atoms();
  if (client.tiling || (m.tiles && !client.floating)) return false;
  // A maximized window is movable once its maximized state is off, whatever the window
  // manager allows while it is maximized.
  const bool maximized = client.has_state(a._NET_WM_STATE_MAXIMIZED_VERT) || client.has_state(a._NET_WM_STATE_MAXIMIZED_HORZ);
  return maximized || !m.allowed_actions || client.allowed.empty() || client.allows(a._NET_WM_ACTION_MOVE);
}

platform::Frame Session::placed_frame(const platform::Window& window) const {
  if (auto p = placements_.find(window.id); p != placements_.end()) return p->second.target;
  if (const auto* client = desktop_.find(window.id)) return client->frame;
  return window.frame;
}

void Session::set_position(const platform::Window& window, platform::Point origin) {
  auto frame = placed_frame(window);
  frame.x = origin.x;
  frame.y = origin.y;
  place(window.id, frame);
}

void Session::set_size(const platform::Window& window, double width, double height) {
  auto frame = placed_frame(window);
  frame.width = width;
  frame.height = height;
  place(window.id, frame);
}

bool Session::maximized(const Client& client) const {
  const auto& a = connection_->atoms();
  return client.has_state(a._NET_WM_STATE_MAXIMIZED_VERT) || client.has_state(a._NET_WM_STATE_MAXIMIZED_HORZ);
}

bool Session::settling(xcb_window_t window) const {
  const auto& a = connection_->atoms();
  for (const auto field : {a._NET_WM_STATE, a._NET_FRAME_EXTENTS}) {
    if (stale_.count({window, field}) || reads_.pending(window, field)) return true;
  }
  return false;
}

void Session::place(xcb_window_t window, const platform::Frame& target) {
  auto& p = placements_[window];
  p.target = target;
  const auto* client = desktop_.find(window);
  const bool is_maximized = client && maximized(*client);
  if (is_maximized && !p.awaiting_state) p.unmaximized = false;  // maximized again since an earlier gesture
  if (is_maximized && !p.unmaximized) {
    // As a window manager's own drag does: the window leaves its maximized state, then
    // goes where it is put.
    unmaximize(window);
    p.unmaximized = true;
    // The geometry follows once the record shows the state gone (follow_placement): a
    // manager that restores the window's old geometry on its own time (KWin) would
    // otherwise undo it, and the decorations it gets back change the size inside them.
    p.awaiting_state = true;
    ++p.requests;
  }
  if (p.awaiting_state && !is_maximized && !settling(window)) p.awaiting_state = false;  // left it meanwhile
  // The geometry depends on the client's gravity, read in its second sweep: a client
  // placed before that is in is placed once it is (follow_placement).
  if (!p.awaiting_state && (!client || client->rest_read)) send_placement(window, target);
}

void Session::unmaximize(xcb_window_t window) {
  const auto& a = connection_->atoms();
  connection_->send_root_message(window, a._NET_WM_STATE, kRemoveState, a._NET_WM_STATE_MAXIMIZED_VERT,
                                 a._NET_WM_STATE_MAXIMIZED_HORZ, kSourcePager);
  // awesome acts on no removal of these states; its own remote takes them off there
  // (awesome_remote.h). Either way the new state shows in the window's _NET_WM_STATE.
  if (manager().awesome) awesome_->unmaximize(window);
}

void Session::follow_placement(xcb_window_t window) {
  auto found = placements_.find(window);
  if (found == placements_.end() || settling(window)) return;
  auto& p = found->second;
  const auto* client = desktop_.find(window);
  if (!client || !client->rest_read) return;
  if (p.awaiting_state) {
    // Any change of the state (another one, such as focus, set before the manager took
    // our message) reads the state; the wait ends when the maximized state is gone.
    if (maximized(*client)) return;
    p.awaiting_state = false;
  } else if (maximized(*client)) {
    placements_.erase(found);  // maximized again since: the user's choice
    return;
  }
  // The geometry goes out again whenever the decorations around it changed since it was
  // sent (a window leaving its maximized state gets its borders back, in whatever order
  // the manager reports that and the state): the size inside them is the one to ask.
  if (!p.sent_extents || *p.sent_extents != client->extents) {
    send_placement(window, p.target);
  } else if (p.answers >= p.requests && !p.unmaximized) {
    placements_.erase(found);
  }
}

void Session::send_placement(xcb_window_t window, const platform::Frame& target) {
  const auto* client = desktop_.find(window);
  const auto extents = client ? client->extents : std::array<std::uint32_t, 4>{};
  const auto area = inside(target, extents);
  const auto width = static_cast<std::uint32_t>(coordinate(area.width));
  const auto height = static_cast<std::uint32_t>(coordinate(area.height));
  auto& p = placements_[window];
  ++p.requests;
  p.sent_extents = extents;
  // A ConfigureRequest on the client, the request every window manager carries out for
  // a window it lets move (herbstluftwm announces _NET_MOVERESIZE_WINDOW and ignores it,
  // awesome has none), with the whole geometry every time: a manager then never fills in
  // a missing value from a size it keeps for itself. The manager reads the position by
  // the window's gravity (ICCCM): the frame's top-left corner for the usual north-west
  // gravity, the client's own place for static gravity (Qt's windows) and where the
  // manager announces no frame extents (i3, which places the client where it is asked).
  // A window's position is the outer corner of its own border (i3 keeps xterm's).
  const bool at_client = client && (client->gravity == kStaticGravity || !client->extents_announced);
  const double border = at_client ? client->border : 0;
  const std::int32_t x = coordinate(at_client ? area.x - border : target.x);
  const std::int32_t y = coordinate(at_client ? area.y - border : target.y);
  const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), width, height};
  xcb_configure_window(connection_->get(), window,
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  // Written out by the connection's next turn, together with the hold's other requests:
  // one write per turn, where a write per request would fill the socket of a server that
  // stops reading us (another client's grab) and block the hold.
  connection_->replies_read();
}

void Session::confirm_placement(const xcb_configure_notify_event_t& event) {
  auto found = placements_.find(event.window);
  if (found == placements_.end()) return;
  auto& p = found->second;
  const auto* client = desktop_.find(event.window);
  const auto extents = client ? client->extents : std::array<std::uint32_t, 4>{};
  const auto want = inside(p.target, extents);
  // The size is the client's in every ConfigureNotify; the position is on the root only
  // in the window manager's synthetic one (a real one is relative to the frame), at the
  // client's corner or outside the border it asked for, depending on the manager.
  bool placed = near(event.width, want.width) && near(event.height, want.height);
  const auto at = [&event](double reported, double wanted) {
    return near(reported, wanted) || near(reported + event.border_width, wanted);
  };
  if (event.response_type & kSyntheticBit) placed = placed && at(event.x, want.x) && at(event.y, want.y);
  // Done when it is there, or when the window manager has answered every request (a
  // window that keeps to size increments lands a few pixels short: the client's choice),
  // unless the state or decorations it was sent for are still changing. A window that
  // left its maximized state gets its decorations back, and the manager may move the
  // client inside its frame for them before it announces their extents, even after the
  // window is in place (openbox): each real notify (relative to the frame) then reads the
  // extents again, and the placement stays, to go again with them, until the window is
  // put somewhere else.
  ++p.answers;
  if (p.unmaximized && !(event.response_type & kSyntheticBit)) stale_.emplace(event.window, connection_->atoms()._NET_FRAME_EXTENTS);
  if (!(placed || p.answers >= p.requests) || p.awaiting_state || settling(event.window)) return;
  if (!placed || !p.unmaximized) placements_.erase(found);
}

void Session::minimize(const platform::Window& window) {
  connection_->send_root_message(window.id, connection_->atoms().WM_CHANGE_STATE, kIconicState);
}

void Session::unminimize(const platform::Window& window) {
  snapshot();
  activate_window(window.id);
}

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
  // From the records as they are: focusing is part of a hold and must not wait.
  const auto& snap = desktop_;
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
