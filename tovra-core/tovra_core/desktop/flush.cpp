// Handling collected changes, and the periodic comparison with the window server.
#include <algorithm>

#include "tovra_core/desktop/desktop.h"
#include "tovra_core/desktop/entries.h"

namespace tovra_core::desktop {

namespace {

using Changes = std::unordered_set<platform::Change, platform::ChangeHash>;

// The collected changes, emptied, in a fixed order (by kind, pid, window) so that the
// jobs a batch queues come out the same however the set happens to be laid out.
std::vector<platform::Change> take_in_order(Changes& pending) {
  std::vector<platform::Change> batch(pending.begin(), pending.end());
  pending.clear();
  std::sort(batch.begin(), batch.end(), [](const platform::Change& a, const platform::Change& b) {
    return std::tie(a.kind, a.pid, a.window) < std::tie(b.kind, b.pid, b.window);
  });
  return batch;
}

// Reads the window again from the platform; drops it when it is gone.
void refresh_window(std::vector<AppEntry>& apps, platform::Platform& system, std::int32_t pid, std::uint32_t id) {
  AppEntry* entry = detail::find_entry(apps, pid);
  if (!entry) return;
  auto& windows = entry->windows;
  auto window = std::find_if(windows.begin(), windows.end(), [&](const platform::Window& w) { return w.id == id; });
  if (window != windows.end() && !system.refresh(*window)) windows.erase(window);
}

// After a focus change of `pid`: every entry's active flag from `running`, and the
// focused window of that application.
void follow_focus(std::vector<AppEntry>& apps, platform::Platform& system, std::int32_t pid,
                  const std::vector<platform::Application>& running) {
  for (auto& entry : apps) {
    auto fresh = std::find_if(running.begin(), running.end(),
                              [&](const platform::Application& a) { return a.pid == entry.application.pid; });
    if (fresh != running.end()) entry.application.active = fresh->active;
  }
  if (AppEntry* entry = detail::find_entry(apps, pid)) {
    entry->focused.reset();
    if (entry->application.active) entry->focused = system.focused_window_of(pid);
  }
}

}  // namespace

void Desktop::flush(DesktopContext& cx) {
  using Kind = platform::Change::Kind;
  flush_timer_.reset();
  const std::vector<platform::Change> batch = take_in_order(pending_);
  const bool lists_change = std::any_of(batch.begin(), batch.end(), [](const platform::Change& c) {
    return c.kind == Kind::AppsChanged || c.kind == Kind::WindowsChanged;
  });
  const platform::WindowIds ids = lists_change ? system().window_ids_by_process() : platform::WindowIds{};
  // Read at most once per batch, by the first focus change.
  std::optional<std::vector<platform::Application>> running;

  for (const auto& change : batch) {
    switch (change.kind) {
      case Kind::AppsChanged:
        sync_applications(ids);
        break;
      case Kind::WindowsChanged:
        jobs_.push_back(Job::windows(change.pid, detail::ids_of(ids, change.pid)));
        break;
      case Kind::WindowChanged:
        refresh_window(apps_, system(), change.pid, change.window);
        break;
      case Kind::WindowDestroyed:
        if (AppEntry* entry = detail::find_entry(apps_, change.pid)) {
          std::erase_if(entry->windows, [&](const platform::Window& w) { return w.id == change.window; });
        }
        break;
      case Kind::FocusChanged:
        if (!running) running = system().running_applications();
        follow_focus(apps_, system(), change.pid, *running);
        break;
      case Kind::SpaceChanged:
        rescan_spaces();
        for (auto& entry : apps_) {
          for (auto& window : entry.windows) system().refresh_spaces(window);
        }
        break;
      case Kind::ScreensChanged:
        screens_ = system().screens();
        // A screen that came or went brings or takes its Spaces: without this, a new
        // screen's panel would list no Space until the next Space change.
        rescan_spaces();
        break;
    }
  }
  follow();
  schedule_scan(cx);
  cx.notify();
}

void Desktop::reconcile(DesktopContext& cx) {
  const auto ids = system().window_ids_by_process();
  auto pids = [this] {
    std::set<std::int32_t> set;
    for (const auto& entry : apps_) set.insert(entry.application.pid);
    return set;
  };
  const auto before = pids();
  sync_applications(ids);
  bool changed = before != pids();

  for (const auto& entry : apps_) {
    const std::int32_t pid = entry.application.pid;
    auto server = ids.find(pid);
    // An application without any window-server window is skipped, unless the model
    // still shows windows of it: then all of them are gone and a listing drops them.
    if (server == ids.end() && (entry.windows.empty() || entry.application.hidden)) continue;
    if (detail::listing_queued(jobs_, pid)) continue;
    const std::set<std::uint32_t> server_ids = server == ids.end() ? std::set<std::uint32_t>{} : server->second;
    const auto known = detail::known_ids(entry);
    const auto missing = detail::missing_from(server_ids, known);
    // A window the model shows that the window server no longer has. A hidden
    // application's windows are never called vanished.
    const bool vanished = !entry.application.hidden && !detail::missing_from(known, server_ids).empty();
    bool due;
    if (auto searched = unmatched_.find(pid); searched != unmatched_.end()) {
      due = vanished || std::any_of(missing.begin(), missing.end(),
                                    [&](std::uint32_t id) { return !searched->second.contains(id); });
    } else {
      due = vanished || !missing.empty();
    }
    if (!due) continue;
    jobs_.push_back(Job::windows(pid, server_ids));
    changed = true;
  }

  if (changed) {
    follow();
    cx.notify();
  }
  schedule_scan(cx);
}

}  // namespace tovra_core::desktop
