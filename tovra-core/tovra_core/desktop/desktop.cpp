// Creating the Desktop and arming its deferred work.
#include "tovra_core/desktop/desktop.h"

namespace tovra_core::desktop {

runtime::Timer schedule(runtime::App& app, const runtime::Handle<Desktop>& desktop, runtime::Duration delay,
                        std::function<void(Desktop&, DesktopContext&)> work) {
  return app.schedule(desktop, delay, std::move(work));
}

runtime::Handle<Desktop> Desktop::start(runtime::App& app, platform::Platform& platform,
                                        const runtime::Handle<permissions::Permissions>& permissions) {
  return app.create<Desktop>([&](DesktopContext& cx) {
    Desktop desktop(platform);
    // The Watcher is made before `follow` runs below, since `follow` registers the applications
    // with it.
    desktop.watcher_ = platform.watcher(watcher_for(app, cx.weak()));
    if (permissions) {
      // Without Accessibility the windows could not be read: read everything once it
      // is granted. Screen Recording does not concern the model.
      desktop.granted_ = app.subscribe<permissions::Granted>(
          permissions, [&app, weak = cx.weak()](const permissions::Granted& granted_) {
            // Only an Accessibility grant refreshes; other permissions are ignored.
            if (granted_.permission != permissions::Permission::Accessibility) return;
            if (auto handle = weak.upgrade()) {
              app.update(*handle, [](Desktop& d, DesktopContext& cx) { d.refresh(cx); });
            }
          });
    }
    desktop.screens_ = platform.screens();
    desktop.rescan_spaces();
    // Queues the initial `Windows` and `Icon` jobs; the job pass that works them off is armed
    // below by `schedule_scan`.
    desktop.sync_applications(platform.window_ids_by_process());
    desktop.follow();
    desktop.schedule_scan(cx);
    desktop.schedule_reconcile(cx);
    desktop.schedule_badges(cx);
    return desktop;
  });
}

platform::ChangeHandler Desktop::watcher_for(runtime::App& app, const runtime::WeakHandle<Desktop>& desktop) {
  // The handler runs inside a system callback: it only posts, so the entity is never
  // touched from there and nothing re-enters the Watcher.
  return [poster = app.poster(), app = &app, desktop](const platform::Change& change) {
    // The change is captured by value, so it outlives the system callback that reported it.
    poster.post([app, desktop, change] {
      if (auto handle = desktop.upgrade()) {
        app->update(*handle, [&change](Desktop& d, DesktopContext& cx) { d.apply(change, cx); });
      }
    });
  };
}

void Desktop::apply(const platform::Change& change, DesktopContext& cx) {
  pending_.insert(change);
  // Changes arriving while a flush is armed join it, so a burst within 50 ms of its first change
  // is flushed once; `pending_` is a set, so a repeated change is handled only once.
  if (flush_timer_) return;
  flush_timer_ = schedule(cx.app(), cx.handle(), flush_delay, [](Desktop& d, DesktopContext& cx) {
    d.flush(cx);
  });
}

void Desktop::queue(Job job, DesktopContext& cx) {
  jobs_.push_back(std::move(job));
  schedule_scan(cx);
}

void Desktop::pause_periodic() {
  reconcile_timer_.reset();
  badges_timer_.reset();
}

void Desktop::schedule_scan(DesktopContext& cx) {
  // At most one pass is armed at a time; with a zero delay it runs on the loop's next turn.
  if (scan_timer_ || jobs_.empty()) return;
  scan_timer_ = schedule(cx.app(), cx.handle(), runtime::Duration::zero(),
                        [](Desktop& d, DesktopContext& cx) { d.scan(cx); });
}

void Desktop::schedule_reconcile(DesktopContext& cx) {
  reconcile_timer_ = schedule(cx.app(), cx.handle(), reconcile_period, [](Desktop& d, DesktopContext& cx) {
    d.reconcile(cx);
    // Re-armed from inside its own work, so it runs every 5 s until `pause_periodic` clears the
    // timer.
    d.schedule_reconcile(cx);
  });
}

void Desktop::schedule_badges(DesktopContext& cx) {
  badges_timer_ = schedule(cx.app(), cx.handle(), badges_period, [](Desktop& d, DesktopContext& cx) {
    // Views are notified only when a badge actually changed.
    if (d.refresh_badges()) cx.notify();
    d.schedule_badges(cx);
  });
}

}  // namespace tovra_core::desktop
