/*
 * Keeps virtual time as a counter that only advance and spend move. Timers sit in a map ordered by
 * (deadline, id), mirrored by an id-to-deadline map so cancel_timer can rebuild the key; posted
 * work waits in a mutex-guarded vector. advance steps time from deadline to deadline and runs
 * until idle at each one.
 */
#include "tovra_core/runtime/virtual_loop.h"

namespace tovra_core::runtime {

VirtualLoop::VirtualLoop(WallTime wall_start) : wall_offset_(wall_start.time_since_epoch()) {}

Instant VirtualLoop::now() const { return now_; }

WallTime VirtualLoop::wall_now() const {
  return WallTime{std::chrono::duration_cast<WallTime::duration>(wall_offset_ + now_)};
}

void VirtualLoop::set_wall_now(WallTime wall) { wall_offset_ = wall.time_since_epoch() - now_; }

TimerId VirtualLoop::start_timer(Duration delay, std::function<void()> fire) {
  const TimerId id = next_id_++;
  // Negative delays are clamped: a timer armed with -5ms at instant 10 is due at 10 and fires on
  // the next run_until_idle.
  const Instant due = now_ + (delay.count() > 0 ? delay : Duration{0});
  timers_.emplace(std::make_pair(due, id), std::move(fire));
  deadlines_.emplace(id, due);
  return id;
}

void VirtualLoop::cancel_timer(TimerId id) {
  auto found = deadlines_.find(id);
  if (found == deadlines_.end()) return;
  timers_.erase({found->second, id});
  deadlines_.erase(found);
}

void VirtualLoop::post(std::function<void()> work) {
  std::lock_guard lock(posted_mutex_);
  posted_.push_back(std::move(work));
}

WatchId VirtualLoop::watch_fd(int, std::function<void()>) { return 0; }
void VirtualLoop::unwatch_fd(WatchId) {}
void VirtualLoop::quit(int status) { quit_status_ = status; }

bool VirtualLoop::run_posted() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(posted_mutex_);
    // Swapping out the whole batch lets work post more without holding the lock; anything it posts
    // runs on the next pass.
    batch.swap(posted_);
  }
  for (auto& work : batch) work();
  return !batch.empty();
}

bool VirtualLoop::fire_due() {
  if (timers_.empty() || timers_.begin()->first.first > now_) return false;
  auto first = timers_.begin();
  const TimerId id = first->first.second;
  auto fire = std::move(first->second);
  // The entry is removed before fire runs, so a callback that cancels its own id finds nothing,
  // and new timers it arms join the map normally.
  timers_.erase(first);
  deadlines_.erase(id);
  fire();
  return true;
}

void VirtualLoop::run_until_idle() {
  while (run_posted() || fire_due()) {
  }
}

void VirtualLoop::advance(Duration by) {
  const Instant end = now_ + by;
  run_until_idle();
  while (!timers_.empty() && timers_.begin()->first.first <= end) {
    // Time never moves backwards: a deadline already passed because of spend leaves now_ as is.
    // From 0, advance(100ms) with timers at 30ms and 80ms runs them at 30 and 80, then ends at
    // 100.
    if (timers_.begin()->first.first > now_) now_ = timers_.begin()->first.first;
    run_until_idle();
  }
  if (end > now_) now_ = end;
  run_until_idle();
}

void VirtualLoop::spend(Duration by) { now_ += by; }

std::size_t VirtualLoop::pending_timers() const { return timers_.size(); }

std::optional<Instant> VirtualLoop::next_deadline() const {
  if (timers_.empty()) return std::nullopt;
  return timers_.begin()->first.first;
}

}  // namespace tovra_core::runtime
