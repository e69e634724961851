#pragma once
// The claim that makes this process the session's one Tovra, whatever the display
// server: later starts in the same session hand over to it and end.
#include <functional>

#include "tovra_core/runtime/loop.h"

namespace tovra_linux {

class SessionInstance {
 public:
  virtual ~SessionInstance() = default;
  // Reads the requests of later starts through `loop` and calls `show_settings` once
  // for each, beginning with those that came before this call. One attachment at a
  // time; it ends with `detach` (also when the claim's channel is lost) or with the claim.
  void attach(tovra_core::runtime::Loop& loop, std::function<void()> show_settings);
  void detach();

  // Takes every request waiting on the claim's channel and returns how many there were.
  virtual int take_requests() = 0;
  // The channel's descriptor: readable when something arrived for `take_requests`.
  virtual int descriptor() const = 0;

 protected:
  // True once the channel can carry no more requests: the attachment then ends.
  virtual bool lost() const { return false; }

 private:
  tovra_core::runtime::Loop* loop_ = nullptr;
  tovra_core::runtime::WatchId watch_ = 0;
  std::function<void()> show_settings_;
};

}  // namespace tovra_linux
