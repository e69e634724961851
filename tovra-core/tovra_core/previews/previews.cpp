/*
 * The Previews entity turns pointer rests and Command-key changes into timed shows and hides, and
 * keeps a capped cache of window pictures. `consider` arms either the show or the hide timer.
 * `show` re-reads the window and starts a refresh tick that calls `ensure_picture`.
 * `ensure_picture` captures at once when the window is in the last capturable listing; otherwise
 * it starts a listing, and that listing's answer captures the shown window. Platform answers
 * arrive through one-shot channels that find the entity by a weak handle, so answers for a dropped
 * entity do nothing.
 */
#include "tovra_core/previews/previews.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "tovra_core/previews/capture_size.h"

namespace tovra_core::previews {

using platform::Taken;
using platform::Targets;
using settings::PreviewTrigger;

namespace {

// With no settings handle the trigger is Hover, so resting alone shows a preview.
PreviewTrigger trigger_of(const Previews& p, runtime::App& app) {
  if (!p.settings) return PreviewTrigger::Hover;
  return app.read(p.settings, [](const settings::Settings& s) { return s.preview_trigger; });
}

// The ids of every window the desktop lists.
std::unordered_set<std::uint32_t> listed_ids(const desktop::Desktop& desktop) {
  std::unordered_set<std::uint32_t> ids;
  for (const auto& entry : desktop.apps()) {
    for (const auto& window : entry.windows) ids.insert(window.id);
  }
  return ids;
}

// With no permissions handle nothing is ever captured. The grant is read on every call, so a new
// grant counts at the next `ensure_picture`.
bool may_capture(const Previews& p, runtime::App& app) {
  if (!p.permissions) return false;
  return app.read(p.permissions, [](const permissions::Permissions& s) {
    return s.granted(permissions::Permission::ScreenRecording);
  });
}

}  // namespace

runtime::Timer schedule(runtime::App& app, const runtime::Handle<Previews>& previews, runtime::Duration delay,
                        std::function<void(Previews&, Previews::Cx&)> work) {
  return app.schedule(previews, delay, std::move(work));
}

runtime::Handle<Previews> Previews::start(runtime::App& app, platform::Platform& platform,
                                          runtime::Handle<permissions::Permissions> permissions,
                                          runtime::Handle<settings::Settings> settings,
                                          runtime::Handle<desktop::Desktop> desktop) {
  return app.create<Previews>([&](Cx& cx) {
    Previews p(platform);
    p.permissions = std::move(permissions);
    p.settings = std::move(settings);
    p.command_held = platform.command_held();
    // The handler runs inside the system's callback: it only queues the change.
    p.modifiers = platform.observe_modifiers([poster = app.poster(), &app, weak = cx.weak()](bool held) {
      // Posting moves the update to a later loop turn, outside any running update. The weak handle
      // turns a post that lands after the entity is gone into a no-op.
      poster.post([&app, weak, held] {
        if (auto strong = weak.upgrade()) {
          app.update(*strong, [held](Previews& p, Cx& cx) { p.command_changed(held, cx); });
        }
      });
    });
    if (desktop) {
      // Runs after the desktop's update, never inside one; reads the list only while
      // there is something to let go.
      p.desktop_changed = app.observe(desktop, [&app, weak = cx.weak(), desktop = desktop.downgrade()] {
        auto strong = weak.upgrade();
        auto model = desktop.upgrade();
        if (!strong || !model) return;
        const bool holds = app.read(*strong, [](const Previews& p) { return p.rest || p.shown || !p.pictures.empty(); });
        if (!holds) return;
        // The ids are gathered in a read of the desktop before the update starts. The predicate
        // handed to `windows_listed` then only consults this set.
        const auto ids = app.read(*model, [](const desktop::Desktop& d) { return listed_ids(d); });
        app.update(*strong, [&ids](Previews& p, Cx& cx) {
          p.windows_listed([&ids](std::uint32_t id) { return ids.count(id) > 0; }, cx);
        });
      });
    }
    return p;
  });
}

void Previews::rest_on(std::optional<Rest> given, Cx& cx) {
  // The rest is stored whatever the trigger, so a later Command press in `command_changed` can
  // show it.
  rest = given;
  if (given && trigger_of(*this, cx.app()) == PreviewTrigger::CommandKey && !command_held) {
    // Considering no rest here arms the hide of a shown preview instead of a show.
    consider(std::nullopt, cx);
  } else {
    consider(std::move(given), cx);
  }
}

void Previews::command_changed(bool held, Cx& cx) {
  // The key state is recorded even under Hover, so a later switch to CommandKey starts from the
  // real state.
  command_held = held;
  if (trigger_of(*this, cx.app()) == PreviewTrigger::Hover) return;
  consider(held && rest ? rest : std::nullopt, cx);
}

// Resetting both timers first leaves at most one of show and hide pending; dropping a Timer
// cancels it.
void Previews::consider(std::optional<Rest> next, Cx& cx) {
  show_timer.reset();
  hide_timer.reset();
  if (next) {
    // Resting on the window already shown keeps it, and the reset above has also cancelled a
    // pending hide.
    if (shown && shown->window.id == next->window.id) return;
    // Example: with nothing shown a rest waits 400 ms; resting on row B while A's preview shows
    // waits 80 ms.
    const auto delay = shown ? switch_delay : show_delay;
    // The rest is moved into the timer, so the show uses the window as it was reported.
    show_timer = schedule(cx.app(), cx.handle(), delay, [next = std::move(*next)](Previews& p, Cx& cx) {
      p.show_timer.reset();
      p.show(next, cx);
    });
    return;
  }
  if (!shown) return;
  hide_timer = schedule(cx.app(), cx.handle(), hide_delay, [](Previews& p, Cx& cx) {
    p.hide_timer.reset();
    p.hide_now(cx);
  });
}

// Hiding stops the refresh tick as well; the cached pictures stay.
void Previews::hide_now(Cx& cx) {
  shown.reset();
  refresh_timer.reset();
  cx.notify();
}

void Previews::dismiss(Cx& cx) {
  // The hide happens at once rather than after `hide_delay`. `rest` is left as it is.
  show_timer.reset();
  hide_timer.reset();
  if (shown) hide_now(cx);
}

void Previews::show(Rest next, Cx& cx) {
  // Title and frame as they are now; a window that no longer qualifies keeps its record.
  system_->refresh(next.window);
  // `shown` is set before `ensure_picture`, so a listing that finishes later can capture this
  // window in `targets_listed`.
  shown = next;
  cx.notify();
  ensure_picture(next, cx);
  schedule_refresh(cx);
}

void Previews::schedule_refresh(Cx& cx) {
  // Resetting first means a second `show` never leaves two ticks running.
  refresh_timer.reset();
  refresh_timer = schedule(cx.app(), cx.handle(), refresh_period, [](Previews& p, Cx& cx) {
    p.refresh_timer.reset();
    if (!p.shown) return;
    // A minimized window shows nothing new; its last picture stays.
    if (!p.shown->window.minimized) p.ensure_picture(*p.shown, cx);
    p.schedule_refresh(cx);
  });
}

// The checks run from cheapest to dearest. Example: the window is missing from `targets` and the
// last listing ended 3 s ago, so nothing happens; at 6 s a new listing starts.
void Previews::ensure_picture(const Rest& target, Cx& cx) {
  const auto id = target.window.id;
  if (!may_capture(*this, cx.app())) return;
  if (pending.count(id)) return;
  const auto now = cx.app().now();
  // A picture 1.5 s old is kept. Because the test is strictly less than, a picture exactly 2 s old
  // is retaken at the refresh tick.
  if (auto found = pictures.find(id); found != pictures.end() && now - found->second.taken_at < fresh_for) return;
  if (targets.count(id)) {
    capture(target, cx);
    return;
  }
  if (listed_at && now - *listed_at <= relist_after) return;
  if (listing) return;
  // The flag is set before listing, so further calls before the answer arrives start no second
  // listing.
  listing = true;
  list(cx);
}

void Previews::list(Cx& cx) {
  auto& app = cx.app();
  auto [sender, task] = app.channel<Targets>([&app, weak = cx.weak()](std::optional<Targets> answer) {
    if (auto strong = weak.upgrade()) {
      // A dropped sender counts as an empty listing. This still clears `listing` and sets
      // `listed_at`, so the next listing waits `relist_after`.
      app.update(*strong, [&answer](Previews& p, Cx& cx) { p.targets_listed(answer ? std::move(*answer) : Targets{}, cx); });
    }
  });
  // The answer finds the entity through its weak handle; nothing needs to hold the task.
  task.detach();
  system_->capturable_windows(std::move(sender));
}

void Previews::targets_listed(Targets listed, Cx& cx) {
  listing = false;
  listed_at = cx.app().now();
  targets = std::move(listed);
  // Only the shown window is captured from a listing; the rest that asked for it may have moved
  // on.
  if (shown && targets.count(shown->window.id)) capture(*shown, cx);
}

void Previews::capture(const Rest& target, Cx& cx) {
  const auto id = target.window.id;
  const auto found = targets.find(id);
  if (found == targets.end()) return;
  // Marking the window pending before asking stops `ensure_picture` from starting a second capture
  // until `captured` runs.
  pending.insert(id);
  const auto size = capture_size(target.window.frame.width, target.window.frame.height, target.scale);
  auto& app = cx.app();
  // The id is captured by value, so the answer clears the right pending entry even if `shown`
  // changes meanwhile.
  auto [sender, task] = app.channel<Taken>([&app, weak = cx.weak(), id](std::optional<Taken> answer) {
    if (auto strong = weak.upgrade()) {
      app.update(*strong, [&answer, id](Previews& p, Cx& cx) {
        p.captured(id, answer ? std::move(*answer) : Taken{}, cx);
      });
    }
  });
  task.detach();
  system_->capture_window(found->second, size.width, size.height, std::move(sender));
}

void Previews::captured(std::uint32_t window_id, Taken answer, Cx& cx) {
  // Pending is cleared before the answer is checked, so a failed capture can be retried at the
  // next tick.
  pending.erase(window_id);
  // An empty answer leaves the window's older picture, if any, in place.
  if (!answer) return;
  // The arrival time is what `fresh_for` and `keep` compare against.
  pictures[window_id] = Preview{std::make_shared<const platform::Picture>(std::move(*answer)), cx.app().now()};
  keep();
  cx.notify();
}

void Previews::keep() {
  // Pictures arrive one at a time, so this loop usually removes a single entry. On equal times
  // `min_element` picks the lowest window id, since the map is ordered.
  while (pictures.size() > cache_size) {
    const auto oldest = std::min_element(pictures.begin(), pictures.end(), [](const auto& a, const auto& b) {
      return a.second.taken_at < b.second.taken_at;
    });
    pictures.erase(oldest);
  }
}

void Previews::windows_listed(const std::function<bool(std::uint32_t)>& listed, Cx& cx) {
  // A pending hide is not touched here; it still hides the shown preview.
  if (rest && !listed(rest->window.id)) {
    rest.reset();
    // A pending show is always for the rest it was armed with.
    show_timer.reset();
  }
  bool changed = false;
  if (shown && !listed(shown->window.id)) {
    // The pending hide is cancelled because the preview hides right here.
    hide_timer.reset();
    shown.reset();
    refresh_timer.reset();
    changed = true;
  }
  // `erase_if` returns how many pictures were removed.
  changed |= std::erase_if(pictures, [&](const auto& entry) { return !listed(entry.first); }) > 0;
  if (changed) cx.notify();
}

const Preview* Previews::picture_of(std::uint32_t window_id) const {
  const auto found = pictures.find(window_id);
  // The pointer stays valid until that window's entry is erased; a later capture overwrites the
  // entry in place.
  return found == pictures.end() ? nullptr : &found->second;
}

}  // namespace tovra_core::previews
