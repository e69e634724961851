#pragma once
// A test loop for the X backend: timers run in virtual time (the test moves the clock),
// while watched descriptors (the X connection, the session bus) and work posted from
// other threads are waited for for real, with poll and a limit, never with a sleep. Work
// posted on the loop's own thread wakes nothing: the loop runs it before it next waits.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <utility>
#include <vector>

#include "tovra_core/runtime/virtual_loop.h"

namespace tovra_test {

class XLoop final : public tovra_core::runtime::Loop {
 public:
  using Duration = tovra_core::runtime::Duration;

  XLoop() : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), owner_(std::this_thread::get_id()) {}
  ~XLoop() override { close(wake_); }

  tovra_core::runtime::Instant now() const override { return inner_.now(); }
  tovra_core::runtime::WallTime wall_now() const override { return inner_.wall_now(); }
  tovra_core::runtime::TimerId start_timer(Duration delay, std::function<void()> fire) override {
    return inner_.start_timer(delay, std::move(fire));
  }
  void cancel_timer(tovra_core::runtime::TimerId id) override { inner_.cancel_timer(id); }
  void post(std::function<void()> work) override {
    inner_.post(std::move(work));
    if (std::this_thread::get_id() == owner_) {
      posted_here_ = true;
      return;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = write(wake_, &one, sizeof one);
  }
  tovra_core::runtime::WatchId watch_fd(int fd, std::function<void()> readable) override {
    const auto id = next_++;
    watches_[id] = {fd, std::move(readable)};
    return id;
  }
  void unwatch_fd(tovra_core::runtime::WatchId id) override { watches_.erase(id); }
  void quit(int status) override { inner_.quit(status); }

  void advance(Duration by) { inner_.advance(by); }
  void run_until_idle() { inner_.run_until_idle(); }
  std::optional<int> quit_status() const { return inner_.quit_status(); }

  // Runs posted work and due timers, then waits up to `limit` for a watched descriptor
  // or a post from another thread and handles it; work posted on this thread since the
  // last wait counts as arrived (it has run, and the turn only looks at the descriptors
  // without waiting). Returns false when nothing arrived in time.
  bool turn(std::chrono::milliseconds limit) {
    inner_.run_until_idle();
    const bool posted = std::exchange(posted_here_, false);
    std::vector<pollfd> fds{{wake_, POLLIN, 0}};
    std::vector<tovra_core::runtime::WatchId> ids{0};
    for (const auto& [id, w] : watches_) {
      fds.push_back({w.first, POLLIN, 0});
      ids.push_back(id);
    }
    const int ready = poll(fds.data(), fds.size(), posted ? 0 : static_cast<int>(limit.count()));
    if (ready <= 0) return posted;
    if (fds[0].revents) {
      std::uint64_t count;
      [[maybe_unused]] auto n = read(wake_, &count, sizeof count);
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      auto found = watches_.find(ids[i]);
      if (found != watches_.end()) {
        auto readable = found->second.second;
        readable();
      }
    }
    inner_.run_until_idle();  // what it posts stays counted: the next turn does not wait
    return true;
  }

  // Turns the loop until `done` holds; false when `limit` of real time passed first.
  bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    inner_.run_until_idle();
    while (!done()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      turn(left);
    }
    return true;
  }

 private:
  tovra_core::runtime::VirtualLoop inner_;
  int wake_;  // written by posts from other threads
  std::thread::id owner_;
  bool posted_here_ = false;  // work was posted on this thread since the last wait
  tovra_core::runtime::WatchId next_ = 1;
  std::map<tovra_core::runtime::WatchId, std::pair<int, std::function<void()>>> watches_;
};

}  // namespace tovra_test
