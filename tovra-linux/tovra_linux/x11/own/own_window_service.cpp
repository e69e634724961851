/*
 * Carries out the header's window requests on the backend's connection for windows that the
 * toolkit created on its own connection. Each setup call first makes one round trip on the
 * toolkit's connection (catch_up), then picks a path by map state: for an unmapped window it
 * writes the property that the window manager reads at map time, and for a mapped one it asks the
 * window manager with client messages to the root. The constructor registers an event listener
 * that hands each DestroyNotify for a followed window to its callback once. The compositing watch
 * is built on first use and then kept.
 */
#include "tovra_linux/x11/own/own_window_service.h"

#include <algorithm>
#include <array>
#include <vector>

#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {
namespace {

// The source indication of a pager or other tool that acts for the user.
constexpr std::uint32_t kSourceTool = 2;
// EWMH _NET_WM_STATE client message action: 1 adds the named states (0 removes, 2 toggles).
constexpr std::uint32_t kStateAdd = 1;
// Longest _NET_WM_STATE list read, in 32-bit units.
constexpr std::uint32_t kStateLength = 64;
// Deepest window tree walked up to find a top-level window.
constexpr int kMaxDepth = 16;

// Clears the top bit of response_type, which the server sets on events sent with SendEvent, so a
// synthetic DestroyNotify matches as well.
constexpr std::uint8_t kEventTypeMask = 0x7f;

}  // namespace

OwnWindowService::OwnWindowService(Connection& connection) : connection_(connection) {
  // The lambda captures this; the destructor removes the listener so no event reaches a destroyed
  // service.
  listener_ = connection_.add_listener([this](const xcb_generic_event_t& e) { on_event(e); });
}

OwnWindowService::~OwnWindowService() {
  connection_.remove_listener(listener_);
}

bool OwnWindowService::follow_destruction(xcb_window_t window, std::function<void()> destroyed) {
  if (!window) return false;
  // Structure events of the window on our connection (the toolkit selects its own on
  // its connection; each client's selection is its own).
  const std::uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_.get(), window, XCB_CW_EVENT_MASK, &mask);
  // Sends the selection now without waiting for a reply; a DestroyNotify is only reported once the
  // server has applied the mask.
  xcb_flush(connection_.get());
  // A second call for the same window replaces the earlier callback, so only the latest one runs.
  destruction_followed_[window] = std::move(destroyed);
  return true;
}

void OwnWindowService::on_event(const xcb_generic_event_t& event) {
  if ((event.response_type & kEventTypeMask) != XCB_DESTROY_NOTIFY) return;
  const auto& e = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
  auto found = destruction_followed_.find(e.window);
  if (found == destruction_followed_.end()) return;
  // The callback is moved out and its entry erased before it runs, so each callback runs at most
  // once and may call follow_destruction again without touching a live iterator.
  auto destroyed = std::move(found->second);
  destruction_followed_.erase(found);
  if (destroyed) destroyed();
}

void OwnWindowService::catch_up() {
  if (!toolkit_) return;
  // GetInputFocus is used only for its reply: that reply arrives after the server has handled
  // every earlier request from the toolkit. The reply's content is not read.
  own(xcb_get_input_focus_reply(toolkit_, xcb_get_input_focus(toolkit_), nullptr));
}

bool OwnWindowService::mapped(xcb_window_t window) {
  auto* c = connection_.get();
  // An UNVIEWABLE window (mapped under an unmapped ancestor) counts as mapped. With no reply, for
  // example because the window is gone, the result is false and callers take the property path.
  auto reply = own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
  connection_.replies_read();
  return reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
}

void OwnWindowService::add_states(xcb_window_t window, std::span<const xcb_atom_t> states) {
  auto* c = connection_.get();
  const auto net_wm_state = connection_.atoms()._NET_WM_STATE;
  // A missing property gives an empty list, so the new states become the whole list.
  auto list = cardinals(read_property(c, request_property(c, window, net_wm_state, kStateLength)).get());
  connection_.replies_read();
  for (xcb_atom_t state : states) {
    // NONE atoms and atoms already present are skipped, so a repeated call changes nothing. For
    // example, {ABOVE} with {STICKY, ABOVE} becomes {ABOVE, STICKY}.
    if (state != XCB_ATOM_NONE && std::find(list.begin(), list.end(), state) == list.end()) list.push_back(state);
  }
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, net_wm_state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(list.size()), list.data());
}

bool OwnWindowService::set_on_every_desktop(xcb_window_t window) {
  if (!window) return false;
  catch_up();
  auto* c = connection_.get();
  const auto& a = connection_.atoms();
  // Written for both paths: the window manager reads it when the window is mapped, and it stays on
  // the window afterwards.
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, a._NET_WM_DESKTOP, XCB_ATOM_CARDINAL, 32, 1, &kEveryDesktop);
  // A mapped window has already been read by the window manager, so a changed property alone may
  // go unseen. It is asked by message instead.
  if (mapped(window)) {
    connection_.send_root_message(window, a._NET_WM_DESKTOP, kEveryDesktop, kSourceTool);
    connection_.send_root_message(window, a._NET_WM_STATE, kStateAdd, a._NET_WM_STATE_STICKY, 0, kSourceTool);
  } else {
    const std::array<xcb_atom_t, 1> sticky{a._NET_WM_STATE_STICKY};
    add_states(window, sticky);
  }
  // Written before the toolkit maps the window and merges its own states.
  connection_.sync();
  return true;
}

