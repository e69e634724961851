#pragma once
// The program's picture of the desktop: screens, Spaces, which Space each screen shows,
// the running applications with their windows, icons and Dock badges.
//
// It is kept current on the main thread by three means:
// - changes from the platform's Watcher, collected in `pending()` and flushed 50 ms
//   after the first one;
// - a queue of jobs (window listings, the search for windows on other Spaces, icons)
//   worked off in passes of at most 8 ms, between which the main loop runs;
// - two 5 s timers: `reconcile` against the window server's list, and the badges.
//
// Its state is private: views and tests read it through the read-only accessors and the
// queries below, and change it only through the operations. Every operation that
// changes the model runs inside an update of the entity and takes its Context; after a
// change that views must see, the entity notifies.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tovra_core/desktop/app_entry.h"
#include "tovra_core/desktop/job.h"
#include "tovra_core/desktop/window_order.h"
#include "tovra_core/permissions/permissions.h"
#include "tovra_core/platform/platform.h"
#include "tovra_core/runtime/app.h"

namespace tovra_core::desktop {

class Desktop;
using DesktopContext = runtime::Context<Desktop>;

// Timing of the model's deferred work.
inline constexpr runtime::Duration flush_delay = runtime::milliseconds(50);
inline constexpr runtime::Duration pass_budget = runtime::milliseconds(8);
inline constexpr runtime::Duration reconcile_period = runtime::duration(5);
inline constexpr runtime::Duration badges_period = runtime::duration(5);
inline constexpr runtime::Duration slow_listing = runtime::milliseconds(150);
inline constexpr runtime::Duration cooldown_length = runtime::duration(30);
inline constexpr runtime::Duration switch_press_delay = runtime::milliseconds(30);
inline constexpr runtime::Duration carry_press_delay = runtime::milliseconds(50);
inline constexpr runtime::Duration carry_release_delay = runtime::milliseconds(400);
// The side in pixels of the icons the panel shows.
inline constexpr int icon_size = 48;

// A window of the model together with the application entry that owns it. Both
// pointers stay valid until the Desktop next changes.
struct PlacedWindow {
  const AppEntry* entry = nullptr;
  const platform::Window* window = nullptr;
};

class Desktop {
 public:
  // Creates the entity: makes the Watcher, subscribes to the Accessibility grant (which
  // runs `refresh`), reads screens, Spaces and applications, queues a `Windows` and an
  // `Icon` job for every application, registers them with the Watcher and arms the job
  // pass, the reconcile timer and the badge timer. Never fails: what cannot be read is
  // absent. Without a `permissions` handle nothing refreshes on a grant.
  static runtime::Handle<Desktop> start(runtime::App& app, platform::Platform& platform,
                                        const runtime::Handle<permissions::Permissions>& permissions = {});

  // --- State (read-only) -------------------------------------------------------------
  const std::vector<platform::Screen>& screens() const { return screens_; }  // in the platform's order
  const std::vector<platform::Space>& spaces() const { return spaces_; }     // every Space of every screen
  // Screen UUID → id of its shown Space.
  const std::map<std::string, std::uint64_t>& showing() const { return showing_; }
  const std::vector<AppEntry>& apps() const { return apps_; }  // in the platform's order; one per pid
  const std::deque<Job>& jobs() const { return jobs_; }         // work still to do, oldest first
  // Changes not yet flushed.
  const std::unordered_set<platform::Change, platform::ChangeHash>& pending() const { return pending_; }
  // Per pid, the window-server ids that the last complete search matched to nothing.
  const std::map<std::int32_t, std::set<std::uint32_t>>& unmatched() const { return unmatched_; }
  // Per pid, the instant until which its `Windows` jobs are dropped.
  const std::map<std::int32_t, runtime::Instant>& cooldown() const { return cooldown_; }
  const std::map<std::string, IconBytes>& icons() const { return icons_; }  // by icon key
  const platform::BadgeMap& badges() const { return badges_; }              // the last Dock badge map
  bool pass_pending() const { return scan_timer_.has_value(); }             // a job pass is armed
  bool flush_pending() const { return flush_timer_.has_value(); }           // a flush of `pending()` is armed
  // The Watcher the entity registers with; null when the platform offers none.
  platform::Watcher* watcher() const { return watcher_.get(); }

