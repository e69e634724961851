#pragma once
// Move-only holders for what libxcb hands out: replies and errors are malloc'd and must
// be freed exactly once. (Every request sent in a sweep has its reply read, so no cookie
// is ever left for libxcb to keep.)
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

}  // namespace tovra_linux::x11
