/*
 * Reads the root window's EWMH properties into a Snapshot and answers lookups on it. RootRead
 * sends seven property requests when built and flushes them. arrived polls them without blocking,
 * and take waits for whatever is left before building the Snapshot. Both store replies in replies_
 * by their RootField index, so the enum, requests_ and replies_ must keep the same order.
 */
#include "tovra_linux/x11/clients/snapshot.h"

#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>

#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {

const Client* Snapshot::find(xcb_window_t id) const {
  auto found = by_id.find(id);
  return found == by_id.end() ? nullptr : &found->second;
}

bool Snapshot::on_current_desktop(const Client& client) const {
  // A client with no _NET_WM_DESKTOP property counts as shown on the current desktop.
  return !client.desktop || *client.desktop == kAllDesktops || *client.desktop == current_desktop;
}

std::uint32_t desktop_count(const xcb_get_property_reply_t* reply) {
  // A missing reply gives 1; a stated count of 0 becomes 1, and 500 becomes 64.
  return std::clamp<std::uint32_t>(cardinal(reply).value_or(1), 1, kMaxDesktops);
}

namespace {
// The order of the root's requests and replies.
enum RootField { kCheck, kList, kStacking, kActive, kCurrent, kCount, kNames };
}  // namespace

RootRead::RootRead(Connection& connection) : connection_(&connection) {
  auto* c = connection.get();
  const auto& a = connection.atoms();
  const auto root = connection.root();
  requests_[kCheck] = request_property(c, root, a._NET_SUPPORTING_WM_CHECK, 1);
  requests_[kList] = request_property(c, root, a._NET_CLIENT_LIST, kMaxClients);
  requests_[kStacking] = request_property(c, root, a._NET_CLIENT_LIST_STACKING, kMaxClients);
  requests_[kActive] = request_property(c, root, a._NET_ACTIVE_WINDOW, 1);
  requests_[kCurrent] = request_property(c, root, a._NET_CURRENT_DESKTOP, 1);
  requests_[kCount] = request_property(c, root, a._NET_NUMBER_OF_DESKTOPS, 1);
  requests_[kNames] = request_property(c, root, a._NET_DESKTOP_NAMES, 4096);
  xcb_flush(c);
}

bool RootRead::arrived() {
  auto* c = connection_->get();
  for (std::size_t i = 0; i < requests_.size(); ++i) {
    auto& request = requests_[i];
    if (!request.held()) continue;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    // Stops at the first reply not yet in. Replies taken so far stay in replies_, and their
    // requests are no longer held, so the next call skips them.
    if (!xcb_poll_for_reply(c, request.sequence(), &reply, &error)) return false;
    request.take();
    replies_[i].reset(static_cast<xcb_get_property_reply_t*>(reply));
    // A property the root lacks comes back with type NONE; it is dropped so that it reads the same
    // as no reply.
    if (replies_[i] && replies_[i]->type == XCB_ATOM_NONE) replies_[i].reset();  // no such property
    std::free(error);
  }
  return true;
}

Snapshot RootRead::take() {
  auto* c = connection_->get();
  bool waited = false;
  for (std::size_t i = 0; i < requests_.size(); ++i) {
    if (!requests_[i].held()) continue;
    replies_[i] = read_property(c, std::move(requests_[i]));
    waited = true;
  }
  // The connection is told only when this call itself blocked on at least one reply.
  if (waited) connection_->replies_read();
  Snapshot s;
  s.window_manager = cardinal(replies_[kCheck].get()).value_or(0) != 0;
  s.clients = cardinals(replies_[kList].get());
  // bytes_after above zero means the list held more ids than the kMaxClients asked for.
  s.clients_cut = replies_[kList] && replies_[kList]->bytes_after > 0;
  s.stacking = cardinals(replies_[kStacking].get());
  s.active = cardinal(replies_[kActive].get()).value_or(XCB_WINDOW_NONE);
  s.current_desktop = cardinal(replies_[kCurrent].get()).value_or(0);
  s.desktop_count = desktop_count(replies_[kCount].get());
  s.desktop_names = string_list(replies_[kNames].get());
  return s;
}

}  // namespace tovra_linux::x11
