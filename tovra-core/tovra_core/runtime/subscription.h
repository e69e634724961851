/*
 * Runs a stored drop function at most once: on reset, on destruction, or when a move assignment
 * replaces it; a move hands the function on and leaves the source empty, so it never runs twice.
 */
#pragma once
// An observation or event subscription; it lasts as long as this object.
#include <functional>

namespace tovra_core::runtime {

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> drop) : drop_(std::move(drop)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept : drop_(std::move(other.drop_)) { other.drop_ = nullptr; }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      reset();
      drop_ = std::move(other.drop_);
      other.drop_ = nullptr;
    }
    return *this;
  }
  ~Subscription() { reset(); }

  void reset() {
    if (drop_) {
      // drop_ is cleared before the call, so a reentrant reset from inside drop finds nothing left
      // to run.
      auto drop = std::move(drop_);
      drop_ = nullptr;
      drop();
    }
  }

 private:
  std::function<void()> drop_;
};

}  // namespace tovra_core::runtime
