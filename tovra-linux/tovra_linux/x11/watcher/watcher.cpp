/*
 * Turns the X11 session's notices into core Change values and hands each one to the stored
 * handler. The constructor registers an observer with the session, and the destructor removes it.
 * watch and retain keep, per process, a set of window ids. That set decides whether a changed
 * window gets its own change or a change of its whole process.
 */
#include "tovra_linux/x11/watcher/watcher.h"

namespace tovra_linux::x11 {

using tovra_core::platform::Change;

std::vector<Change> changes_of(const Notice& notice, const std::map<std::int32_t, std::set<std::uint32_t>>& watched) {
  std::vector<Change> out;
  // Changes come out in a fixed order: apps, added, removed, changed, focus, spaces, screens. The
  // handler sees them in that order for one notice.
  if (notice.apps) out.push_back(Change::apps_changed());
  for (const auto& [window, pid] : notice.added) out.push_back(Change::windows_changed(pid));
  for (const auto& [window, pid] : notice.removed) out.push_back(Change::window_destroyed(pid, window));
  for (const auto& [window, pid] : notice.changed) {
    auto found = watched.find(pid);
    // A process that is watched but lacks this window still gets the process-wide change, so that
    // the window can be picked up on the next listing.
    if (found != watched.end() && found->second.count(window)) {
      out.push_back(Change::window_changed(pid, window));
    } else {
      out.push_back(Change::windows_changed(pid));
    }
  }
  for (auto pid : notice.focus) out.push_back(Change::focus_changed(pid));
  if (notice.spaces) out.push_back(Change::space_changed());
  if (notice.screens) out.push_back(Change::screens_changed());
  return out;
}

X11Watcher::X11Watcher(Session& session, tovra_core::platform::ChangeHandler handler)
    : session_(session), handler_(std::move(handler)) {
  // The callback captures this, which is why the destructor must remove the observer before the
  // members go away.
  observer_ = session_.add_observer([this](const Notice& notice) {
    for (const auto& change : changes_of(notice, watched_)) handler_(change);
  });
}

X11Watcher::~X11Watcher() { session_.remove_observer(observer_); }

void X11Watcher::watch(const tovra_core::platform::Application& application,
                       std::span<const tovra_core::platform::Window> windows) {
  auto& ids = watched_[application.pid];
  // Each call replaces the process's whole set. Windows missing from the new span stop being
  // watched, and an empty span leaves an empty set for that pid.
  ids.clear();
  for (const auto& w : windows) ids.insert(w.id);
}

void X11Watcher::retain(const std::set<std::int32_t>& pids) {
  // Processes not named in pids lose their watched sets.
  std::erase_if(watched_, [&pids](const auto& entry) { return !pids.count(entry.first); });
}

}  // namespace tovra_linux::x11
