#include "tovra_linux/x11/backend/session.h"

#include <xcb/randr.h>

#include <algorithm>

#include "tovra_linux/x11/applications/grouping.h"
#include "tovra_linux/x11/clients/window_test.h"
#include "tovra_linux/x11/desktops/spaces.h"
#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {
namespace {
constexpr std::uint8_t kEventTypeMask = 0x7f;
// What we follow on every client: its properties, and its moves, resizes and destruction.
constexpr std::uint32_t kClientEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
}  // namespace

Session::Session(std::unique_ptr<Connection> connection, std::int32_t own_pid)
    : connection_(std::move(connection)), own_pid_(own_pid), own_(*connection_, own_pid) {
  listener_ = connection_->add_listener([this](const xcb_generic_event_t& e) { on_event(e); });
  idle_ = connection_->add_idle([this] { on_idle(); });
  // Learn the clients there are now, without reporting them as new.
  follow_client_list();
  const auto& a = connection_->atoms();
  auto* c = connection_->get();
  active_ = cardinal(read_property(c, request_property(c, connection_->root(), a._NET_ACTIVE_WINDOW, 1)).get())
                .value_or(XCB_WINDOW_NONE);
  pending_ = {};
  connection_->replies_read();
}

Session::~Session() {
  connection_->remove_listener(listener_);
  connection_->remove_listener(idle_);
}

const Snapshot& Session::snapshot() {
  if (!snapshot_) {
    snapshot_ = take_snapshot(*connection_);
    // Clients the event stream has not brought yet: follow them from now on, so that no
    // change to a window the model has read goes unseen.
    bool selected = false;
    for (const auto& [id, client] : snapshot_->by_id) {
      if (tracked_.count(id)) continue;
      select_client_events(id);
      selected = true;
      const auto pid = grouper_.group_of(client);
      tracked_.emplace(id, Tracked{client, pid});
      pending_.added.emplace_back(id, pid);
    }
    if (selected) xcb_flush(connection_->get());
    const auto& a = connection_->atoms();
    any_fullscreen_ = std::any_of(snapshot_->by_id.begin(), snapshot_->by_id.end(),
                                  [&a](const auto& entry) { return is_fullscreen(entry.second, a); });
  }
  return *snapshot_;
}

const std::vector<Monitor>& Session::monitors() {
  if (!monitors_) monitors_ = read_monitors(*connection_);
  return *monitors_;
}

void Session::invalidate() {
  snapshot_.reset();
  monitors_.reset();
}

std::optional<std::int32_t> Session::pid_of(xcb_window_t window) const {
  auto found = tracked_.find(window);
  if (found == tracked_.end()) return std::nullopt;
  return found->second.group;
}

std::int32_t Session::group_of(const Client& client) {
  if (auto found = tracked_.find(client.id); found != tracked_.end()) return found->second.group;
  return grouper_.group_of(client);
}

std::vector<AppGroup> Session::groups() {
  const auto& snap = snapshot();
  std::vector<AppGroup> out;
  std::map<std::int32_t, std::size_t> index;
  const auto& a = connection_->atoms();
  for (auto id : snap.clients) {
    const auto* client = snap.find(id);
    if (!client || is_own(*client)) continue;
    if (!is_application_window(*client, a) || client->has_state(a._NET_WM_STATE_SKIP_TASKBAR)) continue;
    const auto pid = group_of(*client);
    auto [it, added] = index.emplace(pid, out.size());
    if (added) out.push_back({pid, {}});
    out[it->second].windows.push_back(id);
  }
  return out;
}

std::uint64_t Session::add_observer(std::function<void(const Notice&)> observer) {
  const auto id = next_observer_++;
  observers_.emplace(id, std::move(observer));
  return id;
}

void Session::remove_observer(std::uint64_t id) { observers_.erase(id); }

void Session::select_client_events(xcb_window_t window) {
  xcb_change_window_attributes(connection_->get(), window, XCB_CW_EVENT_MASK, &kClientEvents);
}

void Session::follow_client_list() {
  client_list_dirty_ = false;
  auto* c = connection_->get();
  const auto& a = connection_->atoms();
  auto list = cardinals(read_property(c, request_property(c, connection_->root(), a._NET_CLIENT_LIST)).get());
  std::set<xcb_window_t> now(list.begin(), list.end());
  std::set<std::int32_t> pids_before;
  for (const auto& [w, t] : tracked_) pids_before.insert(t.group);

  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (now.count(it->first)) {
      ++it;
      continue;
    }
    pending_.removed.emplace_back(it->first, it->second.group);
    it = tracked_.erase(it);
  }
  std::vector<xcb_window_t> added;
  for (auto w : list) {
    if (!tracked_.count(w)) added.push_back(w);
  }
  // Select first, then read: a change between the two is then never missed.
  for (auto w : added) select_client_events(w);
  auto clients = read_clients(*connection_, added);
  // A window that claims our pid from outside every range we know may be one of a
  // connection we opened since: learn our connections again before deciding.
  if (std::any_of(clients.begin(), clients.end(),
                  [this](const Client& c) { return c.pid == own_pid_ && !own_.contains(c.id); })) {
    own_.refresh();
  }
  for (auto& client : clients) {
    const auto pid = grouper_.group_of(client);
    const auto id = client.id;
    tracked_.emplace(id, Tracked{std::move(client), pid});
    pending_.added.emplace_back(id, pid);
    if (!tracked_.at(id).client.strut.empty()) pending_.screens = true;  // a dock arrived
  }
  std::set<std::int32_t> pids_after;
  std::vector<const Client*> live;
  for (const auto& [w, t] : tracked_) {
    pids_after.insert(t.group);
    live.push_back(&t.client);
  }
  grouper_.retain(live);
  if (pids_before != pids_after) pending_.apps = true;
  if (!added.empty() || !pending_.removed.empty()) snapshot_.reset();
  connection_->replies_read();
}

