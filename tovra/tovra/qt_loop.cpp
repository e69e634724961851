#include "tovra/qt_loop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>

namespace tovra {

using namespace tovra_core::runtime;

QtLoop::QtLoop() : epoch_(std::chrono::steady_clock::now()), receiver_(std::make_unique<QObject>()) {}

QtLoop::~QtLoop() {
  // Disconnect before the maps go away: a notifier or timer must never call back into a
  // half-destroyed loop.
  for (auto& [id, timer] : timers_) timer->disconnect();
  for (auto& [id, watch] : watches_) watch->disconnect();
}

Instant QtLoop::now() const {
  return std::chrono::duration_cast<Instant>(std::chrono::steady_clock::now() - epoch_);
}

WallTime QtLoop::wall_now() const { return std::chrono::system_clock::now(); }

TimerId QtLoop::start_timer(Duration delay, std::function<void()> fire) {
  const TimerId id = next_timer_++;
  auto timer = std::make_unique<QTimer>();
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  // QTimer counts whole milliseconds; round up so a timer never fires early.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(delay).count();
  timer->setInterval(static_cast<int>(std::max<std::int64_t>(0, ms)));
  QObject::connect(timer.get(), &QTimer::timeout, receiver_.get(), [this, id, fire = std::move(fire)]() mutable {
    auto found = timers_.find(id);
    if (found == timers_.end()) return;
    // Keep the QTimer alive until its signal has returned, then drop it.
    found->second.release()->deleteLater();
    timers_.erase(found);
    auto run = std::move(fire);
    run();
  });
  timer->start();
  timers_.emplace(id, std::move(timer));
  return id;
}

void QtLoop::cancel_timer(TimerId id) {
  auto found = timers_.find(id);
  if (found == timers_.end()) return;
  found->second->stop();
  found->second.release()->deleteLater();
  timers_.erase(found);
}

void QtLoop::post(std::function<void()> work) {
  // invokeMethod with a queued connection is safe from any thread; the receiver lives on
  // the main thread, so the work runs there.
  QMetaObject::invokeMethod(receiver_.get(), std::move(work), Qt::QueuedConnection);
}

WatchId QtLoop::watch_fd(int fd, std::function<void()> readable) {
  if (fd < 0) return 0;
  const WatchId id = next_watch_++;
  auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, receiver_.get(),
                   [readable = std::move(readable)] { readable(); });
  watches_.emplace(id, std::move(notifier));
  return id;
}

void QtLoop::unwatch_fd(WatchId id) {
  auto found = watches_.find(id);
  if (found == watches_.end()) return;
  found->second->setEnabled(false);
  found->second.release()->deleteLater();
  watches_.erase(found);
}

void QtLoop::quit(int status) { QCoreApplication::exit(status); }

}  // namespace tovra
