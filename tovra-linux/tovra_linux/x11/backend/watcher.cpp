/*
 * Relays the session's change batches to one handler, passing each change through as_watched
 * against per-process window sets that watch() records and retain() prunes. The observer lambda
 * captures this, so the destructor removes it.
 */
#include "tovra_linux/x11/backend/watcher.h"

namespace tovra_linux::x11 {

using tovra_core::platform::Change;

Change as_watched(const Change& change, const std::map<std::int32_t, std::set<std::uint32_t>>& watched) {
  if (change.kind != Change::Kind::WindowChanged) return change;
  auto found = watched.find(change.pid);
  // For example, with watched {42: {7}}, a change of window 7 of pid 42 passes as it is, while
  // window 9 of pid 42 becomes WindowsChanged of 42.
  if (found != watched.end() && found->second.count(change.window)) return change;
  return Change::windows_changed(change.pid);
}

X11Watcher::X11Watcher(Session& session, tovra_core::platform::ChangeHandler handler)
    : session_(session), handler_(std::move(handler)) {
  observer_ = session_.add_observer([this](std::span<const Change> changes) {
    for (const auto& change : changes) handler_(as_watched(change, watched_));
  });
}

X11Watcher::~X11Watcher() { session_.remove_observer(observer_); }

void X11Watcher::watch(const tovra_core::platform::Application& application,
                       std::span<const tovra_core::platform::Window> windows) {
  auto& ids = watched_[application.pid];
  // The set is replaced, not merged: an empty span leaves the pid with an empty set, so every
  // change to one of its windows is widened.
  ids.clear();
  for (const auto& w : windows) ids.insert(w.id);
}

void X11Watcher::retain(const std::set<std::int32_t>& pids) {
  std::erase_if(watched_, [&pids](const auto& entry) { return !pids.count(entry.first); });
}

}  // namespace tovra_linux::x11
