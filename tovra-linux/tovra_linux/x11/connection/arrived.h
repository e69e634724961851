#pragma once
// Taking a reply only once it is there: the read that never waits, for requests sent
// earlier whose answers are collected on a later turn of the loop.
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {

// The reply to `pending` once it has arrived (empty after an error, which is freed);
// absent, with the request still pending, while it has not or when nothing is pending.
// Never waits.
template <class R, class Cookie>
std::optional<Reply<R>> arrived(xcb_connection_t* c, Pending<Cookie>& pending) {
  if (!pending.held()) return std::nullopt;
  const auto cookie = pending.take();
  void* raw = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (!xcb_poll_for_reply(c, cookie.sequence, &raw, &error)) {
    pending = Pending<Cookie>(c, cookie);
    return std::nullopt;
  }
  std::free(error);
  return own(static_cast<R*>(raw));
}

}  // namespace tovra_linux::x11
