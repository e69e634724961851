#include "tovra/x11/compositor_watch.h"

#include "tovra_linux/x11/own/own_window_service.h"

namespace tovra::x11 {

namespace {

tovra_linux::x11::CompositingWatch* watch() {
  auto* own = tovra_linux::x11::own_window_service();
  return own ? &own->compositing() : nullptr;
}

}  // namespace

Compositing compositing_now() {
  auto* w = watch();
  if (!w) return {};
  const auto state = w->state();
  return {state.active, state.blur_offered};
}

std::uint64_t watch_compositing(std::function<void()> changed) {
  auto* w = watch();
  return w ? w->add(std::move(changed)) : 0;
}

void unwatch_compositing(std::uint64_t id) {
  if (auto* w = watch()) w->remove(id);
}

}  // namespace tovra::x11
