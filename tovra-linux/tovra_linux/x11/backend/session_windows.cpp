// Applications, windows and icons.
#include <algorithm>

#include "tovra_linux/x11/applications/grouping.h"
#include "tovra_linux/x11/clients/native.h"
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

const DesktopEntry* Session::entry_of(const Client& client) {
  return entries().match(client.application_id, client.instance, client.class_name);
}

const DesktopEntry* Session::entry(const std::string& id) { return entries().find(id); }

std::optional<Client> Session::read_one(xcb_window_t window) {
  auto clients = read_clients(*connection_, std::span<const xcb_window_t>(&window, 1));
  if (clients.empty()) return std::nullopt;
  // The first sweep only: the rest, which events keep current, is the record's.
  if (const auto* known = desktop_.find(window)) clients.front().keep_rest(*known);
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

bool Session::holds(const Client& client, platform::Point point) const {
  const auto& a = connection_->atoms();
  if (!is_visible(desktop_, client, a)) return false;
  if (is_own(client)) return false;  // our own panels and overlays
  if (!is_application_window(client, a) || client.has_state(a._NET_WM_STATE_ABOVE)) return false;
  const auto& f = client.frame;
  if (f.width < kMinWidth || f.height < kMinHeight) return false;
  return point.x >= f.x && point.x < f.x + f.width && point.y >= f.y && point.y < f.y + f.height;
}

std::optional<std::uint32_t> Session::window_at(platform::Point point) {
  const auto& snap = snapshot();
  // A menu or tooltip of another program lies above every managed window: the pointer is
  // on it, not on the window below. Some window managers (icewm) make their own frames
  // override-redirect: a window that lies exactly on a client's frame is that frame.
  auto is_frame = [&snap](const platform::Frame& f) {
    return std::any_of(snap.by_id.begin(), snap.by_id.end(), [&f](const auto& entry) { return entry.second.frame == f; });
  };
  auto skip = [&](xcb_window_t id, const platform::Frame& f) { return own_.contains(id) || is_frame(f); };
  if (unmanaged_.at(point, skip)) return std::nullopt;
  for (auto it = snap.stacking.rbegin(); it != snap.stacking.rend(); ++it) {
    const auto* client = snap.find(*it);
    // A window the window manager will not let us move (a tiled one) is no target: a
    // gesture over it starts nothing.
    if (client && holds(*client, point)) return movable(*client) ? std::optional<std::uint32_t>(client->id) : std::nullopt;
  }
  return std::nullopt;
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
    const auto theme = icon_theme_name(xsettings_.string(kIconThemeSetting));
    if (auto image = theme_icon(e->icon, size, theme)) return png_of(*image);
  }
  // Else the icon the windows carry: _NET_WM_ICON, then the WM_HINTS pixmap.
  auto* c = connection_->get();
  for (auto id : group->windows) {
    // Asked for when the window arrived, else now.
    auto asked = icon_reads_.extract(id);
    auto reply = read_property(c, asked ? std::move(asked.mapped())
                                        : request_property(c, id, connection_->atoms()._NET_WM_ICON));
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
  const auto& snap = snapshot();
  const auto* client = snap.find(window.id);
  if (!client || !qualifies(*client, connection_->atoms())) return false;
  window = to_window(*client, snap);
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
