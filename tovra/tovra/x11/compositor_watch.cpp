/*
 * Forwards each query and subscription to the backend's compositing watch, reached through the
 * own-window service. It looks the watch up on every call and falls back to an all-false state, id
 * 0 or doing nothing when there is no service.
 */
#include "tovra/x11/compositor_watch.h"

#include "tovra_linux/x11/own/own_window_service.h"

namespace tovra::x11 {

namespace {

tovra_linux::x11::CompositingWatch* watch(const OwnWindows& own_windows) {
  auto* own = own_windows.service();
  return own ? &own->compositing() : nullptr;
}

}  // namespace

Compositing compositing_now(const OwnWindows& own) {
  auto* w = watch(own);
  if (!w) return {};
  const auto state = w->state();
  return {state.active, state.blur_offered};
}

std::uint64_t watch_compositing(const OwnWindows& own, std::function<void()> changed) {
  auto* w = watch(own);
  // 0 stands for no subscription.
  return w ? w->add(std::move(changed)) : 0;
}

void unwatch_compositing(const OwnWindows& own, std::uint64_t id) {
  if (auto* w = watch(own)) w->remove(id);
}

}  // namespace tovra::x11
