#pragma once
// The event loop the runtime runs on. Two implementations exist: a deterministic
// virtual-time loop for tests (VirtualLoop) and the Qt event loop of the application.
// A loop knows nothing of entities; the App wraps every callback it hands to the loop.
#include <cstdint>
#include <functional>

#include "tovra_core/runtime/clock.h"

namespace tovra_core::runtime {

using TimerId = std::uint64_t;
using WatchId = std::uint64_t;

class Loop {
 public:
  virtual ~Loop() = default;

  // The monotonic clock of this loop.
  virtual Instant now() const = 0;

  // The wall clock (UTC) as this loop sees it.
  virtual WallTime wall_now() const = 0;

  // Arms a one-shot timer that calls `fire` on the main thread once `delay` has passed
  // (a zero or negative delay means the next turn of the loop). Returns an id that
  // `cancel_timer` accepts; ids are never reused.
  virtual TimerId start_timer(Duration delay, std::function<void()> fire) = 0;

  // Cancels a pending timer. Cancelling a timer that already fired or was cancelled is a
  // harmless no-op.
  virtual void cancel_timer(TimerId id) = 0;

  // Queues `work` to run on the main thread at the loop's next turn. Safe to call from
  // any thread; never runs `work` synchronously.
  virtual void post(std::function<void()> work) = 0;

  // Calls `readable` on the main thread whenever `fd` has data to read, until
  // `unwatch_fd`. A loop without file-descriptor support returns 0 and never calls it.
  virtual WatchId watch_fd(int fd, std::function<void()> readable) = 0;
  virtual void unwatch_fd(WatchId id) = 0;

  // Ends the loop's run with the given exit status (the application's loop); the test
  // loop records the status.
  virtual void quit(int status) = 0;
};

}  // namespace tovra_core::runtime
