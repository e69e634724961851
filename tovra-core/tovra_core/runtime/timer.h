#pragma once
// A pending one-shot timer. Owning it means owning the right to cancel it: destroying or
// resetting a Timer cancels the timer if it has not fired yet. `detach` lets a timer run
// with nobody holding it.
#include <memory>

#include "tovra_core/runtime/loop.h"

namespace tovra_core::runtime {

namespace detail {
struct AppState;
}

class Timer {
 public:
  Timer() = default;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  Timer(Timer&& other) noexcept;
  Timer& operator=(Timer&& other) noexcept;
  ~Timer();

  // Cancels the timer; it will not fire. No effect once it fired.
  void cancel();

  // Gives up ownership: the timer fires as armed and can no longer be cancelled.
  void detach();

 private:
  friend class App;
  Timer(std::weak_ptr<detail::AppState> app, TimerId id) : app_(std::move(app)), id_(id) {}
  std::weak_ptr<detail::AppState> app_;
  TimerId id_ = 0;
};

}  // namespace tovra_core::runtime
