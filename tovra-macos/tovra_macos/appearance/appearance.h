#pragma once
// The system's accent colour and reduce-motion preference, and an observer of their
// announcements.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "tovra_core/platform/platform.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::appearance {

using tovra_core::platform::Rgb;

// The control accent colour in sRGB; absent when it has no sRGB form.
std::optional<Rgb> accent_color();
bool reduces_motion();

// Calls `changed` on each theme or colour-preference announcement of the distributed
// notification centre; the tokens are kept in registration order and removed when it
// is dropped.
class AppearanceObserver final : public tovra_core::platform::Observer {
 public:
  explicit AppearanceObserver(std::function<void()> changed);
  ~AppearanceObserver() override;
  AppearanceObserver(const AppearanceObserver&) = delete;
  AppearanceObserver& operator=(const AppearanceObserver&) = delete;

 private:
  std::vector<system::NotificationToken> tokens_;
};

}  // namespace tovra_macos::appearance
