// Applications, windows and icons.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tovra_linux/x11/applications/grouping.h"
#include "tovra_linux/x11/backend/native.h"
#include "tovra_linux/x11/backend/session.h"
#include "tovra_linux/x11/clients/window_test.h"
#include "tovra_linux/x11/desktops/spaces.h"
#include "tovra_linux/x11/icons/icon_theme.h"
#include "tovra_linux/x11/icons/net_wm_icon.h"
#include "tovra_linux/x11/icons/square_png.h"
#include "tovra_linux/x11/icons/wm_hints_icon.h"
#include "tovra_linux/x11/icons/xsettings.h"
#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {
namespace {

// The XSETTINGS key under which GTK desktops publish the icon theme.
constexpr const char* kIconThemeSetting = "Net/IconThemeName";

const AppGroup* find_group(const std::vector<AppGroup>& groups, std::int32_t pid) {
  for (const auto& g : groups) {
    if (g.pid == pid) return &g;
  }
  return nullptr;
}

}  // namespace

const DesktopEntries& Session::entries() {
  if (!entries_) entries_ = std::make_unique<DesktopEntries>();
  return *entries_;
}

const DesktopEntry* Session::entry_of(const Client& client) { return entries().match(client.instance, client.class_name); }

const DesktopEntry* Session::entry(const std::string& id) { return entries().find(id); }

std::optional<Client> Session::read_one(xcb_window_t window) {
  auto clients = read_clients(*connection_, std::span<const xcb_window_t>(&window, 1));
  if (clients.empty()) return std::nullopt;
  return std::move(clients.front());
}

platform::Window Session::to_window(const Client& client, const Snapshot& snapshot) {
  const auto& a = connection_->atoms();
  platform::Window w;
  w.title = client.title;
  w.spaces = spaces_of(snapshot, monitors(), client, a);
  w.element = platform::Element(std::make_shared<ClientObject>(client.id));
  w.frame = client.frame;
  w.id = client.id;
  w.pid = group_of(client);
  w.minimized = client.has_state(a._NET_WM_STATE_HIDDEN);
  w.fullscreen = client.has_state(a._NET_WM_STATE_FULLSCREEN);
  return w;
}

std::vector<platform::Application> Session::running_applications() {
  const auto& snap = snapshot();
  std::vector<platform::Application> out;
  for (const auto& group : groups()) {
    const auto* first = snap.find(group.windows.front());
    platform::Application app;
    app.pid = group.pid;
    app.handle = platform::ApplicationHandle(std::make_shared<ApplicationObject>(group.pid));
    if (const auto* e = entry_of(*first)) {
      app.name = e->name;
      app.path = e->path;
      app.bundle_id = e->id;
    } else {
      app.name = !first->class_name.empty() ? first->class_name : !first->instance.empty() ? first->instance : first->title;
    }
    app.active = std::find(group.windows.begin(), group.windows.end(), snap.active) != group.windows.end();
    app.hidden = false;
    out.push_back(std::move(app));
  }
  return out;
}

std::vector<platform::Window> Session::listed_windows(std::int32_t pid) {
  const auto& snap = snapshot();
  const auto all = groups();
  std::vector<platform::Window> out;
  if (const auto* group = find_group(all, pid)) {
    for (auto id : group->windows) {
      const auto* client = snap.find(id);
      if (client && qualifies(*client, connection_->atoms())) out.push_back(to_window(*client, snap));
    }
  }
  return out;
}

std::optional<std::uint32_t> Session::focused_window_of(std::int32_t pid) {
  const auto& snap = snapshot();
  const auto* client = snap.find(snap.active);
  if (!client || group_of(*client) != pid || is_own(*client)) return std::nullopt;
  return client->id;
}

platform::WindowIds Session::window_ids_by_process() {
  const auto& snap = snapshot();
  platform::WindowIds out;
  for (const auto& group : groups()) {
    for (auto id : group.windows) {
      const auto* client = snap.find(id);
      if (client && qualifies(*client, connection_->atoms())) out[group.pid].insert(id);
    }
  }
  return out;
}

