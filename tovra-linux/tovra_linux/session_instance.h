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
  // time; it ends with `detach` or with the claim.
  virtual void attach(tovra_core::runtime::Loop& loop, std::function<void()> show_settings) = 0;
  virtual void detach() = 0;
};

}  // namespace tovra_linux
