#pragma once
// Waiting, in the instance tests, for the requests later starts send to the running one.
#include <poll.h>

#include "tovra_linux/session_instance.h"

namespace tovra_test {

constexpr int request_wait_ms = 5000;

// The requests that reach `owner` within the wait; returns as soon as one arrives.
inline int requests_arriving(tovra_linux::SessionInstance& owner) {
  pollfd p{owner.descriptor(), POLLIN, 0};
  if (poll(&p, 1, request_wait_ms) <= 0) return 0;
  return owner.take_requests();
}

}  // namespace tovra_test
