/*
 * Keeps a map of the root's override-redirect children with their frames and whether they are
 * mapped. The constructor lists the root's children and asks for each one's attributes and
 * geometry, sending every request before reading any reply. From then on on_event keeps the map
 * current from the root's structure events alone. A window enters the map only as an
 * override-redirect child of the root, and leaves it when destroyed, reparented away or configured
 * without the flag.
 */
#include "tovra_linux/x11/clients/unmanaged_windows.h"

#include <vector>

#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {
namespace {

// The top bit of response_type marks an event sent by another client with SendEvent; masking it
// off handles such events like the server's own.
constexpr std::uint8_t kEventTypeMask = 0x7f;

tovra_core::platform::Frame frame_of(std::int16_t x, std::int16_t y, std::uint16_t width, std::uint16_t height,
                                     std::uint16_t border) {
  // Width and height take in the border on both sides: a 200 × 100 window with a border of 1 gives
  // a 202 × 102 frame.
  return {double(x), double(y), double(width + 2 * border), double(height + 2 * border)};
}

}  // namespace

UnmanagedWindows::UnmanagedWindows(Connection& connection) : root_(connection.root()) {
  auto* c = connection.get();
  auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, root_), nullptr));
  if (!tree) return;
  const auto* children = xcb_query_tree_children(tree.get());
  const int count = xcb_query_tree_children_length(tree.get());
  struct Asked {
    xcb_window_t id;
    Pending<xcb_get_window_attributes_cookie_t> attributes;
    Pending<xcb_get_geometry_cookie_t> geometry;
  };
  std::vector<Asked> asked;
  asked.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    asked.push_back({children[i], {c, xcb_get_window_attributes(c, children[i])}, {c, xcb_get_geometry(c, children[i])}});
  }
  for (auto& a : asked) {
    auto attributes = own(xcb_get_window_attributes_reply(c, a.attributes.take(), nullptr));
    auto geometry = own(xcb_get_geometry_reply(c, a.geometry.take(), nullptr));
    // A child destroyed between the tree query and these reads gets no reply and is skipped, as is
    // any managed child.
    if (!attributes || !geometry || !attributes->override_redirect) continue;
    // Any map state other than unmapped counts as mapped, so viewable and unviewable windows
    // alike.
    windows_[a.id] = {frame_of(geometry->x, geometry->y, geometry->width, geometry->height, geometry->border_width),
                      attributes->map_state != XCB_MAP_STATE_UNMAPPED};
  }
  connection.replies_read();
}

void UnmanagedWindows::on_event(const xcb_generic_event_t& event) {
  switch (event.response_type & kEventTypeMask) {
    case XCB_CREATE_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_create_notify_event_t&>(event);
      if (e.parent == root_ && e.override_redirect) {
        // A new window starts unmapped; its MapNotify sets the flag.
        windows_[e.window] = {frame_of(e.x, e.y, e.width, e.height, e.border_width), false};
      }
      return;
    }
    case XCB_MAP_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_map_notify_event_t&>(event);
      // Checking e.event against the root keeps to notices that came through the root's
      // substructure selection.
      if (auto found = windows_.find(e.window); e.event == root_ && found != windows_.end()) found->second.mapped = true;
      return;
    }
    case XCB_UNMAP_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
      if (auto found = windows_.find(e.window); e.event == root_ && found != windows_.end()) found->second.mapped = false;
      return;
    }
    case XCB_CONFIGURE_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
      // A configure of the root itself, or one reported to another window, is not about a child of
      // the root.
      if (e.event != root_ || e.window == root_) return;
      if (!e.override_redirect) {
        windows_.erase(e.window);  // the flag changed: a managed window from now on
      } else if (auto found = windows_.find(e.window); found != windows_.end()) {
        found->second.frame = frame_of(e.x, e.y, e.width, e.height, e.border_width);
      }
      return;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
      if (e.event == root_) windows_.erase(e.window);
      return;
    }
    case XCB_REPARENT_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_reparent_notify_event_t&>(event);
      // Reparenting onto the root does not add the window back; only a CreateNotify does.
      if (e.event == root_ && e.parent != root_) windows_.erase(e.window);
      return;
    }
    default:
      return;
  }
}

}  // namespace tovra_linux::x11
