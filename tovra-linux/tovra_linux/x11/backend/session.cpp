#include "tovra_linux/x11/backend/session.h"

#include <xcb/randr.h>

#include <algorithm>
#include <utility>

#include "tovra_core/runtime/diagnostics.h"
#include "tovra_linux/x11/applications/grouping.h"
#include "tovra_linux/x11/clients/window_test.h"
#include "tovra_linux/x11/desktops/spaces.h"
#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {
namespace {
constexpr std::uint8_t kEventTypeMask = 0x7f;
// The bit of an event's type that marks it as sent by a client (SendEvent).
constexpr std::uint8_t kSentEvent = 0x80;
// What we follow on every client: its properties, and its moves, resizes and destruction.
constexpr std::uint32_t kClientEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
}  // namespace

using platform::Change;

Session::Session(std::unique_ptr<Connection> connection, std::int32_t own_pid)
    : connection_(std::move(connection)),
      own_pid_(own_pid),
      own_(*connection_, own_pid),
      unmanaged_(*connection_),
      reads_(*connection_),
      xsettings_(*connection_) {
  listener_ = connection_->add_listener([this](const xcb_generic_event_t& e) { on_event(e); });
  idle_ = connection_->add_idle([this] { on_idle(); });
  read_manager();
  // Learn the clients there are now, without reporting them as new.
  refresh_root(RootRead(*connection_));
  pending_.clear();
  send_owed_rest();
  connection_->sync();  // the window manager's answer and every client's rest are in: take them now
  manager();
  collect();
  pending_.clear();
}

Session::~Session() {
  connection_->remove_listener(listener_);
  connection_->remove_listener(idle_);
}

const Snapshot& Session::snapshot() {
  if (clients_stale_) {
    clients_stale_ = false;
    stale_.clear();
    reads_.clear();
    rest_owed_.clear();  // owed again below, for every client
    // The monitors' and the root's reads go out with the clients' first sweep, in one
    // round trip: the clients known now are read again, then the root's client list adds
    // the new ones and drops the gone.
    if (!monitors_ && !monitors_asked_.held()) monitors_asked_ = ask_monitors(*connection_);
    std::optional<RootRead> root;
    if (root_stale_) root.emplace(*connection_);
    std::vector<xcb_window_t> ids;
    for (const auto& [id, group] : groups_) ids.push_back(id);
    // The first sweep replaces every record; until the second sweep's replies are in, a
    // record keeps the rest it had.
    auto older = std::exchange(desktop_.by_id, {});
    for (auto& client : read_clients(*connection_, ids)) {
      const auto id = client.id;
      if (auto found = older.find(id); found != older.end()) client.keep_rest(found->second);
      desktop_.by_id.emplace(id, std::move(client));
    }
    owe_rest(ids);
    if (root) refresh_root(std::move(*root));
  } else {
    if (root_stale_) refresh_root(RootRead(*connection_));
    const bool polled = reads_.waiting() || !root_reads_.empty();
    collect();
    // Looking for replies outside a drain may have queued events: one more drain takes them.
    if (polled) connection_->replies_read();
  }
  return desktop_;
}

void Session::collect() {
  collect_root();
  const auto& a = connection_->atoms();
  reads_.collect(desktop_.by_id, [this, &a](const Client& client, xcb_atom_t field, bool sweep) {
    const auto window = client.id;
    const auto pid = pid_of(window);
    if (!pid) return;
    const bool strut = field == a._NET_WM_STRUT || field == a._NET_WM_STRUT_PARTIAL;
    if (sweep) {
      // A second sweep changes nothing the model lists: the screens change when a dock's
      // strut came in, and a placement that waited for the rest goes out.
      if (strut && !client.strut.empty()) note(Change::screens_changed());
      if (client.rest_read) follow_placement(window);
      return;
    }
    if (strut) {
      note(Change::screens_changed());
      return;
    }
    note(Change::window_changed(*pid, window));
    if (field == a._NET_WM_STATE || field == a._NET_WM_DESKTOP) note(Change::space_changed());
    if (field == a._NET_WM_STATE || field == a._NET_FRAME_EXTENTS) follow_placement(window);
  });
}

