#include "tovra_linux/session_instance.h"

namespace tovra_linux {

void SessionInstance::attach(tovra_core::runtime::Loop& loop, std::function<void()> show_settings) {
  detach();
  loop_ = &loop;
  show_settings_ = std::move(show_settings);
  auto read = [this] {
    const int requests = take_requests();
    // A call may detach; keep the function for the calls of this round.
    const auto show = show_settings_;
    if (lost()) detach();
    for (int i = 0; i < requests && show; ++i) show();
  };
  watch_ = loop.watch_fd(descriptor(), read);
  // Requests that came between the claim and now, in case they were already taken off
  // the channel.
  read();
}

void SessionInstance::detach() {
  if (loop_ && watch_) loop_->unwatch_fd(watch_);
  loop_ = nullptr;
  watch_ = 0;
  show_settings_ = nullptr;
}

}  // namespace tovra_linux
