#pragma once
// Posting work to the main thread from any thread.
#include <functional>
#include <memory>
#include <mutex>

#include "tovra_core/runtime/loop.h"

namespace tovra_core::runtime {

namespace detail {
// The App's door to its loop, shared with every Poster. The App closes it when it is
// destroyed, so a late post from a worker thread goes nowhere.
struct PostQueue {
  std::mutex mutex;
  Loop* loop = nullptr;
  std::function<void(std::function<void()>)> wrap;  // set by the App: dispatch as an update checkpoint
  bool open = true;
};
}  // namespace detail

// A copyable, thread-safe handle that posts work to the App's main thread. The work
// runs at the main loop's next checkpoint, never synchronously and never inside an
// entity update. Returns false when the App no longer exists (the work is dropped).
class Poster {
 public:
  Poster() = default;
  explicit Poster(std::shared_ptr<detail::PostQueue> queue) : queue_(std::move(queue)) {}

  bool post(std::function<void()> work) const {
    if (!queue_) return false;
    std::lock_guard lock(queue_->mutex);
    if (!queue_->open || !queue_->loop) return false;
    queue_->loop->post([wrap = queue_->wrap, work = std::move(work)]() mutable { wrap(std::move(work)); });
    return true;
  }

 private:
  std::shared_ptr<detail::PostQueue> queue_;
};

}  // namespace tovra_core::runtime
