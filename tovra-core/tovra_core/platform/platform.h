#pragma once
// Everything the model asks of the system. Two backends implement it: the macOS layer
// (running against the simulated macOS system on this build) and the Linux backend.
//
// Conventions of every operation:
// - Main thread only, unless the operation says otherwise.
// - Nothing throws. A failed read gives an absent value, an empty list or an empty map;
//   writes and actions are sent and not checked (the model learns the outcome from the
//   next change or pass).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tovra_core/platform/capture.h"
#include "tovra_core/platform/change.h"
#include "tovra_core/platform/geometry.h"
#include "tovra_core/platform/input.h"
#include "tovra_core/platform/screen.h"
#include "tovra_core/platform/window.h"
#include "tovra_core/runtime/clock.h"
#include "tovra_core/runtime/task.h"

namespace tovra_core::platform {

// Something the platform keeps running for the caller (a monitor, an observer); it
// stops when this object is destroyed.
class Observer {
 public:
  virtual ~Observer() = default;
};

// The change watcher: delivers Change values to one handler, on the main thread, from
// inside the system's callbacks. The handler must not call back into the Watcher.
class Watcher {
 public:
  virtual ~Watcher() = default;
  // Makes sure the application's process is watched, and that exactly `windows` (of
  // that process) have their window notifications registered.
  virtual void watch(const Application& application, std::span<const Window> windows) = 0;
  // Stops watching every process not in `pids`. Workspace and screen changes still
  // arrive.
  virtual void retain(const std::set<std::int32_t>& pids) = 0;
};

using ChangeHandler = std::function<void(const Change&)>;
using WindowIds = std::map<std::int32_t, std::set<std::uint32_t>>;
using BadgeMap = std::map<std::string, std::string>;
using Bytes = std::vector<std::uint8_t>;

struct WalkResult {
  std::vector<Window> found;
  bool done = false;
};

struct Rgb {
  double red = 0;
  double green = 0;
  double blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct HttpRequest {
  std::string url;
  std::string user_agent;
  runtime::Duration timeout = runtime::duration(15);
  std::size_t max_body = 16384;
};

// The body of a successful request, or the client's own description of the failure.
struct HttpResult {
  std::optional<std::string> body;
  std::string failure;
};

// The family of desktops a platform belongs to: whose names of keys, places and programs
// its users know (the views choose their words by it).
enum class Family : std::uint8_t { MacOS, Linux };

class Platform {
 public:
  virtual ~Platform() = default;

  // The family of desktops this platform runs on.
  virtual Family family() const = 0;

  // --- Accessibility set-up ---------------------------------------------------------
  // Bounds how long any request to another application may wait (0.2 s).
  virtual void bound_waits() = 0;

  // --- Change watching --------------------------------------------------------------
  // Subscribes to application, Space and screen changes at once; per-process and
  // per-window changes follow `Watcher::watch`.
  virtual std::unique_ptr<Watcher> watcher(ChangeHandler handler) = 0;

  // --- Screens and Spaces -----------------------------------------------------------
  // Active screens, the main screen first.
  virtual std::vector<Screen> screens() = 0;
  // The pointer in global top-left points; absent when there is no screen.
  virtual std::optional<Point> pointer_location() = 0;
  // Every Space of every display, in the system's order.
  virtual std::vector<Space> spaces() = 0;
  // The id of the Space the display shows now (0 when unknown).
  virtual std::uint64_t current_space(const std::string& display) = 0;
  // True when the Space is the one its display shows.
  virtual bool is_current(const Space& space) = 0;
  // True when a keyboard shortcut switches to the Space; turns it on if it is off.
  virtual bool enable_shortcut(const Space& space) = 0;
  // Presses the Space's switch shortcut; true when it was posted.
  virtual bool press_shortcut(const Space& space) = 0;

