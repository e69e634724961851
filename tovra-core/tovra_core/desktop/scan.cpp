// The job pass: works off queued jobs for at most 8 ms, then yields to the main loop.
#include <algorithm>

#include "tovra_core/desktop/desktop.h"
#include "tovra_core/desktop/entries.h"

namespace tovra_core::desktop {

void Desktop::scan(DesktopContext& cx) {
  runtime::App& app = cx.app();
  Pass pass{app.now()};
  while (!jobs_.empty()) {
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    const Next next = run(job, pass, app);
    if (next == Next::EndPass) break;
    if (next == Next::ContinueAtOnce) continue;
    if (app.now() - pass.start >= pass_budget) break;
  }
  end_pass(pass, cx);
}

Desktop::Next Desktop::run(Job& job, Pass& pass, runtime::App& app) {
  return std::visit(
      [&](auto& work) -> Next {
        using Work = std::decay_t<decltype(work)>;
        if constexpr (std::is_same_v<Work, Job::Windows>) return run_windows(work, pass, app);
        else if constexpr (std::is_same_v<Work, Job::Walk>) return run_walk(work, pass, app);
        else return run_icon(work, pass);
      },
      job.work);
}

// Lists the application's windows and merges them into its entry.
Desktop::Next Desktop::run_windows(Job::Windows& job, Pass& pass, runtime::App& app) {
  if (auto until = cooldown_.find(job.pid); until != cooldown_.end() && app.now() < until->second) {
    return Next::ContinueAtOnce;
  }
  const runtime::Instant job_start = app.now();
  const bool trusted = system().is_trusted();
  if (AppEntry* entry = detail::find_entry(apps_, job.pid)) {
    const bool hidden = entry->application.hidden;
    std::vector<platform::Window> windows;
    std::set<std::uint32_t> listed_ids;
    for (auto& window : system().listed_windows(job.pid)) {
      // A visible application's window that the window server does not know is not
      // shown; a hidden application's windows are all kept.
      if (!hidden && !job.ids.contains(window.id)) continue;
      listed_ids.insert(window.id);
      windows.push_back(std::move(window));
    }
    // Windows known from earlier passes that accessibility no longer lists (a stalled
    // application, a window on another Space) stay while the window server has them.
    for (auto& window : entry->windows) {
      if (!listed_ids.contains(window.id) && job.ids.contains(window.id)) windows.push_back(std::move(window));
    }
    entry->windows = std::move(windows);
    entry->focused.reset();
    if (entry->application.active) entry->focused = system().focused_window_of(job.pid);
    if (trusted) queue_search(*entry, job.ids);
  }
  if (app.now() - job_start > slow_listing) cooldown_[job.pid] = app.now() + cooldown_length;
  pass.changed = true;
  return Next::Continue;
}

void Desktop::queue_search(const AppEntry& entry, const std::set<std::uint32_t>& ids) {
  const std::int32_t pid = entry.application.pid;
  const auto missing = detail::missing_from(ids, detail::known_ids(entry));
  if (missing.empty() || detail::walk_queued(jobs_, pid)) return;
  auto searched = unmatched_.find(pid);
  const bool new_ids =
      searched == unmatched_.end() ||
      std::any_of(missing.begin(), missing.end(), [&](std::uint32_t id) { return !searched->second.contains(id); });
  if (new_ids) jobs_.push_back(Job::walk(pid, 0, ids));
}

// One step of the search for windows that accessibility does not list.
Desktop::Next Desktop::run_walk(Job::Walk& job, Pass& pass, runtime::App& app) {
  AppEntry* entry = detail::find_entry(apps_, job.pid);
  // The application quit: its search would only spend passes.
  if (!entry) return Next::Continue;
  const runtime::Duration elapsed = app.now() - pass.start;
  const runtime::Duration budget = elapsed >= pass_budget ? runtime::Duration::zero() : pass_budget - elapsed;
  auto step = system().walk_step(job.pid, job.cursor, budget);
  auto known = detail::known_ids(*entry);
  for (auto& window : step.found) {
    if (!job.ids.contains(window.id)) continue;
    pass.changed = true;
    if (known.insert(window.id).second) entry->windows.push_back(std::move(window));
  }
  const auto missing = detail::missing_from(job.ids, known);
  if (missing.empty()) {
    unmatched_.erase(job.pid);
    return Next::Continue;
  }
  if (!step.done) {
    jobs_.push_front(Job::walk(job.pid, job.cursor, std::move(job.ids)));
    return Next::EndPass;
  }
  unmatched_[job.pid] = missing;
  return Next::Continue;
}

// Loads the application's icon, from the cache when another entry shares its key.
Desktop::Next Desktop::run_icon(Job::Icon& job, Pass& pass) {
  AppEntry* entry = detail::find_entry(apps_, job.pid);
  if (!entry || entry->icon) return Next::Continue;
  const std::string key = icon_key(entry->application);
  if (auto cached = icons_.find(key); cached != icons_.end()) {
    entry->icon = cached->second;
    pass.changed = true;
    return Next::Continue;
  }
  // An icon that cannot be rendered is not asked for again.
  auto png = system().icon_png(entry->application, icon_size);
  if (!png) return Next::Continue;
  auto shared = std::make_shared<const platform::Bytes>(std::move(*png));
  icons_[key] = shared;
  entry->icon = std::move(shared);
  pass.changed = true;
  return Next::Continue;
}

void Desktop::end_pass(const Pass& pass, DesktopContext& cx) {
  if (pass.changed) {
    follow();
    cx.notify();
  }
  if (jobs_.empty()) {
    scan_timer_.reset();
  } else {
    scan_timer_ = schedule(cx.app(), cx.handle(), runtime::Duration::zero(),
                           [](Desktop& d, DesktopContext& cx) { d.scan(cx); });
  }
}

}  // namespace tovra_core::desktop
