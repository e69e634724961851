#pragma once
// The runtime's Loop on the Qt event loop of the application: every timer is a
// single-shot precise QTimer, posted work is a queued invocation on the main thread's
// event queue, and file descriptors are watched with socket notifiers.
#include <QObject>
#include <chrono>
#include <map>
#include <memory>

#include "tovra_core/runtime/loop.h"

class QTimer;
class QSocketNotifier;

namespace tovra {

class QtLoop final : public tovra_core::runtime::Loop {
 public:
  // Must be created on the main thread, after the QCoreApplication.
  QtLoop();
  ~QtLoop() override;
  QtLoop(const QtLoop&) = delete;
  QtLoop& operator=(const QtLoop&) = delete;

  // Steady time since this loop was created.
  tovra_core::runtime::Instant now() const override;
  tovra_core::runtime::WallTime wall_now() const override;

  // A precise single-shot timer; a delay of zero or less fires at the next turn.
  tovra_core::runtime::TimerId start_timer(tovra_core::runtime::Duration delay, std::function<void()> fire) override;
  void cancel_timer(tovra_core::runtime::TimerId id) override;

  // Thread-safe: queues `work` on the main thread's event queue. Work posted after the
  // loop is destroyed is dropped.
  void post(std::function<void()> work) override;

  // Watches `fd` for reading; returns 0 when the descriptor is negative.
  tovra_core::runtime::WatchId watch_fd(int fd, std::function<void()> readable) override;
  void unwatch_fd(tovra_core::runtime::WatchId id) override;

  // Ends QCoreApplication::exec with the status.
  void quit(int status) override;

  // Pending timers, for tests.
  std::size_t pending_timers() const { return timers_.size(); }

 private:
  std::chrono::steady_clock::time_point epoch_;
  // Owns the receiver of queued work; destroying it drops whatever is still queued.
  std::unique_ptr<QObject> receiver_;
  tovra_core::runtime::TimerId next_timer_ = 1;
  tovra_core::runtime::WatchId next_watch_ = 1;
  std::map<tovra_core::runtime::TimerId, std::unique_ptr<QTimer>> timers_;
  std::map<tovra_core::runtime::WatchId, std::unique_ptr<QSocketNotifier>> watches_;
};

}  // namespace tovra