  // The platform the entity was started with.
  platform::Platform& system() const { return *system_; }

  // --- Scheduling ----------------------------------------------------------------------
  // The Watcher's handler: posts `apply` of every change to the main thread as an update
  // of this Desktop; does nothing once the Desktop is gone.
  static platform::ChangeHandler watcher_for(runtime::App& app, const runtime::WeakHandle<Desktop>& desktop);
  // Adds the change to `pending`; arms the 50 ms flush unless one is pending.
  void apply(const platform::Change& change, DesktopContext& cx);
  // Arms a job pass on the next turn, unless one is pending or there are no jobs.
  void schedule_scan(DesktopContext& cx);
  // Queues the job behind the others and arms a pass (`schedule_scan`).
  void queue(Job job, DesktopContext& cx);
  // Stops the periodic reconcile and badge timers until `schedule_reconcile` and
  // `schedule_badges` arm them again (for measurements that want only the jobs).
  void pause_periodic();
  // Arms `reconcile` in 5 s; it re-arms itself.
  void schedule_reconcile(DesktopContext& cx);
  // Arms the badge refresh in 5 s; it notifies on a change and re-arms itself.
  void schedule_badges(DesktopContext& cx);

  // --- Passes --------------------------------------------------------------------------
  // Makes `apps()` match the running applications, keeping the windows, badge and icon
  // of known pids; queues `Windows` (with the pid's set of `ids`) and `Icon` jobs for
  // new pids; forgets `unmatched()`, `cooldown()` and icons of gone applications.
  // Neither notifies nor arms a pass.
  void sync_applications(const platform::WindowIds& ids);
  // Reads `spaces()` and `showing()` again.
  void rescan_spaces();
  // Registers the applications and their windows with the Watcher; drops observers of
  // gone applications.
  void follow();
  // One job pass of at most 8 ms (a single slow job may overrun it); arms the next
  // pass while jobs remain; notifies when it changed anything.
  void scan(DesktopContext& cx);
  // Handles every pending change once (an armed flush is dropped: it has nothing left
  // to do), then registers, arms a pass and notifies.
  void flush(DesktopContext& cx);
  // Compares the model with the window server and queues `Windows` jobs where they
  // disagree; notifies when it queued work or the applications changed.
  void reconcile(DesktopContext& cx);
  // Reads everything again and queues a `Windows` job for every application; notifies.
  // Runs when Accessibility is granted and on the user's "Refresh".
  void refresh(DesktopContext& cx);

  // --- Queries -------------------------------------------------------------------------
  // The screen with that display id.
  std::optional<platform::Screen> screen(std::uint32_t display_id) const;
  // The first screen whose frame contains the window's centre (left and top edges in,
  // right and bottom edges out); none when no screen does.
  std::optional<platform::Screen> screen_of(const platform::Window& window) const;
  // The Spaces of the screen, in `spaces()` order.
  std::vector<platform::Space> spaces_of(const std::string& uuid) const;
  // The same without full-screen Spaces.
  std::vector<platform::Space> desktops_of(const std::string& uuid) const;
  // The Space the screen shows; none when unknown or not listed.
  std::optional<platform::Space> showing_on(const std::string& uuid) const;
  // True when its screen shows the Space.
  bool is_showing(const platform::Space& space) const;
  // True when the screen shows a full-screen Space.
  bool is_full_screen(const std::string& uuid) const;
  // Every window on the Space with its entry, in `window_order`.
  std::vector<PlacedWindow> windows_on(std::uint64_t space_id) const;
  // Every entry without windows, by lower-cased name (stable).
  std::vector<const AppEntry*> windowless() const;