const std::vector<Monitor>& Session::monitors() {
  if (!monitors_) monitors_ = read_monitors(*connection_, monitor_names_, std::move(monitors_asked_));
  return *monitors_;
}

void Session::forget_monitors() {
  monitors_.reset();
  monitors_asked_ = {};  // an answer on its way may predate the change
}

void Session::invalidate() {
  root_stale_ = true;
  clients_stale_ = true;
  forget_monitors();
}

std::optional<std::int32_t> Session::pid_of(xcb_window_t window) const {
  auto found = groups_.find(window);
  if (found == groups_.end()) return std::nullopt;
  return found->second;
}

std::int32_t Session::group_of(const Client& client) {
  if (auto found = groups_.find(client.id); found != groups_.end()) return found->second;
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

std::uint64_t Session::add_observer(Observer observer) {
  const auto id = next_observer_++;
  observers_.emplace(id, std::move(observer));
  return id;
}

void Session::remove_observer(std::uint64_t id) { observers_.erase(id); }

void Session::note(const Change& change) {
  if (std::find(pending_.begin(), pending_.end(), change) == pending_.end()) pending_.push_back(change);
}

void Session::select_client_events(xcb_window_t window) {
  xcb_change_window_attributes(connection_->get(), window, XCB_CW_EVENT_MASK, &kClientEvents);
}

bool Session::any_fullscreen() const {
  const auto& a = connection_->atoms();
  return std::any_of(desktop_.by_id.begin(), desktop_.by_id.end(),
                     [&a](const auto& entry) { return is_fullscreen(entry.second, a); });
}

void Session::refresh_root(RootRead read) {
  // This read is newer than any on its way: theirs are dropped, what they were to report
  // is reported now.
  std::vector<RootNotes> superseded;
  for (auto& pending : root_reads_) superseded.push_back(std::move(pending.notes));
  root_reads_.clear();
  superseded.push_back(std::exchange(root_notes_, {}));
  root_stale_ = root_changed_ = false;
  apply_root(read.take());
  for (const auto& notes : superseded) note_root(notes);
}

void Session::send_root_read() {
  root_changed_ = false;
  root_reads_.push_back({RootRead(*connection_), std::exchange(root_notes_, {})});
}

void Session::collect_root() {
  while (!root_reads_.empty() && root_reads_.front().read.arrived()) {
    auto pending = std::move(root_reads_.front());
    root_reads_.pop_front();
    apply_root(pending.read.take());
    note_root(pending.notes);
  }
}

void Session::note_root(const RootNotes& notes) {
  for (const auto& change : notes.changes) note(change);
  if (notes.stacking && any_fullscreen()) note(Change::space_changed());
}

void Session::apply_root(Snapshot root) {
  root.by_id = std::move(desktop_.by_id);
  desktop_ = std::move(root);
  follow_client_list();
  follow_active();
}

void Session::follow_client_list() {
  const auto& list = desktop_.clients;
  std::set<xcb_window_t> now(list.begin(), list.end());
  std::set<std::int32_t> pids_before;
  for (const auto& [w, group] : groups_) pids_before.insert(group);

  const bool removed = drop_unlisted(now);
  if (desktop_.clients_cut && !cut_reported_) {
    cut_reported_ = true;
    tovra_core::diagnose("the root window's client list holds more than " + std::to_string(kMaxClients) +
                         " windows; only the first " + std::to_string(kMaxClients) + " are read");
  }
  // Ids that are new to the list are asked once whether they are clients at all; the
  // answer "no" holds while the id stays in the list.
  std::vector<xcb_window_t> added;
  std::set<xcb_window_t> not_clients;
  for (auto w : list) {
    if (groups_.count(w)) continue;
    if (rejected_.count(w)) {
      not_clients.insert(w);
    } else {
      added.push_back(w);
    }
  }
  if (added.empty() && !removed) {
    rejected_ = std::move(not_clients);
    return;
  }
  auto candidates = client_windows(*connection_, added);
  not_clients.insert(added.begin(), added.end());
  for (auto w : candidates) not_clients.erase(w);
  rejected_ = std::move(not_clients);
  // Select first, then read: a change between the two is then never missed.
  for (auto w : candidates) select_client_events(w);
  auto clients = read_clients(*connection_, candidates);
  std::vector<xcb_window_t> read;
  for (const auto& client : clients) read.push_back(client.id);
  owe_rest(read);
  // A window that claims our pid from outside every range we know may be one of a
  // connection we opened since: learn our connections again before deciding.
  if (std::any_of(clients.begin(), clients.end(),
                  [this](const Client& c) { return c.pid == own_pid_ && !own_.contains(c.id); })) {
    own_.refresh();
  }
  add_clients(std::move(clients), pids_before);
  std::set<std::int32_t> pids_after;
  std::vector<const Client*> live;
  for (const auto& [w, group] : groups_) {
    pids_after.insert(group);
    if (const auto* client = desktop_.find(w)) live.push_back(client);
  }
  grouper_.retain(live);
  if (pids_before != pids_after) note(Change::apps_changed());
}

bool Session::drop_unlisted(const std::set<xcb_window_t>& listed) {
  bool removed = false;
  for (auto it = groups_.begin(); it != groups_.end();) {
    if (listed.count(it->first)) {
      ++it;
      continue;
    }
    note(Change::window_destroyed(it->second, it->first));
    desktop_.by_id.erase(it->first);
    icon_reads_.erase(it->first);
    placements_.erase(it->first);  // its id may come back for another window
    stale_.erase(stale_.lower_bound({it->first, 0}), stale_.upper_bound({it->first, ~xcb_atom_t{0}}));
    it = groups_.erase(it);
    removed = true;
  }
  return removed;
}

void Session::add_clients(std::vector<Client> clients, std::set<std::int32_t> pids_known) {
  for (auto& client : clients) {
    const auto pid = grouper_.group_of(client);
    const auto id = client.id;
    // A new application: its icon is asked for now, ready when the model wants it.
    if (pids_known.insert(pid).second) {
      icon_reads_.emplace(id, request_property(connection_->get(), id, connection_->atoms()._NET_WM_ICON));
    }
    groups_.emplace(id, pid);
    desktop_.by_id.insert_or_assign(id, std::move(client));
    note(Change::windows_changed(pid));
  }
}

void Session::follow_active() {
  const auto now = desktop_.active;
  if (now == active_) return;
  if (auto pid = pid_of(active_)) note(Change::focus_changed(*pid));
  if (auto pid = pid_of(now)) note(Change::focus_changed(*pid));
  active_ = now;
  note(Change::apps_changed());
}

void Session::on_root_property(xcb_atom_t property) {
  // The root is read again after the batch; what the change means for the model is
  // reported once that read is in (the client list and the active window report their
  // own changes as they are followed).
  const auto& a = connection_->atoms();
  auto report = [this](const Change& change) {
    if (std::find(root_notes_.changes.begin(), root_notes_.changes.end(), change) == root_notes_.changes.end())
      root_notes_.changes.push_back(change);
  };
  if (property == a._NET_CLIENT_LIST || property == a._NET_ACTIVE_WINDOW) {
    root_changed_ = true;
  } else if (property == a._NET_CLIENT_LIST_STACKING) {
    root_changed_ = true;
    root_notes_.stacking = true;
  } else if (property == a._NET_SUPPORTED) {
    read_manager();
  } else if (property == a._NET_CURRENT_DESKTOP || property == a._NET_NUMBER_OF_DESKTOPS ||
             property == a._NET_DESKTOP_NAMES || property == a._NET_DESKTOP_VIEWPORT) {
    root_changed_ = true;
    report(Change::space_changed());
  } else if (property == a._NET_WORKAREA || property == a._NET_SUPPORTING_WM_CHECK) {
    if (property == a._NET_SUPPORTING_WM_CHECK) read_manager();  // another window manager
    root_changed_ = true;
    forget_monitors();
    report(Change::screens_changed());
  }
}

void Session::on_client_property(xcb_window_t window, xcb_atom_t property) {
  const auto& a = connection_->atoms();
  if (!is_followed(property, a)) return;
  // Read after the batch (one request per changed property, whatever number of changes
  // it brought); the model hears of it once the value is in the record (collect).
  stale_.emplace(window, property);
}

void Session::on_event(const xcb_generic_event_t& event) {
  const auto type = event.response_type & kEventTypeMask;
  const auto& ext = connection_->extensions();
  unmanaged_.on_event(event);
  xsettings_.on_event(event);
  if (ext.randr && (type == ext.randr_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == ext.randr_event + XCB_RANDR_NOTIFY)) {
    invalidate();
    note(Change::screens_changed());
    note(Change::space_changed());
    return;
  }
  switch (type) {
    case XCB_PROPERTY_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_property_notify_event_t&>(event);
      if (e.window == connection_->root()) {
        on_root_property(e.atom);
      } else if (pid_of(e.window)) {
        on_client_property(e.window, e.atom);
      }
      return;
    }
    case XCB_CONFIGURE_NOTIFY:
      on_configure(reinterpret_cast<const xcb_configure_notify_event_t&>(event),
                   (event.response_type & kSentEvent) != 0);
      return;
    case XCB_DESTROY_NOTIFY:
      // The client list tells the model; a placement must go at once, since the server
      // may hand the same id to the next window before the list is read again.
      placements_.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
      return;
    default:
      // Mapping and unmapping show in WM_STATE, destruction in the client list.
      return;
  }
}

