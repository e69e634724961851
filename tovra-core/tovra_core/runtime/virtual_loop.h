#pragma once
// A deterministic loop in virtual time for tests. Nothing happens until the test runs
// the loop; time moves only when the test (or a simulated slow call) moves it.
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "tovra_core/runtime/loop.h"

namespace tovra_core::runtime {

class VirtualLoop final : public Loop {
 public:
  // Starts at instant 0 with the wall clock at `wall_start`.
  explicit VirtualLoop(WallTime wall_start = WallTime{std::chrono::seconds(1'800'000'000)});

  Instant now() const override;
  WallTime wall_now() const override;
  TimerId start_timer(Duration delay, std::function<void()> fire) override;
  void cancel_timer(TimerId id) override;
  void post(std::function<void()> work) override;
  WatchId watch_fd(int fd, std::function<void()> readable) override;
  void unwatch_fd(WatchId id) override;
  void quit(int status) override;

  // Runs posted work and every timer that is due at the current instant, until there is
  // none left. Time does not move.
  void run_until_idle();

  // Moves time forward by `by`, firing every timer in deadline order at its own instant
  // and running posted work after each, then runs until idle at the end instant.
  void advance(Duration by);

  // Moves time forward without running anything: a simulated call that takes this long.
  void spend(Duration by);

  // Sets the wall clock; the monotonic clock is not touched.
  void set_wall_now(WallTime wall);

  // Inspection for tests.
  std::size_t pending_timers() const;
  std::optional<Instant> next_deadline() const;
  std::optional<int> quit_status() const { return quit_status_; }

 private:
  bool run_posted();
  bool fire_due();

  Instant now_{0};
  Duration wall_offset_;
  TimerId next_id_ = 1;
  // Keyed by (deadline, id) so equal deadlines fire in the order they were armed.
  std::map<std::pair<Instant, TimerId>, std::function<void()>> timers_;
  std::map<TimerId, Instant> deadlines_;
  mutable std::mutex posted_mutex_;
  std::vector<std::function<void()>> posted_;
  std::optional<int> quit_status_;
};

}  // namespace tovra_core::runtime
