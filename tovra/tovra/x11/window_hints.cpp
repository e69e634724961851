#include "tovra/x11/window_hints.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace tovra::x11 {

namespace {

// Client messages to the root window go with these masks (EWMH).
constexpr uint32_t root_message_mask =
    XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
// The source indication of a pager or other tool that acts for the user.
constexpr uint32_t source_indication_tool = 2;
constexpr uint32_t net_wm_state_add = 1;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

xcb_connection_t* connection() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

xcb_window_t root_of(xcb_connection_t* c) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  return xcb_setup_roots_iterator(setup).data->root;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  const auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::char_traits<char>::length(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(c, cookie, nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The native window id, or 0 when the window has no native window yet.
xcb_window_t native_of(QWindow* window) {
  if (!window || !window->handle()) return 0;
  return static_cast<xcb_window_t>(window->winId());
}

bool mapped(xcb_connection_t* c, xcb_window_t w) {
  std::unique_ptr<xcb_get_window_attributes_reply_t, FreeDeleter> reply(
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
  return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
}

void send_to_root(xcb_connection_t* c, xcb_window_t w, xcb_atom_t type, std::array<uint32_t, 5> data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = w;
  event.type = type;
  for (std::size_t i = 0; i < data.size(); ++i) event.data.data32[i] = data[i];
  xcb_send_event(c, 0, root_of(c), root_message_mask, reinterpret_cast<const char*>(&event));
}

// Appends atoms to the window's _NET_WM_STATE list, keeping what is there.
void add_states(xcb_connection_t* c, xcb_window_t w, const std::vector<xcb_atom_t>& states) {
  const xcb_atom_t net_wm_state = atom(c, "_NET_WM_STATE");
  std::vector<xcb_atom_t> list;
  std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(
      xcb_get_property_reply(c, xcb_get_property(c, 0, w, net_wm_state, XCB_ATOM_ATOM, 0, 64), nullptr));
  if (reply && reply->format == 32) {
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    list.assign(values, values + xcb_get_property_value_length(reply.get()) / 4);
  }
  for (xcb_atom_t state : states) {
    if (state != XCB_ATOM_NONE && std::find(list.begin(), list.end(), state) == list.end()) list.push_back(state);
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, net_wm_state, XCB_ATOM_ATOM, 32,
                      static_cast<uint32_t>(list.size()), list.data());
}

}  // namespace

bool available() { return connection() != nullptr; }

bool set_on_every_desktop(QWindow* window) {
  xcb_connection_t* c = connection();
  const xcb_window_t w = native_of(window);
  if (!c || !w) return false;
  const xcb_atom_t desktop = atom(c, "_NET_WM_DESKTOP");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, desktop, XCB_ATOM_CARDINAL, 32, 1, &all_desktops);
  if (mapped(c, w)) {
    send_to_root(c, w, desktop, {all_desktops, source_indication_tool, 0, 0, 0});
    send_to_root(c, w, atom(c, "_NET_WM_STATE"),
                 {net_wm_state_add, atom(c, "_NET_WM_STATE_STICKY"), 0, source_indication_tool, 0});
  } else {
    add_states(c, w, {atom(c, "_NET_WM_STATE_STICKY")});
  }
  xcb_flush(c);
  return true;
}

bool skip_taskbar_and_pager(QWindow* window) {
  xcb_connection_t* c = connection();
  const xcb_window_t w = native_of(window);
  if (!c || !w) return false;
  const xcb_atom_t taskbar = atom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  const xcb_atom_t pager = atom(c, "_NET_WM_STATE_SKIP_PAGER");
  if (mapped(c, w)) {
    send_to_root(c, w, atom(c, "_NET_WM_STATE"), {net_wm_state_add, taskbar, pager, source_indication_tool, 0});
  } else {
    add_states(c, w, {taskbar, pager});
  }
  xcb_flush(c);
  return true;
}

bool raise(QWindow* window) {
  xcb_connection_t* c = connection();
  const xcb_window_t w = native_of(window);
  if (!c || !w) return false;
  // _NET_RESTACK_WINDOW [source, sibling none, Above]
  constexpr uint32_t stack_above = XCB_STACK_MODE_ABOVE;
  send_to_root(c, w, atom(c, "_NET_RESTACK_WINDOW"), {source_indication_tool, XCB_WINDOW_NONE, stack_above, 0, 0});
  xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &stack_above);
  xcb_flush(c);
  return true;
}

namespace {

// The window's ancestor that is a child of the root (the window manager's frame of a
// managed window), or 0.
xcb_window_t top_level_of(xcb_connection_t* c, xcb_window_t w) {
  for (int depth = 0; depth < 16 && w; ++depth) {
    std::unique_ptr<xcb_query_tree_reply_t, FreeDeleter> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!tree) return 0;
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return w;
    w = tree->parent;
  }
  return 0;
}

}  // namespace

bool stack_below(QWindow* window, const std::vector<QWindow*>& above) {
  xcb_connection_t* c = connection();
  const xcb_window_t w = native_of(window);
  if (!c || !w) return false;
  std::vector<xcb_window_t> frames;
  for (QWindow* other : above) {
    if (const xcb_window_t frame = top_level_of(c, native_of(other))) frames.push_back(frame);
  }
  // The lowest of them in the root's stacking order (children are listed bottom first).
  xcb_window_t lowest = XCB_WINDOW_NONE;
  if (!frames.empty()) {
    std::unique_ptr<xcb_query_tree_reply_t, FreeDeleter> tree(
        xcb_query_tree_reply(c, xcb_query_tree(c, root_of(c)), nullptr));
    if (tree) {
      const xcb_window_t* children = xcb_query_tree_children(tree.get());
      for (int i = 0; i < xcb_query_tree_children_length(tree.get()) && lowest == XCB_WINDOW_NONE; ++i) {
        if (std::find(frames.begin(), frames.end(), children[i]) != frames.end()) lowest = children[i];
      }
    }
  }
  if (lowest == XCB_WINDOW_NONE) {
    const uint32_t top = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_STACK_MODE, &top);
  } else {
    const uint32_t values[] = {lowest, XCB_STACK_MODE_BELOW};
    xcb_configure_window(c, w, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
  }
  xcb_flush(c);
  return true;
}

bool compositing() {
  xcb_connection_t* c = connection();
  if (!c) return false;
  // The manager selection of the first screen; the program runs on one X screen.
  const xcb_atom_t selection = atom(c, "_NET_WM_CM_S0");
  if (selection == XCB_ATOM_NONE) return false;
  std::unique_ptr<xcb_get_selection_owner_reply_t, FreeDeleter> reply(
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
  return reply && reply->owner != XCB_WINDOW_NONE;
}

bool request_blur_behind(QWindow* window) {
  xcb_connection_t* c = connection();
  const xcb_window_t w = native_of(window);
  if (!c || !w) return false;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, atom(c, "_KDE_NET_WM_BLUR_BEHIND_REGION"), XCB_ATOM_CARDINAL,
                      32, 0, nullptr);
  xcb_flush(c);
  return true;
}

}  // namespace tovra::x11
