/*
 * Keeps the two permission flags. `start` reads them and arms a poll, and each poll tick refreshes
 * the flags, emitting `Granted` on a new grant, then re-arms itself until nothing is awaited.
 * `request` records the permission and arms the poll if none is pending.
 */
#include "tovra_core/permissions/permissions.h"

#include <algorithm>

namespace tovra_core::permissions {

runtime::Handle<Permissions> Permissions::start(runtime::App& app, platform::Platform& platform) {
  auto handle = app.create<Permissions>([&](Cx&) {
    Permissions p(platform);
    p.accessibility_granted = platform.is_trusted();
    p.screen_recording_granted = platform.has_screen_recording();
    return p;
  });
  // `schedule_poll` needs a context, so it runs in an update right after creation.
  app.update(handle, [](Permissions& p, Cx& cx) { p.schedule_poll(cx); });
  return handle;
}

bool Permissions::granted(Permission permission) const {
  return permission == Permission::Accessibility ? accessibility_granted : screen_recording_granted;
}

void Permissions::refresh(Cx& cx) {
  const auto publish = [&cx](bool& stored, bool now, Permission permission) {
    // An unchanged flag neither notifies nor emits. A loss notifies but emits nothing.
    if (stored == now) return;
    stored = now;
    cx.notify();
    if (now) cx.emit(Granted{permission});
  };
  publish(accessibility_granted, system().is_trusted(), Permission::Accessibility);
  publish(screen_recording_granted, system().has_screen_recording(), Permission::ScreenRecording);
}

void Permissions::request(Permission permission, Cx& cx) {
  if (permission == Permission::ScreenRecording) {
    system().request_screen_recording();
  } else {
    system().request_trust();
  }
  // Repeated requests are recorded once.
  if (std::find(requested.begin(), requested.end(), permission) == requested.end()) requested.push_back(permission);
  // Arming is skipped while a poll is pending, so only one timer exists at a time.
  if (!poll) schedule_poll(cx);
}

void Permissions::schedule_poll(Cx& cx) {
  // Accessibility is always awaited. Screen Recording is awaited only once requested.
  const bool waiting = !accessibility_granted ||
                       std::any_of(requested.begin(), requested.end(), [this](Permission p) { return !granted(p); });
  if (!waiting) {
    poll.reset();
    return;
  }
  poll = cx.app().schedule(cx.handle(), poll_interval, [](Permissions& p, Cx& cx) {
    // The fired timer is cleared before refreshing, so `schedule_poll` starts from an empty
    // `poll`.
    p.poll.reset();
    p.refresh(cx);
    p.schedule_poll(cx);
  });
}

void Permissions::open_settings(Permission permission) const {
  if (permission == Permission::Accessibility) {
    system().open_accessibility_settings();
  } else {
    system().open_screen_recording_settings();
  }
}

}  // namespace tovra_core::permissions