bool OwnWindowService::skip_taskbar_and_pager(xcb_window_t window) {
  if (!window) return false;
  catch_up();
  const auto& a = connection_.atoms();
  if (mapped(window)) {
    // Both atoms fit in one message, in the two property slots, followed by the source.
    connection_.send_root_message(window, a._NET_WM_STATE, kStateAdd, a._NET_WM_STATE_SKIP_TASKBAR,
                                  a._NET_WM_STATE_SKIP_PAGER, kSourceTool);
  } else {
    const std::array<xcb_atom_t, 2> skip{a._NET_WM_STATE_SKIP_TASKBAR, a._NET_WM_STATE_SKIP_PAGER};
    add_states(window, skip);
  }
  connection_.sync();
  return true;
}

bool OwnWindowService::raise(xcb_window_t window) {
  if (!window) return false;
  // _NET_RESTACK_WINDOW [source, sibling none, Above]
  constexpr std::uint32_t stack_above = XCB_STACK_MODE_ABOVE;
  connection_.send_root_message(window, connection_.atoms()._NET_RESTACK_WINDOW, kSourceTool, XCB_WINDOW_NONE,
                                stack_above);
  // A managed window's configure request goes to the window manager, while an override-redirect
  // window is restacked at once. The call sends both because it does not know which kind of window
  // it has.
  xcb_configure_window(connection_.get(), window, XCB_CONFIG_WINDOW_STACK_MODE, &stack_above);
  xcb_flush(connection_.get());
  return true;
}

xcb_window_t OwnWindowService::top_level_of(xcb_window_t window) {
  auto* c = connection_.get();
  // One QueryTree round trip per level. A window of 0 ends the loop and yields NONE.
  for (int depth = 0; depth < kMaxDepth && window; ++depth) {
    auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    if (!tree) return XCB_WINDOW_NONE;
    // For a client window C inside frame F: C's parent is F, not the root, so the walk moves to F;
    // F's parent is the root, so F is returned.
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return window;
    window = tree->parent;
  }
  return XCB_WINDOW_NONE;
}

bool OwnWindowService::stack_below(xcb_window_t window, std::span<const xcb_window_t> above) {
  if (!window) return false;
  catch_up();
  auto* c = connection_.get();
  std::vector<xcb_window_t> frames;
  for (auto other : above) {
    // Windows whose top level is not found within kMaxDepth levels, or whose tree query fails, are
    // left out.
    if (const auto frame = top_level_of(other)) frames.push_back(frame);
  }
  // The lowest of them in the root's stacking order (children are listed bottom first).
  xcb_window_t lowest = XCB_WINDOW_NONE;
  if (!frames.empty()) {
    if (auto tree = own(xcb_query_tree_reply(c, xcb_query_tree(c, connection_.root()), nullptr))) {
      const xcb_window_t* children = xcb_query_tree_children(tree.get());
      // The root lists its children bottom first, so the first frame met is the lowest one and the
      // loop stops there.
      for (int i = 0; i < xcb_query_tree_children_length(tree.get()) && lowest == XCB_WINDOW_NONE; ++i) {
        if (std::find(frames.begin(), frames.end(), children[i]) != frames.end()) lowest = children[i];
      }
    }
  }
  connection_.replies_read();
  // No frame was found among the root's children (none given, or all gone), so the window goes on
  // top.
  if (lowest == XCB_WINDOW_NONE) {
    const std::uint32_t top = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &top);
  } else {
    // xcb takes the values in mask-bit order, and SIBLING is a lower bit than STACK_MODE, so the
    // sibling comes first.
    const std::uint32_t values[] = {lowest, XCB_STACK_MODE_BELOW};
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
  }
  xcb_flush(c);
  return true;
}

bool OwnWindowService::request_blur_behind(xcb_window_t window) {
  if (!window) return false;
  catch_up();
  // A zero-length CARDINAL value is the empty region.
  xcb_change_property(connection_.get(), XCB_PROP_MODE_REPLACE, window,
                      connection_.atoms()._KDE_NET_WM_BLUR_BEHIND_REGION, XCB_ATOM_CARDINAL, 32, 0, nullptr);
  xcb_flush(connection_.get());
  return true;
}

CompositingWatch& OwnWindowService::compositing() {
  // Built on first call and kept for the service's life, so every caller shares one watch and its
  // listeners.
  if (!compositing_) compositing_ = std::make_unique<CompositingWatch>(connection_);
  return *compositing_;
}

}  // namespace tovra_linux::x11
