#pragma once
// Move-only holders for what libxcb hands out: replies and errors are malloc'd and must
// be freed exactly once; a cookie that is never read must be discarded so that libxcb
// does not keep its reply forever.
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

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

// A sent request whose reply has not been read yet. If it is dropped unread, the reply
// is discarded. `take` hands the sequence number to the matching `*_reply` call once.
class PendingCookie {
 public:
  PendingCookie() = default;
  PendingCookie(xcb_connection_t* connection, unsigned sequence) : connection_(connection), sequence_(sequence) {}
  PendingCookie(PendingCookie&& other) noexcept : connection_(other.connection_), sequence_(other.sequence_) {
    other.connection_ = nullptr;
  }
  PendingCookie& operator=(PendingCookie&& other) noexcept {
    if (this != &other) {
      discard();
      connection_ = other.connection_;
      sequence_ = other.sequence_;
      other.connection_ = nullptr;
    }
    return *this;
  }
  PendingCookie(const PendingCookie&) = delete;
  PendingCookie& operator=(const PendingCookie&) = delete;
  ~PendingCookie() { discard(); }

  // The sequence number, after which this holder no longer discards it.
  unsigned take() {
    connection_ = nullptr;
    return sequence_;
  }

 private:
  void discard() {
    if (connection_) xcb_discard_reply(connection_, sequence_);
    connection_ = nullptr;
  }
  xcb_connection_t* connection_ = nullptr;
  unsigned sequence_ = 0;
};

}  // namespace tovra_linux::x11
