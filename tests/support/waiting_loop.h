#pragma once
// A virtual-time loop that can also wait for work posted from other threads (the answer
// of a background request). Time still moves only when the test moves it; waiting
// blocks on the post itself, never on a sleep.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "tovra_core/runtime/virtual_loop.h"

namespace tovra_test {

class WaitingLoop final : public tovra_core::runtime::Loop {
 public:
  using Duration = tovra_core::runtime::Duration;

  tovra_core::runtime::Instant now() const override { return inner_.now(); }
  tovra_core::runtime::WallTime wall_now() const override { return inner_.wall_now(); }
  tovra_core::runtime::TimerId start_timer(Duration delay, std::function<void()> fire) override {
    return inner_.start_timer(delay, std::move(fire));
  }
  void cancel_timer(tovra_core::runtime::TimerId id) override { inner_.cancel_timer(id); }
  void post(std::function<void()> work) override {
    inner_.post(std::move(work));
    {
      std::lock_guard lock(mutex_);
      ++posts_;
    }
    posted_.notify_all();
  }
  tovra_core::runtime::WatchId watch_fd(int fd, std::function<void()> readable) override {
    return inner_.watch_fd(fd, std::move(readable));
  }
  void unwatch_fd(tovra_core::runtime::WatchId id) override { inner_.unwatch_fd(id); }
  void quit(int status) override { inner_.quit(status); }

  void run_until_idle() { inner_.run_until_idle(); }
  void advance(Duration by) { inner_.advance(by); }
  void set_wall_now(tovra_core::runtime::WallTime wall) { inner_.set_wall_now(wall); }
  std::size_t pending_timers() const { return inner_.pending_timers(); }

  // Runs the loop (without moving time) until `done` holds, waiting for posts from other
  // threads in between; false when `limit` of real time passed first.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
      std::uint64_t seen;
      {
        std::lock_guard lock(mutex_);
        seen = posts_;
      }
      inner_.run_until_idle();
      if (done()) return true;
      std::unique_lock lock(mutex_);
      if (!posted_.wait_until(lock, deadline, [&] { return posts_ != seen; })) return false;
    }
  }

 private:
  tovra_core::runtime::VirtualLoop inner_;
  std::mutex mutex_;
  std::condition_variable posted_;
  std::uint64_t posts_ = 0;
};

}  // namespace tovra_test
