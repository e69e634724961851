#pragma once
// The Previews entity: when a window preview appears and disappears, which window it
// shows, and when a new picture of that window is taken.
//
// The panel's window rows report where the pointer rests (`rest_on`) and dismiss the
// preview on a click. A rest turns into a shown preview after a delay; resting alone is
// enough with the Hover trigger, while the CommandKey trigger also needs the Command
// key held. Pictures are captured through the Platform only while Screen Recording is
// granted, cached (at most 20, the oldest evicted) and refreshed every 2 s while shown.
// A window that leaves the desktop model's list is let go at once: its preview hides
// and its picture is dropped.
// Everything runs on the main thread inside updates of the entity; every change of
// `shown` and every new picture notifies.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "tovra_core/desktop/desktop.h"
#include "tovra_core/permissions/permissions.h"
#include "tovra_core/platform/platform.h"
#include "tovra_core/previews/rest.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/settings/settings.h"

namespace tovra_core::previews {

// Resting this long on a row with nothing shown shows its window.
inline constexpr runtime::Duration show_delay = runtime::milliseconds(400);
// Resting this long on another row while a preview shows switches to its window.
inline constexpr runtime::Duration switch_delay = runtime::milliseconds(80);
// A shown preview stays this long after the pointer left its row.
inline constexpr runtime::Duration hide_delay = runtime::milliseconds(160);
// The refresh tick while a preview shows; a picture younger than this is not retaken.
inline constexpr runtime::Duration refresh_period = runtime::duration(2);
inline constexpr runtime::Duration fresh_for = runtime::duration(2);
// A window missing from the capturable windows is looked up again at most this often.
inline constexpr runtime::Duration relist_after = runtime::duration(5);
// The most pictures the cache keeps.
inline constexpr std::size_t cache_size = 20;

class Previews {
 public:
  using Cx = runtime::Context<Previews>;

  // Creates the entity: a modifier observer whose handler queues `command_changed` on
  // the main thread, `command_held` as the Platform reads it now, and everything else
  // empty. Takes no picture and arms no timer. With a `desktop`, follows its window list
  // (see `windows_listed`). The platform must outlive the entity.
  static runtime::Handle<Previews> start(runtime::App& app, platform::Platform& platform,
                                         runtime::Handle<permissions::Permissions> permissions,
                                         runtime::Handle<settings::Settings> settings,
                                         runtime::Handle<desktop::Desktop> desktop = {});

  // --- Fields (read by views; changed only by the operations below) -----------------
  std::optional<runtime::Timer> show_timer;     // a pending show
  std::optional<runtime::Timer> hide_timer;     // a pending hide of the shown preview
  std::optional<runtime::Timer> refresh_timer;  // the next refresh tick while shown
  std::unique_ptr<platform::Observer> modifiers;  // the Command-key observer; may be null
  std::optional<Rest> rest;                     // where the pointer rests, as last reported
  std::optional<Rest> shown;                    // the preview on screen
  std::optional<runtime::Instant> listed_at;    // when the last listing finished
  runtime::Handle<permissions::Permissions> permissions;
  runtime::Handle<settings::Settings> settings;
  platform::Targets targets;                    // the last capturable windows
  std::map<std::uint32_t, Preview> pictures;    // by window id, at most `cache_size`
  std::set<std::uint32_t> pending;              // windows with a capture in flight
  bool command_held = false;
  bool listing = false;                         // a listing is in flight
  runtime::Subscription desktop_changed;        // the desktop model's window list

  // --- Operations ---------------------------------------------------------------------
  // The pointer entered a window row (a rest) or left it (none). Stores the rest; with
  // the CommandKey trigger and Command not held, considers no rest, else this one.
  void rest_on(std::optional<Rest> rest, Cx& cx);
  // A row was clicked: cancels a pending show or hide, and hides the shown preview at
  // once.
  void dismiss(Cx& cx);
  // The Command key's state changed (or another modifier did). Under the CommandKey
  // trigger, considers the current rest while held and no rest otherwise.
  void command_changed(bool held, Cx& cx);
  // The desktop model's window list changed; `listed` says whether a window id is still
  // in it. A rest on a window that left it is dropped with its pending show; a shown
  // preview of such a window hides at once, without the 160 ms delay; the pictures of
  // windows that left are dropped. Notifies only when `shown` or a picture changed.
  void windows_listed(const std::function<bool(std::uint32_t)>& listed, Cx& cx);
  // The cached picture of the window; null when there is none.
  const Preview* picture_of(std::uint32_t window_id) const;

  // --- Internal steps (public for the tests and the benchmark) ------------------------
  // Cancels the pending show and hide. With a rest on the shown window nothing else
  // happens; with another rest, arms the show (400 ms when nothing shows, 80 ms when
  // another window's preview shows). With no rest, arms the 160 ms hide of a shown
  // preview.
  void consider(std::optional<Rest> rest, Cx& cx);
  // Re-reads the window (title and frame), shows it, makes sure it has a picture and
  // starts the refresh tick.
  void show(Rest rest, Cx& cx);
  // Starts a capture or a listing for the rest's window unless: Screen Recording is not
  // granted, a capture of it is in flight, its picture is younger than 2 s, a listing
  // finished within 5 s or one is in flight.
  void ensure_picture(const Rest& rest, Cx& cx);
  // Asks the Platform for the capturable windows; the answer (a cancelled one counts as
  // none) goes to `targets_listed` on the main thread.
  void list(Cx& cx);
  // Stores the listing and captures the shown window if it is listed now.
  void targets_listed(platform::Targets listed, Cx& cx);
  // Captures the rest's window at `capture_size` when it is listed; the answer (a
  // cancelled one counts as nothing) goes to `captured` on the main thread.
  void capture(const Rest& rest, Cx& cx);
  // Clears the window from `pending`; a picture goes into the cache (replacing the
  // window's older one), the oldest pictures beyond 20 are evicted, and it notifies.
  void captured(std::uint32_t window_id, platform::Taken answer, Cx& cx);
  // Re-arms the 2 s refresh tick: while a preview shows, each tick makes sure it has a
  // picture (not for a minimized window) and re-arms; with nothing shown it ends.
  void schedule_refresh(Cx& cx);
  // Evicts the pictures with the oldest `taken_at` until at most 20 are left.
  void keep();

  platform::Platform& system() const { return *system_; }

 private:
  explicit Previews(platform::Platform& platform) : system_(&platform) {}
  void hide_now(Cx& cx);

  platform::Platform* system_;
};

// The deferred-work pattern for Previews: after `delay`, updates the entity with `work`
// if it still exists.
runtime::Timer schedule(runtime::App& app, const runtime::Handle<Previews>& previews, runtime::Duration delay,
                        std::function<void(Previews&, Previews::Cx&)> work);

}  // namespace tovra_core::previews
