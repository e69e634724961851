/*
 * Tells whether a compositing manager holds the _NET_WM_CM_S0 selection and, while one does,
 * whether the root announces the blur-behind property. The constructor reads that once; when
 * XFixes is there, owner changes reported on a private input-only window only mark the state
 * stale, and the idle callback reads it again and calls the listeners when the Compositing value
 * changed. Without XFixes the first reading is never refreshed. Listeners are keyed by the id
 * `add` returns and dropped by `remove`.
 */
#include "tovra_linux/x11/own/compositing_watch.h"

#include <xcb/xfixes.h>

#include <algorithm>

#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {
namespace {
// Clears the bit that marks an event sent by another client, leaving the event type.
constexpr std::uint8_t kEventTypeMask = 0x7f;
constexpr std::uint32_t kXfixesMajor = 1, kXfixesMinor = 0;
}  // namespace

CompositingWatch::CompositingWatch(Connection& connection) : connection_(connection) {
  auto* c = connection_.get();
  const auto* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
  // Without the extension, or below when the version query fails, no window, listener or idle
  // callback is made and the state stays as first read.
  if (fixes && fixes->present) {
    // XFixes must be told which version the client speaks before it reports anything.
    auto version = own(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, kXfixesMajor, kXfixesMinor), nullptr));
    if (version) {
      event_base_ = fixes->first_event;
      // A window of our own to receive the reports on.
      window_ = xcb_generate_id(c);
      xcb_create_window(c, XCB_COPY_FROM_PARENT, window_, connection_.root(), -1, -1, 1, 1, 0,
                        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
      xcb_xfixes_select_selection_input(c, window_, connection_.atoms()._NET_WM_CM_S0,
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                            XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
      xcb_flush(c);
      listener_ = connection_.add_listener([this](const xcb_generic_event_t& e) { on_event(e); });
      idle_ = connection_.add_idle([this] { on_idle(); });
    }
  }
  // Read in every case, so `state_` holds a value even when changes are never reported.
  state_ = read();
  connection_.replies_read();
}

CompositingWatch::~CompositingWatch() {
  if (listener_) connection_.remove_listener(listener_);
  if (idle_) connection_.remove_listener(idle_);
  if (window_ != XCB_WINDOW_NONE) {
    xcb_destroy_window(connection_.get(), window_);
    xcb_flush(connection_.get());
  }
}

std::uint64_t CompositingWatch::add(std::function<void()> changed) {
  const auto id = next_++;
  listeners_.emplace(id, std::move(changed));
  return id;
}

void CompositingWatch::remove(std::uint64_t id) { listeners_.erase(id); }

void CompositingWatch::on_event(const xcb_generic_event_t& event) {
  // With the extension's first event at N, only events of type N pass.
  if ((event.response_type & kEventTypeMask) != *event_base_ + XCB_XFIXES_SELECTION_NOTIFY) return;
  const auto& notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t&>(event);
  // Only marked here; several notices before the next idle cost one reading.
  if (notify.window == window_ && notify.selection == connection_.atoms()._NET_WM_CM_S0) stale_ = true;
}

void CompositingWatch::on_idle() {
  if (!stale_) return;
  stale_ = false;
  const Compositing now = read();
  connection_.replies_read();
  // An owner change that leaves the same state, such as one compositor replacing another, calls
  // nobody.
  if (now == state_) return;
  state_ = now;
  // A copy, so a listener that removes itself or another one leaves the loop intact; the check
  // below skips any listener removed by an earlier call, and listeners added during the loop wait
  // for the next change.
  auto listeners = listeners_;
  for (auto& [id, listener] : listeners) {
    if (listeners_.count(id)) listener();
  }
}

Compositing CompositingWatch::read() const {
  Compositing out;
  auto* c = connection_.get();
  const auto& a = connection_.atoms();
  // Without the interned atom no owner can be asked, so the state stays inactive.
  if (a._NET_WM_CM_S0 == XCB_ATOM_NONE) return out;
  // Both requests go out before either reply is awaited, costing a single round trip.
  Pending<xcb_get_selection_owner_cookie_t> owner_cookie(c, xcb_get_selection_owner(c, a._NET_WM_CM_S0));
  Pending<xcb_list_properties_cookie_t> properties_cookie(c, xcb_list_properties(c, connection_.root()));
  auto owner = own(xcb_get_selection_owner_reply(c, owner_cookie.take(), nullptr));
  auto properties = own(xcb_list_properties_reply(c, properties_cookie.take(), nullptr));
  // A failed owner reply counts as no compositor.
  out.active = owner && owner->owner != XCB_WINDOW_NONE;
  // A compositor that blurs behind windows announces the property on the root.
  const xcb_atom_t blur = a._KDE_NET_WM_BLUR_BEHIND_REGION;
  // Without an active compositor the blur flag keeps its initial value.
  if (out.active && properties && blur != XCB_ATOM_NONE) {
    const auto* atoms = xcb_list_properties_atoms(properties.get());
    const int count = xcb_list_properties_atoms_length(properties.get());
    out.blur_offered = std::find(atoms, atoms + count, blur) != atoms + count;
  }
  return out;
}

}  // namespace tovra_linux::x11
