// The job pass: works off queued jobs for at most 8 ms, then yields to the main loop.
#include <algorithm>

#include "tovra_core/desktop/desktop.h"
#include "tovra_core/desktop/entries.h"

namespace tovra_core::desktop {
namespace {

// What a job asks of the pass after it ran.
enum class Next {
  Continue,       // go on with the next job if time is left
  ContinueAtOnce, // go on with the next job without a time check (the job was dropped)
  EndPass,        // stop this pass now
};

}  // namespace

void Desktop::scan(DesktopContext& cx) {
  runtime::App& app = cx.app();
  const runtime::Instant pass_start = app.now();
  bool changed = false;

  // Lists the application's windows and merges them into its entry.
  auto run_windows = [&](Job::Windows& job) -> Next {
    if (auto until = cooldown.find(job.pid); until != cooldown.end() && app.now() < until->second) {
      return Next::ContinueAtOnce;
    }
    const runtime::Instant job_start = app.now();
    const bool trusted = system().is_trusted();
    if (AppEntry* entry = detail::find_entry(apps, job.pid)) {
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

      const auto missing = detail::missing_from(job.ids, detail::known_ids(*entry));
      if (trusted && !missing.empty() && !detail::walk_queued(jobs, job.pid)) {
        auto searched = unmatched.find(job.pid);
        const bool new_ids =
            searched == unmatched.end() ||
            std::any_of(missing.begin(), missing.end(), [&](std::uint32_t id) { return !searched->second.contains(id); });
        if (new_ids) jobs.push_back(Job::walk(job.pid, 0, job.ids));
      }
    }
    if (app.now() - job_start > slow_listing) cooldown[job.pid] = app.now() + cooldown_length;
    changed = true;
    return Next::Continue;
  };

  // One step of the search for windows that accessibility does not list.
  auto run_walk = [&](Job::Walk& job) -> Next {
    AppEntry* entry = detail::find_entry(apps, job.pid);
    // The application quit: its search would only spend passes.
    if (!entry) return Next::Continue;
    const runtime::Duration elapsed = app.now() - pass_start;
    const runtime::Duration budget = elapsed >= pass_budget ? runtime::Duration::zero() : pass_budget - elapsed;
    auto step = system().walk_step(job.pid, job.cursor, budget);
    bool kept_any = false;
    auto known = detail::known_ids(*entry);
    for (auto& window : step.found) {
      if (!job.ids.contains(window.id)) continue;
      kept_any = true;
      if (known.insert(window.id).second) entry->windows.push_back(std::move(window));
    }
    if (kept_any) changed = true;
    const auto missing = detail::missing_from(job.ids, known);
    if (missing.empty()) {
      unmatched.erase(job.pid);
      return Next::Continue;
    }
    if (!step.done) {
      jobs.push_front(Job::walk(job.pid, job.cursor, std::move(job.ids)));
      return Next::EndPass;
    }
    unmatched[job.pid] = missing;
    return Next::Continue;
  };

  // Loads the application's icon, from the cache when another entry shares its key.
  auto run_icon = [&](Job::Icon& job) -> Next {
    AppEntry* entry = detail::find_entry(apps, job.pid);
    if (!entry || entry->icon) return Next::Continue;
    const std::string key = icon_key(entry->application);
    if (auto cached = icons.find(key); cached != icons.end()) {
      entry->icon = cached->second;
      changed = true;
      return Next::Continue;
    }
    // An icon that cannot be rendered is not asked for again.
    auto png = system().icon_png(entry->application, icon_size);
    if (!png) return Next::Continue;
    auto shared = std::make_shared<const platform::Bytes>(std::move(*png));
    icons[key] = shared;
    entry->icon = std::move(shared);
    changed = true;
    return Next::Continue;
  };

  while (!jobs.empty()) {
    Job job = std::move(jobs.front());
    jobs.pop_front();
    const Next next = std::visit(
        [&](auto& work) -> Next {
          using Work = std::decay_t<decltype(work)>;
          if constexpr (std::is_same_v<Work, Job::Windows>) return run_windows(work);
          else if constexpr (std::is_same_v<Work, Job::Walk>) return run_walk(work);
          else return run_icon(work);
        },
        job.work);
    if (next == Next::EndPass) break;
    if (next == Next::ContinueAtOnce) continue;
    if (app.now() - pass_start >= pass_budget) break;
  }

  if (changed) {
    follow();
    cx.notify();
  }
  if (jobs.empty()) {
    scan_timer.reset();
  } else {
    scan_timer = schedule(cx.app(), cx.handle(), runtime::Duration::zero(),
                          [](Desktop& d, DesktopContext& cx) { d.scan(cx); });
  }
}

}  // namespace tovra_core::desktop
