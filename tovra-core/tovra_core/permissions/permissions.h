#pragma once
// The current state of the two permissions. While Accessibility, or a permission the
// user asked for, is missing, the entity polls the system once a second and announces
// every new grant with a Granted event.
#include <optional>
#include <vector>

#include "tovra_core/permissions/permission.h"
#include "tovra_core/platform/platform.h"
#include "tovra_core/runtime/app.h"

namespace tovra_core::permissions {

inline constexpr runtime::Duration poll_interval = runtime::duration(1, 0);

struct Permissions {
  using Cx = runtime::Context<Permissions>;

  // The pending poll; empty when none is armed.
  std::optional<runtime::Timer> poll;
  // Every permission asked for since start, in order of the first request; never
  // shrinks.
  std::vector<Permission> requested;
  bool accessibility_granted = false;
  bool screen_recording_granted = false;

  // Creates the entity with both states read from the system and an empty `requested`
  // list, emitting nothing, then arms the poll if Accessibility is missing.
  static runtime::Handle<Permissions> start(runtime::App& app, platform::Platform& platform);

  // The last known state of one permission.
  bool granted(Permission permission) const;

  // Reads both states again. Each flag that changed is stored and notified; a change to
  // granted also emits Granted (Accessibility first, then Screen Recording).
  void refresh(Cx& cx);

  // Asks the system for the permission (its answer is not used: the poll notices the
  // grant), remembers it in `requested`, and arms the poll unless one is pending.
  void request(Permission permission, Cx& cx);

  // Stops polling (clears `poll`) when Accessibility and every requested permission are
  // granted; otherwise arms a 1 s poll that refreshes and then calls this again.
  void schedule_poll(Cx& cx);

  // Opens the system's settings for the permission; reports nothing.
  void open_settings(Permission permission) const;

  // The platform the entity was started with.
  platform::Platform& system() const { return *system_; }

 private:
  explicit Permissions(platform::Platform& platform) : system_(&platform) {}

  platform::Platform* system_;
};

}  // namespace tovra_core::permissions