namespace {

// True when the client is a window of another application that holds the point.
bool hit(const Snapshot& snap, const Client& client, const Atoms& a, const OwnWindows& own, platform::Point point) {
  if (!is_visible(snap, client, a)) return false;
  if (own.owns(client.id, client.pid)) return false;  // our own panels and overlays
  if (!is_application_window(client, a) || client.has_state(a._NET_WM_STATE_ABOVE)) return false;
  const auto& f = client.frame;
  if (f.width < kMinWidth || f.height < kMinHeight) return false;
  return point.x >= f.x && point.x < f.x + f.width && point.y >= f.y && point.y < f.y + f.height;
}

// Windows under the point read in full per round trip when no snapshot is at hand.
constexpr std::size_t kWindowAtBatch = 4;
// Frames remembered beyond two per client before the memory of frames is started afresh.
constexpr std::size_t kFrameCacheSlack = 64;

// A root coordinate as the protocol carries it: rounded down (a frame holds [x, x + w)),
// clamped to the 16-bit range.
std::int16_t to_coordinate(double value) {
  constexpr double low = std::numeric_limits<std::int16_t>::min(), high = std::numeric_limits<std::int16_t>::max();
  return static_cast<std::int16_t>(std::clamp(std::floor(value), low, high));
}

bool contains(const std::vector<xcb_window_t>& windows, xcb_window_t window) {
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// The requests that place a window: its origin, size and frame extents.
struct Placing {
  xcb_get_geometry_cookie_t geometry;
  xcb_translate_coordinates_cookie_t origin;
  xcb_get_property_cookie_t extents;
};

std::vector<Placing> request_placing(Connection& connection, std::span<const xcb_window_t> windows) {
  auto* c = connection.get();
  std::vector<Placing> cookies;
  cookies.reserve(windows.size());
  for (auto w : windows) {
    cookies.push_back({xcb_get_geometry(c, w), xcb_translate_coordinates(c, w, connection.root(), 0, 0),
                       request_property(c, w, connection.atoms()._NET_FRAME_EXTENTS, 4)});
  }
  return cookies;
}

// The windows (those `cookies` were sent for) whose outer frame holds the point, in the
// same order. Vanished windows are left out.
std::vector<xcb_window_t> read_holding(Connection& connection, std::span<const xcb_window_t> windows,
                                       const std::vector<Placing>& cookies, platform::Point point) {
  auto* c = connection.get();
  std::vector<xcb_window_t> under;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    auto geometry = own(xcb_get_geometry_reply(c, cookies[i].geometry, nullptr));
    auto origin = own(xcb_translate_coordinates_reply(c, cookies[i].origin, nullptr));
    auto e = cardinals(read_property(c, cookies[i].extents).get());
    if (!geometry || !origin) continue;
    if (e.size() < 4) e = {0, 0, 0, 0};
    const double x = origin->dst_x - double(e[0]), y = origin->dst_y - double(e[2]);
    const double w = geometry->width + double(e[0]) + e[1], h = geometry->height + double(e[2]) + e[3];
    if (point.x >= x && point.x < x + w && point.y >= y && point.y < y + h) under.push_back(windows[i]);
  }
  connection.replies_read();
  return under;
}

// The first of `candidates` (top down) that is a window of another application holding
// the point, read in full a few at a time.
std::optional<std::uint32_t> first_hit(Connection& connection, const Snapshot& partial,
                                       const std::vector<xcb_window_t>& candidates, const OwnWindows& own,
                                       platform::Point point) {
  for (std::size_t at = 0; at < candidates.size(); at += kWindowAtBatch) {
    const auto count = std::min(kWindowAtBatch, candidates.size() - at);
    for (const auto& client : read_clients(connection, std::span<const xcb_window_t>(candidates.data() + at, count))) {
      if (hit(partial, client, connection.atoms(), own, point)) return client.id;
    }
  }
  return std::nullopt;
}

// The child of a frame that is in the client list (the last one, the top-most, should
// there be several); NONE when there is none or the frame vanished.
xcb_window_t client_in_frame(Connection& connection, xcb_window_t frame, const std::vector<xcb_window_t>& stacking) {
  auto* c = connection.get();
  auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, frame), nullptr));
  connection.replies_read();
  if (!tree) return XCB_WINDOW_NONE;
  const auto* children = xcb_query_tree_children(tree.get());
  for (int i = xcb_query_tree_children_length(tree.get()) - 1; i >= 0; --i) {
    if (contains(stacking, children[i])) return children[i];
  }
  return XCB_WINDOW_NONE;
}

}  // namespace

