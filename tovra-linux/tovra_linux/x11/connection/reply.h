#pragma once
// Move-only holders for what libxcb hands out: replies and errors are malloc'd and must
// be freed exactly once, and a request whose reply is never read must be discarded, or
// libxcb keeps the reply for a cookie no one will ask about.
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <utility>

namespace tovra_linux::x11 {

struct FreeDeleter {
  void operator()(void* p) const noexcept { std::free(p); }
};

// A reply (or error) owned until this holder goes away; empty when the request failed.
template <class T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// Takes ownership of a raw reply pointer.
template <class T>
Reply<T> own(T* raw) {
  return Reply<T>(raw);
}

// A sent request whose reply has not been read. `take` hands the cookie over for reading
// the reply; a holder that goes away still holding its cookie (an early return, a sweep
// cut short) discards the reply (xcb_discard_reply), whenever it arrives.
template <class Cookie>
class Pending {
 public:
  Pending() = default;
  Pending(xcb_connection_t* connection, Cookie cookie) : connection_(connection), cookie_(cookie) {}
  Pending(Pending&& other) noexcept
      : connection_(std::exchange(other.connection_, nullptr)), cookie_(other.cookie_) {}
  Pending& operator=(Pending&& other) noexcept {
    if (this != &other) {
      discard();
      connection_ = std::exchange(other.connection_, nullptr);
      cookie_ = other.cookie_;
    }
    return *this;
  }
  Pending(const Pending&) = delete;
  Pending& operator=(const Pending&) = delete;
  ~Pending() { discard(); }

  // True while the reply is still to be read.
  bool held() const { return connection_ != nullptr; }
  // The request's sequence number, for polling its reply (xcb_poll_for_reply).
  unsigned int sequence() const { return cookie_.sequence; }
  // The cookie, for reading its reply now: the holder discards nothing afterwards.
  Cookie take() {
    connection_ = nullptr;
    return cookie_;
  }

 private:
  void discard() {
    if (connection_) xcb_discard_reply(connection_, cookie_.sequence);
    connection_ = nullptr;
  }

  xcb_connection_t* connection_ = nullptr;
  Cookie cookie_{};
};

}  // namespace tovra_linux::x11