  // --- Applications and windows -----------------------------------------------------
  // Running regular applications, in the system's order; never this program.
  virtual std::vector<Application> running_applications() = 0;
  // The application's windows that pass the window test, in its own order.
  virtual std::vector<Window> listed_windows(std::int32_t pid) = 0;
  // The id of the application's focused window.
  virtual std::optional<std::uint32_t> focused_window_of(std::int32_t pid) = 0;
  // Every real window the window server knows on any Space, by owner pid.
  virtual WindowIds window_ids_by_process() = 0;
  // One time-boxed step of the search for windows that `listed_windows` does not
  // return (windows on other Spaces). `cursor` advances in place; `done` once the
  // search space is exhausted.
  virtual WalkResult walk_step(std::int32_t pid, std::uint64_t& cursor, runtime::Duration budget) = 0;
  // The front-most real window of another process under the point.
  virtual std::optional<std::uint32_t> window_at(Point point) = 0;
  // Dock badges by application path (no trailing "/").
  virtual BadgeMap badges() = 0;
  // The application's icon as an n × n PNG.
  virtual std::optional<Bytes> icon_png(const Application& application, int size) = 0;

  // --- Window operations ------------------------------------------------------------
  // Reads the window again; false (record unchanged) when it no longer qualifies.
  virtual bool refresh(Window& window) = 0;
  // Re-reads the Spaces the window is on.
  virtual void refresh_spaces(Window& window) = 0;
  virtual void set_position(const Window& window, Point origin) = 0;
  virtual void set_size(const Window& window, double width, double height) = 0;
  virtual void minimize(const Window& window) = 0;
  virtual void unminimize(const Window& window) = 0;
  virtual void leave_fullscreen(const Window& window) = 0;
  virtual void close(const Window& window) = 0;
  // Brings the window's process and the window to the front.
  virtual void focus(const Window& window) = 0;
  // Presses the pointer on the window's title bar and starts a drag; the pressed point,
  // or absent when the window offers no place to hold it (nothing is posted then).
  virtual std::optional<Point> grab(const Window& window) = 0;
  // Ends what `grab` began, at the pressed point.
  virtual void release(Point point) = 0;

  // --- Application operations -------------------------------------------------------
  virtual void activate(const Application& application) = 0;
  virtual void quit(const Application& application) = 0;

  // --- Capture ----------------------------------------------------------------------
  // Lists capturable windows; the answer arrives through the sender, from any thread.
  virtual void capturable_windows(runtime::Sender<Targets> answer) = 0;
  // Takes one still picture of the target at the given pixel size.
  virtual void capture_window(CaptureTarget target, std::uint32_t width, std::uint32_t height,
                              runtime::Sender<Taken> answer) = 0;

  // --- Input ------------------------------------------------------------------------
  // Relays global input of the given kind (also the program's own) to the handler, on
  // the main thread, while the observer lives. Absent when no monitor could be made.
  virtual std::unique_ptr<Observer> observe_input(InputMask mask, std::function<void(const Input&)> handler) = 0;
  // Calls the handler with the Command (Super) state on every modifier change.
  virtual std::unique_ptr<Observer> observe_modifiers(std::function<void(bool command)> handler) = 0;
  // The Command (Super) key is held now.
  virtual bool command_held() = 0;

  // --- Settings storage -------------------------------------------------------------
  virtual std::optional<std::string> read_default(const std::string& key) = 0;
  virtual void write_default(const std::string& key, const std::string& value) = 0;
  virtual bool launches_at_login() = 0;
  // Registers or unregisters the login item; the system's error text on failure.
  virtual std::optional<std::string> set_launches_at_login(bool on) = 0;

  // --- Permissions ------------------------------------------------------------------
  virtual bool is_trusted() = 0;
  virtual bool request_trust() = 0;
  virtual bool has_screen_recording() = 0;
  virtual bool request_screen_recording() = 0;
  virtual void open_accessibility_settings() = 0;
  virtual void open_screen_recording_settings() = 0;

  // --- Appearance -------------------------------------------------------------------
  // The accent colour in sRGB; absent when it cannot be expressed there.
  virtual std::optional<Rgb> accent_color() = 0;
  virtual bool reduces_motion() = 0;
  // Calls `changed` (from any thread) when the appearance may have changed.
  virtual std::unique_ptr<Observer> observe_appearance(std::function<void()> changed) = 0;

  // --- Browser and network ----------------------------------------------------------
  // Opens the address in the user's browser without waiting; false when the opener
  // could not be started.
  virtual bool open_url(const std::string& address) = 0;
  // A blocking HTTPS GET; safe to call from any thread.
  virtual HttpResult http_get(const HttpRequest& request) = 0;
};

}  // namespace tovra_core::platform