std::optional<std::uint32_t> Session::window_at(platform::Point point) {
  const auto& a = connection_->atoms();
  if (snapshot_) {
    const auto& snap = *snapshot_;
    for (auto it = snap.stacking.rbegin(); it != snap.stacking.rend(); ++it) {
      const auto* client = snap.find(*it);
      if (client && hit(snap, *client, a, own_, point)) return client->id;
    }
    return std::nullopt;
  }
  // No snapshot (an event has just changed the desktop). The server knows which
  // top-level window is under the point: ask it along with the stacking order.
  auto* c = connection_->get();
  const auto root = connection_->root();
  auto stacking_cookie = request_property(c, root, a._NET_CLIENT_LIST_STACKING);
  auto current_cookie = request_property(c, root, a._NET_CURRENT_DESKTOP, 1);
  auto top_cookie = xcb_translate_coordinates(c, root, root, to_coordinate(point.x), to_coordinate(point.y));
  Snapshot partial;
  partial.stacking = cardinals(read_property(c, stacking_cookie).get());
  partial.current_desktop = cardinal(read_property(c, current_cookie).get()).value_or(0);
  auto top = own(xcb_translate_coordinates_reply(c, top_cookie, nullptr));
  connection_->replies_read();
  const std::vector<xcb_window_t> top_down(partial.stacking.rbegin(), partial.stacking.rend());
  if (frame_clients_.size() > 2 * top_down.size() + kFrameCacheSlack) frame_clients_.clear();

  // The client in that top-level window: the window itself when the window manager does
  // not reparent, else the client in its frame (remembered from an earlier look, and
  // then confirmed through the client's parent in the same sweep as its properties).
  const xcb_window_t frame = top ? top->child : xcb_window_t{XCB_WINDOW_NONE};
  xcb_window_t client = XCB_WINDOW_NONE;
  bool confirm = false;
  if (frame != XCB_WINDOW_NONE) {
    if (contains(partial.stacking, frame)) {
      client = frame;
    } else if (auto known = frame_clients_.find(frame);
               known != frame_clients_.end() && contains(partial.stacking, known->second)) {
      client = known->second;
      confirm = true;
    } else if ((client = client_in_frame(*connection_, frame, partial.stacking)) != XCB_WINDOW_NONE) {
      frame_clients_[frame] = client;
    }
  }
  // That client answers when it qualifies, unless a client stacked above it also holds
  // the point (the server sees through a shaped or input-transparent frame, the stacking
  // order does not): those come first, as in the walk. The clients above are placed in
  // the same sweep as the client is read, and are usually not under the point.
  std::size_t walk_from = 0;  // the clients from here down may still hold the answer
  if (client != XCB_WINDOW_NONE) {
    const auto at = std::find(top_down.begin(), top_down.end(), client);
    const std::span<const xcb_window_t> above(top_down.data(), std::size_t(at - top_down.begin()));
    const auto placing = request_placing(*connection_, above);
    std::optional<xcb_query_tree_cookie_t> parent_cookie;
    if (confirm) parent_cookie = xcb_query_tree(c, client);
    auto read = read_clients(*connection_, std::span<const xcb_window_t>(&client, 1));
    bool confirmed = true;
    if (parent_cookie) {
      auto tree = own(xcb_query_tree_reply(c, *parent_cookie, nullptr));
      confirmed = tree && tree->parent == frame;
      if (!confirmed) frame_clients_.erase(frame);
    }
    const auto under = read_holding(*connection_, above, placing, point);
    if (confirmed) {
      if (auto found = first_hit(*connection_, partial, under, own_, point)) return found;
      if (!read.empty() && hit(partial, read.front(), a, own_, point)) return client;
      walk_from = std::size_t(at - top_down.begin()) + 1;  // that client and all above it are settled
    }
  }
  // Our own window is on top there, or the top one does not qualify, or nothing the
  // window manager manages is there: walk the rest of the stacking order from the top,
  // reading only what places each window in one sweep, then in full just the windows
  // whose frame holds the point.
  const std::span<const xcb_window_t> rest(top_down.data() + walk_from, top_down.size() - walk_from);
  const auto placing = request_placing(*connection_, rest);
  return first_hit(*connection_, partial, read_holding(*connection_, rest, placing, point), own_, point);
}

