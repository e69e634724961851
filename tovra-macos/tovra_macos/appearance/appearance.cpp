/*
 * Reads the accent colour and reduce-motion setting through the system layer, and keeps
 * registrations with the distributed centre until the observer is destroyed. All of those
 * callbacks share one copy of the caller's function.
 */
#include "tovra_macos/appearance/appearance.h"

namespace tovra_macos::appearance {

std::optional<Rgb> accent_color() {
  auto srgb = system::ns_color_using_srgb(system::ns_color_control_accent_color());
  if (!srgb) return std::nullopt;
  return Rgb{srgb->red, srgb->green, srgb->blue};
}

bool reduces_motion() { return system::ns_workspace_reduce_motion(); }

AppearanceObserver::AppearanceObserver(std::function<void()> changed) {
  // Each registered callback holds this shared pointer, so the function lives as long as any
  // callback that can still fire.
  auto shared = std::make_shared<std::function<void()>>(std::move(changed));
  for (const char* name : {"AppleInterfaceThemeChangedNotification", "AppleColorPreferencesChangedNotification"})
    if (auto token = system::notification_center_add_observer(system::Centre::Distributed, name, [shared] { (*shared)(); }))
      tokens_.push_back(std::move(token));
}

AppearanceObserver::~AppearanceObserver() {
  for (const auto& t : tokens_) system::notification_center_remove_observer(system::Centre::Distributed, t);
}

}  // namespace tovra_macos::appearance