  // --- Actions -------------------------------------------------------------------------
  // Forwarded to the platform; the model learns the outcome from the next change.
  void focus(const platform::Window& window) const;
  void activate(const platform::Application& application) const;
  void minimize(const platform::Window& window) const;
  void unminimize(const platform::Window& window) const;
  void close(const platform::Window& window) const;
  void leave_fullscreen(const platform::Window& window) const;
  void quit(const platform::Application& application) const;
  // Shows the Space through its system shortcut, 30 ms after making sure the shortcut
  // is on. Writes "tovra: Space {id} is gone" when it no longer exists and
  // "tovra: no shortcut switches to Space {id}" when it cannot be reached; does
  // nothing when it already shows.
  void switch_to(const platform::Space& space, DesktopContext& cx) const;
  // Holds the window by its title bar, presses the Space's shortcut 50 ms later and
  // releases the window 400 ms after that, then queues a SpaceChanged change (no
  // notification reports such a move). Writes the no-shortcut line when the Space
  // cannot be reached (the window is still released). Does nothing when the window
  // cannot be held. The release runs even if the Desktop is gone by then, so the
  // platform must outlive the App's pending timers.
  void move_to_space(const platform::Window& window, const platform::Space& space, DesktopContext& cx) const;
  // Reads the Dock badges again and updates every entry's badge; true when one changed.
  bool refresh_badges();

 private:
  explicit Desktop(platform::Platform& platform) : system_(&platform) {}

  // The job pass's steps (scan.cpp). Each runs one job and says how the pass goes on.
  enum class Next {
    Continue,        // go on with the next job if time is left
    ContinueAtOnce,  // go on with the next job without a time check (the job was dropped)
    EndPass,         // stop this pass now
  };
  struct Pass {
    runtime::Instant start;
    bool changed = false;
  };
  Next run(Job& job, Pass& pass, runtime::App& app);
  Next run_windows(Job::Windows& job, Pass& pass, runtime::App& app);
  Next run_walk(Job::Walk& job, Pass& pass, runtime::App& app);
  Next run_icon(Job::Icon& job, Pass& pass);
  // Queues a search for the pid's window-server ids that accessibility did not list,
  // unless one is queued or the last complete search already missed the same ids.
  void queue_search(const AppEntry& entry, const std::set<std::uint32_t>& ids);
  // Registers and notifies after a pass that changed the model; arms the next pass
  // while jobs remain.
  void end_pass(const Pass& pass, DesktopContext& cx);

  platform::Platform* system_;
  std::optional<runtime::Timer> scan_timer_;       // a job pass is pending
  std::optional<runtime::Timer> flush_timer_;      // a flush of `pending_` is pending
  std::optional<runtime::Timer> reconcile_timer_;  // the next `reconcile`
  std::optional<runtime::Timer> badges_timer_;     // the next badge refresh
  std::vector<platform::Screen> screens_;
  std::vector<platform::Space> spaces_;
  std::map<std::string, std::uint64_t> showing_;
  std::vector<AppEntry> apps_;
  std::deque<Job> jobs_;
  std::unordered_set<platform::Change, platform::ChangeHash> pending_;
  std::map<std::int32_t, std::set<std::uint32_t>> unmatched_;
  std::map<std::int32_t, runtime::Instant> cooldown_;
  std::map<std::string, IconBytes> icons_;
  platform::BadgeMap badges_;
  std::unique_ptr<platform::Watcher> watcher_;
  runtime::Subscription granted_;  // to the Granted events of Permissions
};

// The deferred-work pattern for the Desktop: after `delay`, updates the entity with
// `work` if it still exists.
runtime::Timer schedule(runtime::App& app, const runtime::Handle<Desktop>& desktop, runtime::Duration delay,
                        std::function<void(Desktop&, DesktopContext&)> work);

}  // namespace tovra_core::desktop