std::optional<platform::Bytes> Session::icon_png(const platform::Application& application, int size) {
  if (size <= 0) return std::nullopt;
  const auto side = static_cast<std::uint32_t>(size);
  const auto& snap = snapshot();
  const auto all = groups();
  const auto* group = find_group(all, application.pid);
  if (!group) return std::nullopt;
  const auto* first = snap.find(group->windows.front());
  auto png_of = [&](const QImage& image) -> std::optional<platform::Bytes> {
    auto png = square_png(image, size);
    if (png.empty()) return std::nullopt;
    return png;
  };
  // The desktop entry's icon first, from the user's icon theme: it is what the user sees
  // in menus and task bars.
  if (const auto* e = entry_of(*first); e && !e->icon.empty()) {
    const auto theme = icon_theme_name(read_xsettings_string(*connection_, kIconThemeSetting));
    if (auto image = theme_icon(e->icon, size, theme)) return png_of(*image);
  }
  // Else the icon the windows carry: _NET_WM_ICON, then the WM_HINTS pixmap.
  auto* c = connection_->get();
  for (auto id : group->windows) {
    auto reply = read_property(c, request_property(c, id, connection_->atoms()._NET_WM_ICON));
    connection_->replies_read();
    const auto values = cardinals(reply.get());
    if (auto image = pick_net_wm_icon(values, side)) return png_of(*image);
  }
  for (auto id : group->windows) {
    if (auto image = wm_hints_icon(*connection_, id)) return png_of(*image);
  }
  return std::nullopt;
}

bool Session::refresh(platform::Window& window) {
  if (snapshot_) {
    const auto* client = snapshot_->find(window.id);
    if (!client || !qualifies(*client, connection_->atoms())) return false;
    window = to_window(*client, *snapshot_);
    return true;
  }
  // Right after the window's own change (a drag sends one every few milliseconds): read
  // just this window and the desktop numbers, not the whole desktop.
  auto* c = connection_->get();
  const auto& a = connection_->atoms();
  auto current = request_property(c, connection_->root(), a._NET_CURRENT_DESKTOP, 1);
  auto count = request_property(c, connection_->root(), a._NET_NUMBER_OF_DESKTOPS, 1);
  Snapshot partial;
  partial.current_desktop = cardinal(read_property(c, current).get()).value_or(0);
  partial.desktop_count = std::max<std::uint32_t>(1, cardinal(read_property(c, count).get()).value_or(1));
  auto client = read_one(window.id);
  connection_->replies_read();
  if (!client || !qualifies(*client, a)) return false;
  // A window that is not in the client list any more is gone, whatever it still reads.
  if (!tracked_.count(window.id)) return false;
  window = to_window(*client, partial);
  return true;
}

void Session::refresh_spaces(platform::Window& window) {
  const auto& snap = snapshot();
  if (const auto* client = snap.find(window.id)) {
    window.spaces = spaces_of(snap, monitors(), *client, connection_->atoms());
  } else {
    window.spaces.clear();
  }
}

}  // namespace tovra_linux::x11