void Session::on_event(const xcb_generic_event_t& event) {
  const auto& a = connection_->atoms();
  const auto type = event.response_type & kEventTypeMask;
  const auto& ext = connection_->extensions();
  if (ext.randr && (type == ext.randr_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == ext.randr_event + XCB_RANDR_NOTIFY)) {
    invalidate();
    pending_.screens = true;
    pending_.spaces = true;
    return;
  }
  switch (type) {
    case XCB_PROPERTY_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
      if (e.window == connection_->root()) {
        if (e.atom == a._NET_CLIENT_LIST) {
          client_list_dirty_ = true;
          snapshot_.reset();
        } else if (e.atom == a._NET_CLIENT_LIST_STACKING) {
          snapshot_.reset();
          if (any_fullscreen_) pending_.spaces = true;
        } else if (e.atom == a._NET_ACTIVE_WINDOW) {
          active_dirty_ = true;
          snapshot_.reset();
        } else if (e.atom == a._NET_CURRENT_DESKTOP || e.atom == a._NET_NUMBER_OF_DESKTOPS ||
                   e.atom == a._NET_DESKTOP_NAMES || e.atom == a._NET_DESKTOP_VIEWPORT) {
          snapshot_.reset();
          pending_.spaces = true;
        } else if (e.atom == a._NET_WORKAREA || e.atom == a._NET_SUPPORTING_WM_CHECK) {
          invalidate();
          pending_.screens = true;
        }
        return;
      }
      auto pid = pid_of(e.window);
      if (!pid) return;
      if (e.atom == a._NET_WM_NAME || e.atom == XCB_ATOM_WM_NAME || e.atom == a.WM_STATE ||
          e.atom == a._NET_WM_WINDOW_TYPE) {
        snapshot_.reset();
        pending_.changed.emplace(e.window, *pid);
      } else if (e.atom == a._NET_FRAME_EXTENTS) {
        snapshot_.reset();
        pending_.changed.emplace(e.window, *pid);
        if (placements_.count(e.window)) confirm_placement(e.window);
      } else if (e.atom == a._NET_WM_STATE || e.atom == a._NET_WM_DESKTOP) {
        snapshot_.reset();
        pending_.changed.emplace(e.window, *pid);
        pending_.spaces = true;
      } else if (e.atom == a._NET_WM_STRUT || e.atom == a._NET_WM_STRUT_PARTIAL) {
        snapshot_.reset();
        pending_.screens = true;
      }
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      if (e.window == connection_->root()) {
        // The server says no more than this when RandR monitors are added, removed or
        // replaced. Space ids are made from the monitors, so the Spaces (and every
        // window's Spaces) change with them.
        invalidate();
        pending_.screens = true;
        pending_.spaces = true;
        return;
      }
      auto pid = pid_of(e.window);
      if (!pid) return;
      snapshot_.reset();
      pending_.changed.emplace(e.window, *pid);
      if (placements_.count(e.window)) confirm_placement(e.window);
      return;
    }
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_DESTROY_NOTIFY:
      snapshot_.reset();
      return;
    default:
      return;
  }
}

void Session::on_idle() {
  if (client_list_dirty_) follow_client_list();
  if (active_dirty_) {
    active_dirty_ = false;
    auto* c = connection_->get();
    const auto& a = connection_->atoms();
    const auto now = cardinal(read_property(c, request_property(c, connection_->root(), a._NET_ACTIVE_WINDOW, 1)).get())
                         .value_or(XCB_WINDOW_NONE);
    connection_->replies_read();
    if (now != active_) {
      if (auto pid = pid_of(active_)) pending_.focus.insert(*pid);
      if (auto pid = pid_of(now)) pending_.focus.insert(*pid);
      active_ = now;
      pending_.apps = true;
    }
  }
  if (pending_.empty()) return;
  Notice notice = std::move(pending_);
  pending_ = {};
  auto observers = observers_;
  for (auto& [id, observer] : observers) {
    if (observers_.count(id)) observer(notice);
  }
}

}  // namespace tovra_linux::x11
