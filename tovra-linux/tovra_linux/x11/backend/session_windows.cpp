// Applications, windows and icons.
#include <fstream>
#include <iterator>

#include "tovra_linux/x11/applications/grouping.h"
#include "tovra_linux/x11/backend/native.h"
#include "tovra_linux/x11/backend/session.h"
#include "tovra_linux/x11/clients/window_test.h"
#include "tovra_linux/x11/desktops/spaces.h"
#include "tovra_linux/x11/icons/icon_files.h"
#include "tovra_linux/x11/icons/image.h"
#include "tovra_linux/x11/icons/net_wm_icon.h"
#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {
namespace {

const AppGroup* find_group(const std::vector<AppGroup>& groups, std::int32_t pid) {
  for (const auto& g : groups) {
    if (g.pid == pid) return &g;
  }
  return nullptr;
}

std::optional<std::vector<std::uint8_t>> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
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
  if (!client || group_of(*client) != pid || pid == own_pid_) return std::nullopt;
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
bool hit(const Snapshot& snap, const Client& client, const Atoms& a, std::int32_t own_pid, platform::Point point) {
  if (!is_visible(snap, client, a)) return false;
  if (client.pid && *client.pid == own_pid) return false;  // our own panels and overlays
  if (!is_application_window(client, a) || client.has_state(a._NET_WM_STATE_ABOVE)) return false;
  const auto& f = client.frame;
  if (f.width < kMinWidth || f.height < kMinHeight) return false;
  return point.x >= f.x && point.x < f.x + f.width && point.y >= f.y && point.y < f.y + f.height;
}

// Windows under the point read in full per round trip when no snapshot is at hand.
constexpr std::size_t kWindowAtBatch = 4;

}  // namespace

std::optional<std::uint32_t> Session::window_at(platform::Point point) {
  const auto& a = connection_->atoms();
  if (snapshot_) {
    const auto& snap = *snapshot_;
    for (auto it = snap.stacking.rbegin(); it != snap.stacking.rend(); ++it) {
      const auto* client = snap.find(*it);
      if (client && hit(snap, *client, a, own_pid_, point)) return client->id;
    }
    return std::nullopt;
  }
  // No snapshot (an event has just changed the desktop): read only what places each
  // window (origin, size, frame extents) in one sweep, then read in full, from the top
  // down, just the windows whose frame holds the point.
  auto* c = connection_->get();
  auto stacking_cookie = request_property(c, connection_->root(), a._NET_CLIENT_LIST_STACKING);
  auto current_cookie = request_property(c, connection_->root(), a._NET_CURRENT_DESKTOP, 1);
  Snapshot partial;
  partial.stacking = cardinals(read_property(c, stacking_cookie).get());
  partial.current_desktop = cardinal(read_property(c, current_cookie).get()).value_or(0);
  std::vector<xcb_window_t> top_down(partial.stacking.rbegin(), partial.stacking.rend());
  struct Placing {
    xcb_get_geometry_cookie_t geometry;
    xcb_translate_coordinates_cookie_t origin;
    xcb_get_property_cookie_t extents;
  };
  std::vector<Placing> cookies;
  cookies.reserve(top_down.size());
  for (auto w : top_down) {
    cookies.push_back({xcb_get_geometry(c, w), xcb_translate_coordinates(c, w, connection_->root(), 0, 0),
                       request_property(c, w, a._NET_FRAME_EXTENTS, 4)});
  }
  std::vector<xcb_window_t> under;
  for (std::size_t i = 0; i < top_down.size(); ++i) {
    auto geometry = own(xcb_get_geometry_reply(c, cookies[i].geometry, nullptr));
    auto origin = own(xcb_translate_coordinates_reply(c, cookies[i].origin, nullptr));
    auto e = cardinals(read_property(c, cookies[i].extents).get());
    if (!geometry || !origin) continue;
    if (e.size() < 4) e = {0, 0, 0, 0};
    const double x = origin->dst_x - double(e[0]), y = origin->dst_y - double(e[2]);
    const double w = geometry->width + double(e[0]) + e[1], h = geometry->height + double(e[2]) + e[3];
    if (point.x >= x && point.x < x + w && point.y >= y && point.y < y + h) under.push_back(top_down[i]);
  }
  std::optional<std::uint32_t> found;
  for (std::size_t at = 0; at < under.size() && !found; at += kWindowAtBatch) {
    const auto count = std::min(kWindowAtBatch, under.size() - at);
    for (const auto& client : read_clients(*connection_, std::span<const xcb_window_t>(under.data() + at, count))) {
      if (hit(partial, client, a, own_pid_, point)) {
        found = client.id;
        break;
      }
    }
  }
  connection_->replies_read();
  return found;
}

std::optional<platform::Bytes> Session::icon_png(const platform::Application& application, int size) {
  if (size <= 0) return std::nullopt;
  const auto side = static_cast<std::uint32_t>(size);
  const auto& snap = snapshot();
  const auto all = groups();
  const auto* group = find_group(all, application.pid);
  if (!group) return std::nullopt;
  const auto* first = snap.find(group->windows.front());
  // The desktop entry's icon file first: it is what the user sees in menus.
  if (const auto* e = entry_of(*first)) {
    if (auto path = find_icon_file(e->icon, side)) {
      if (auto file = read_file(*path)) {
        if (auto dims = png_size(*file); dims && dims->first == side && dims->second == side) return *file;
        if (auto image = decode_png(*file)) return encode_png(scale_to_square(*image, side));
      }
    }
  }
  // Else the icon the windows carry.
  auto* c = connection_->get();
  for (auto id : group->windows) {
    auto reply = read_property(c, request_property(c, id, connection_->atoms()._NET_WM_ICON));
    connection_->replies_read();
    const auto values = cardinals(reply.get());
    if (auto image = pick_net_wm_icon(values, side)) return encode_png(scale_to_square(*image, side));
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
