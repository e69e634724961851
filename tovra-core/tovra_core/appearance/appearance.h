#pragma once
// The system appearance facts the theme is built from: the accent colour and the
// reduce-motion preference, kept current by the platform's change notifications.
#include <memory>
#include <optional>

#include "tovra_core/platform/platform.h"
#include "tovra_core/runtime/app.h"

namespace tovra_core::appearance {

struct Appearance {
  using Cx = runtime::Context<Appearance>;

  // The accent colour in sRGB, components nominally 0..1; absent when the system has
  // none that can be expressed there.
  std::optional<platform::Rgb> accent;
  bool reduces_motion = false;
  // Keeps the entity current while it lives; absent when the platform offers no
  // change notification.
  std::unique_ptr<platform::Observer> observer;

  // Creates the entity: starts observing appearance changes (each change, reported from
  // any thread, posts a `refresh` to the main thread) and reads both values.
  static runtime::Handle<Appearance> start(runtime::App& app, platform::Platform& platform);

  // Reads both values again; stores them and notifies only when the accent's presence,
  // one of its components, or the reduce-motion flag differs from what is stored.
  void refresh(Cx& cx);

  // The platform the entity was started with.
  platform::Platform& system() const { return *system_; }

 private:
  explicit Appearance(platform::Platform& platform) : system_(&platform) {}

  platform::Platform* system_;
};

// True when the two readings differ in a way views must see (exact comparison).
bool differs(const std::optional<platform::Rgb>& accent_a, bool reduces_a, const std::optional<platform::Rgb>& accent_b,
             bool reduces_b);

}  // namespace tovra_core::appearance
