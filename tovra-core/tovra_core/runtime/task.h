#pragma once
// One-shot hand-over of a result from any thread to the main thread.
//
// A Sender delivers exactly once: `send` with a value, or, when it is destroyed without
// sending, "cancelled" (the receiver gets an empty optional). The receiver side is a
// Task: its callback runs on the main thread at most once. Dropping the Task before the
// answer arrives abandons it: a late value is then released without running anything.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "tovra_core/runtime/poster.h"

namespace tovra_core::runtime {

namespace detail {
template <class T>
struct OneShot {
  std::mutex mutex;
  bool answered = false;
  bool abandoned = false;
  std::function<void(std::optional<T>)> on_result;
  Poster poster;
};
}  // namespace detail

template <class T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<detail::OneShot<T>> state) : state_(std::move(state)) {}
  Sender(Sender&&) noexcept = default;
  Sender& operator=(Sender&& other) noexcept {
    if (this != &other) {
      deliver(nullptr);
      state_ = std::move(other.state_);
    }
    return *this;
  }
  Sender(const Sender&) = delete;
  Sender& operator=(const Sender&) = delete;
  ~Sender() { deliver(nullptr); }

  // Delivers the value. A second send, or a send after the receiver gave up, releases
  // the value at once on the calling thread.
  void send(T value) { deliver(std::make_shared<std::optional<T>>(std::in_place, std::move(value))); }

  // True while nothing was delivered and the receiver still waits.
  bool wanted() const {
    if (!state_) return false;
    std::lock_guard lock(state_->mutex);
    return !state_->answered && !state_->abandoned;
  }

 private:
  // Delivers the boxed value, or "cancelled" for a null box.
  void deliver(std::shared_ptr<std::optional<T>> boxed) {
    auto state = std::move(state_);
    state_ = nullptr;
    if (!state) return;
    {
      std::lock_guard lock(state->mutex);
      if (state->answered) return;
      state->answered = true;
      if (state->abandoned) return;  // the value is released when this returns
    }
    if (!boxed) boxed = std::make_shared<std::optional<T>>();
    state->poster.post([state, boxed] {
      std::function<void(std::optional<T>)> callback;
      {
        std::lock_guard lock(state->mutex);
        if (state->abandoned) return;
        state->abandoned = true;
        callback = std::move(state->on_result);
        state->on_result = nullptr;
      }
      if (callback) callback(std::move(*boxed));
    });
  }

  std::shared_ptr<detail::OneShot<T>> state_;
};

// The receiving side of a one-shot hand-over, or of background work. Dropping it stops
// the callback from running; `detach` lets the callback run with nobody holding it.
class Task {
 public:
  Task() = default;
  explicit Task(std::function<void()> abandon) : abandon_(std::move(abandon)) {}
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  Task(Task&& other) noexcept : abandon_(std::move(other.abandon_)) { other.abandon_ = nullptr; }
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      abandon();
      abandon_ = std::move(other.abandon_);
      other.abandon_ = nullptr;
    }
    return *this;
  }
  ~Task() { abandon(); }

  void detach() { abandon_ = nullptr; }

 private:
  void abandon() {
    if (abandon_) {
      auto abandon = std::move(abandon_);
      abandon_ = nullptr;
      abandon();
    }
  }
  std::function<void()> abandon_;
};

}  // namespace tovra_core::runtime
