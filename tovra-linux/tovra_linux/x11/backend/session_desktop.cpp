// Screens, the pointer and Spaces.
#include <algorithm>

#include "tovra_linux/x11/backend/session.h"
#include "tovra_linux/x11/connection/reply.h"
#include "tovra_linux/x11/desktops/spaces.h"
#include "tovra_linux/x11/properties/properties.h"
#include "tovra_linux/x11/screens/struts.h"

namespace tovra_linux::x11 {
namespace {

// Returns the index of the first monitor whose name matches exactly, so a duplicated name always
// resolves to the earlier one; no match gives nullopt.
std::optional<std::size_t> monitor_named(const std::vector<Monitor>& monitors, const std::string& name) {
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    if (monitors[i].name == name) return i;
  }
  return std::nullopt;
}

}  // namespace

// Each monitor's visible frame is its frame minus the client struts, then clipped further to the
// current desktop's work area when the root advertises one.
std::vector<platform::Screen> Session::screens() {
  const auto& snap = snapshot();
  const auto* root = connection_->screen();
  std::vector<Strut> struts;
  for (const auto& [id, client] : snap.by_id) {
    if (auto s = strut_from(client.strut, root->width_in_pixels, root->height_in_pixels)) struts.push_back(*s);
  }
  // The window manager's own panels (jwm's tray, icewm's task bar) are no clients, so
  // their struts show only in the work area of the current desktop: a monitor's visible
  // frame stays inside it too.
  auto* c = connection_->get();
  // Read synchronously: the request goes out and its reply is awaited here, four cardinals (x, y,
  // width, height) per desktop.
  const auto area = cardinals(
      read_property(c, request_property(c, connection_->root(), connection_->atoms()._NET_WORKAREA, 4 * kMaxDesktops))
          .get());
  connection_->replies_read();
  std::optional<platform::Frame> work;
  // Current desktop 2 takes entries 8 to 11; a property shorter than that leaves no work area, and
  // the strut-based frame stands alone.
  if (const auto at = 4 * std::size_t(snap.current_desktop); area.size() >= at + 4)
    work = platform::Frame{double(area[at]), double(area[at + 1]), double(area[at + 2]), double(area[at + 3])};
  std::vector<platform::Screen> out;
  for (const auto& m : monitors()) {
    auto visible = usable_frame(m.frame, struts, root->width_in_pixels, root->height_in_pixels);
    if (work) {
      const double left = std::max(visible.x, work->x), top = std::max(visible.y, work->y);
      const double right = std::min(visible.x + visible.width, work->x + work->width);
      const double bottom = std::min(visible.y + visible.height, work->y + work->height);
      // An empty overlap (work area off this monitor) keeps the strut-based frame rather than a
      // zero-sized one.
      if (right > left && bottom > top) visible = {left, top, right - left, bottom - top};
    }
    out.push_back({m.id, m.frame, visible, m.primary, m.name, 1.0});
  }
  return out;
}

std::optional<platform::Point> Session::pointer_location() {
  auto* c = connection_->get();
  // A missing reply, or a pointer on another screen, yields nullopt instead of coordinates.
  auto reply = own(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_->root()), nullptr));
  connection_->replies_read();
  if (!reply || !reply->same_screen) return std::nullopt;
  return platform::Point{double(reply->root_x), double(reply->root_y)};
}

std::vector<platform::Space> Session::spaces() {
  const auto& snap = snapshot();
  return list_spaces(snap, monitors(), connection_->atoms());
}

std::uint64_t Session::current_space(const std::string& display) {
  const auto& snap = snapshot();
  const auto& mons = monitors();
  auto m = monitor_named(mons, display);
  // An unknown display name reports space 0.
  if (!m) return 0;
  return showing_space(snap, mons, *m, connection_->atoms());
}

bool Session::is_current(const platform::Space& space) { return current_space(space.display) == space.id; }

// True only when the space is still among those currently listed.
bool Session::enable_shortcut(const platform::Space& space) {
  for (const auto& s : spaces()) {
    if (s.id == space.id) return true;
  }
  return false;
}

bool Session::press_shortcut(const platform::Space& space) {
  const auto& snap = snapshot();
  if (auto desktop = desktop_of_space(space.id)) {
    // A desktop beyond the current count cannot be switched to, so the shortcut fails.
    if (*desktop >= snap.desktop_count) return false;
    if (carried_) {
      // Carrying a window: put it on the target desktop before the switch shows it.
      connection_->send_root_message(*carried_, connection_->atoms()._NET_WM_DESKTOP, *desktop, 2);
    }
    switch_desktop(*desktop);
    return true;
  }
  // A full-screen Space: showing it means bringing its window forward.
  const xcb_window_t window = static_cast<xcb_window_t>(space.id & 0xFFFFFFFFu);
  if (!snap.find(window)) return false;
  activate_window(window);
  return true;
}

void Session::switch_desktop(std::uint32_t desktop) {
  // The current desktop is asked of the window manager through a root message stamped with the
  // connection's last time.
  connection_->send_root_message(connection_->root(), connection_->atoms()._NET_CURRENT_DESKTOP, desktop,
                                 connection_->last_time());
}

}  // namespace tovra_linux::x11