void Session::on_configure(const xcb_configure_notify_event_t& e, bool sent) {
  if (e.window == connection_->root()) {
    // The server says no more than this when RandR monitors are added, removed or
    // replaced. Space ids are made from the monitors, so the Spaces (and every
    // window's Spaces) change with them.
    root_changed_ = true;
    forget_monitors();
    note(Change::screens_changed());
    note(Change::space_changed());
    return;
  }
  // A child of the root seen through the root (a frame, or a client of a window
  // manager that does not reparent, which reports its own moves as well).
  if (e.event == connection_->root()) return;
  auto pid = pid_of(e.window);
  if (!pid) return;
  auto client = desktop_.by_id.find(e.window);
  // The window manager's own report of a move (ICCCM) is in root coordinates, "adjusted
  // for the border width the client requested": openbox gives the corner outside that
  // border, i3 and icewm the client's own corner. Only without such a border do the two
  // agree; then the place is what the event says, else it is read.
  if (client != desktop_.by_id.end() && sent && e.border_width == 0) {
    client->second.area = {double(e.x), double(e.y), double(e.width), double(e.height)};
    client->second.settle();
    stale_.erase({e.window, kPlace});
    reads_.forget(e.window, kPlace);
    note(Change::window_changed(*pid, e.window));
  } else {
    // The server's report, relative to the parent (the window manager's frame): the
    // place on the root is read after the batch.
    if (client != desktop_.by_id.end() && !sent) client->second.border = e.border_width;
    stale_.emplace(e.window, kPlace);
  }
  confirm_placement(e);
}

void Session::owe_rest(std::span<const xcb_window_t> windows) {
  rest_owed_.insert(rest_owed_.end(), windows.begin(), windows.end());
  connection_->replies_read();  // a turn to send it in
}

void Session::send_owed_rest() {
  if (rest_owed_.empty()) return;
  reads_.send_rest(rest_owed_);
  rest_owed_.clear();
}

void Session::on_idle() {
  manager();  // the window manager's answer, once it is in
  // What has arrived first, then the new reads: a read just sent has no reply yet, and
  // looking for one would only cost a read of the socket.
  collect();
  send_owed_rest();
  if (root_changed_) send_root_read();
  if (!stale_.empty()) {
    reads_.send(stale_);
    stale_.clear();
  }
  if (pending_.empty()) return;
  const auto changes = std::move(pending_);
  pending_.clear();
  auto observers = observers_;
  for (auto& [id, observer] : observers) {
    if (observers_.count(id)) observer(changes);
  }
}

}  // namespace tovra_linux::x11
