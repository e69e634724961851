#pragma once
// A simulated macOS desktop that answers the system seam (tovra_macos/system/system.h)
// on this build. Tests create one MacSystem on the main thread with the App and the
// VirtualLoop they drive; while it lives, every seam call is answered from it, and the
// layer (and the model above it) behaves as on a real desktop.
//
// What it simulates, in the terms of the real system:
// - Displays with bounds (global top-left points), AppKit visible frames (bottom-left
//   points, converted with the main display's height), scales and UUIDs. The first
//   display added is the main display.
// - Spaces per display: user desktops and full-screen Spaces, one current each. Every
//   display starts with one desktop. Space ids are unique across displays.
// - Running applications (regular or not) with names, bundle ids, bundle paths, icons,
//   active and hidden states; the Dock (bundle id "com.apple.dock") with one item per
//   regular application that has a bundle path, carrying its badge as "AXStatusLabel".
// - Windows with role, subrole, title, frame, minimised and full-screen states, level,
//   a window id and the Spaces they are on. The accessibility window list ("AXWindows")
//   leaves out windows on Spaces that are not showing; remote tokens reach every
//   element of a process (a window and its two title-bar buttons take three consecutive
//   element ids, from 1 upwards, so the walk over ids 0 to 999 finds them).
// - Request costs: an unresponsive application makes every accessibility request to
//   it spend the messaging timeout in virtual time and fail; `set_request_cost` makes
//   every request to an application spend a fixed time and succeed.
// - Notifications (workspace, screen, accessibility, distributed) are posted through
//   the App, so they arrive on the main loop at its next turn, never synchronously.
// - Symbolic hot keys 118 to 133 (switch to desktop 1 to 16): 118 to 127 are assigned
//   Control-1 ... Control-0 and enabled, 128 to 133 have no key. A posted key-down that
//   matches an enabled hot key switches to that desktop and announces it; a title-bar
//   drag (posted mouse-down on a window's title bar, then drags) held across a switch
//   carries the window to the new Space.
// - Screen capture answered on a queue thread of its own; defaults; the login-item
//   service; the trust and screen-recording flags; the accent colour and reduce motion;
//   the program's own windows and the views put into them; started commands.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "tovra_core/platform/geometry.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/runtime/virtual_loop.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::system {
// The system-owned objects behind the seam's handles, as the simulation keeps them.
struct AxObserverBody {
  // A notification is registered at most once per element and observer, as the system
  // refuses a second registration. Registrations are kept by element, each as the
  // name's place in `names` and the refcon: an observer registers thousands of elements
  // with the same dozen names, and delivery looks up one element.
  struct ElementHash {
    std::size_t operator()(const ElementId& e) const {
      return std::hash<std::uint64_t>{}(e.uid ^ (std::uint64_t(std::uint32_t(e.pid)) << 32));
    }
  };
  using Registrations = std::vector<std::pair<std::size_t, void*>>;
  std::int32_t pid = 0;
  AxObserverCallback callback = nullptr;
  bool on_run_loop = false;
  std::map<std::string, std::size_t, std::less<>> names;
  std::unordered_map<ElementId, Registrations, ElementHash> registrations;

  // The refcon registered with `name` on `element`, absent when there is none.
  std::optional<void*> refcon_of(const ElementId& element, const std::string& name) const {
    auto on = registrations.find(element);
    auto index = names.find(name);
    if (on == registrations.end() || index == names.end()) return std::nullopt;
    for (const auto& [registered, refcon] : on->second)
      if (registered == index->second) return refcon;
    return std::nullopt;
  }
};
struct NotificationTokenBody {
  Centre centre = Centre::Default;
  std::string name;
  std::function<void()> block;
  bool removed = false;
};
struct MonitorBody {
  bool global = true;
  std::uint64_t mask = 0;
  std::function<void(const NsEvent&)> global_handler;
  std::function<std::optional<NsEvent>(const NsEvent&)> local_handler;
  bool removed = false;
};
struct RunningApplicationBody {
  std::int32_t pid = 0;
};
struct ScWindowBody {
  std::uint32_t window_id = 0;
  std::uint64_t serial = 0;  // distinguishes two entries with the same id
};
}  // namespace tovra_macos::system

namespace tovra_macos::sim {

using tovra_core::platform::Frame;
using tovra_core::platform::Point;
using tovra_core::runtime::Duration;
using system::ElementId;
using system::Value;

// Well-known numbers of the simulation.
inline constexpr std::int32_t own_pid = 50;        // this program's process
inline constexpr std::int32_t dock_pid = 60;       // the Dock
inline constexpr double menu_bar_height = 25;      // default visible frames leave it out
inline constexpr double title_bar_height = 28;     // a press in this band starts a drag
inline constexpr std::uint32_t first_hot_key = 118;
inline constexpr std::uint32_t last_hot_key = 133;
inline constexpr std::uint16_t no_key = 0xFFFF;
inline constexpr std::uint64_t control_flag = 0x40000;
inline constexpr std::uint64_t option_flag = 0x80000;
inline constexpr std::uint64_t shift_flag = 0x20000;
inline constexpr std::uint64_t command_flag = 0x100000;

struct HotKey {
  std::uint16_t key_code = no_key;
  std::uint32_t modifiers = 0;
  bool enabled = true;
};

struct AppSpec {
  std::string name;
  std::optional<std::string> bundle_id;
  std::optional<std::string> path;  // the bundle path, e.g. "/Applications/Mail.app"
  std::int64_t activation_policy = 0;  // 0 regular, 1 accessory, 2 prohibited
  bool hidden = false;
  bool has_icon = true;
};

struct WindowSpec {
  std::int32_t pid = 0;
  std::string title;
  Frame frame{100, 100, 800, 600};
  std::string role = "AXWindow";
  std::optional<std::string> subrole = "AXStandardWindow";  // absent: the read fails
  std::int32_t level = 0;
  bool level_readable = true;
  // The Spaces the window is on; empty: the current Space of the display that holds
  // the window's centre.
  std::vector<std::uint64_t> spaces;
  bool minimized = false;
  bool has_buttons = true;  // the minimise and close buttons
};

// One window as the simulation holds it (read-only for tests).
struct WindowState {
  std::uint32_t id = 0;
  std::int32_t pid = 0;
  std::uint64_t uid = 0;  // the element id of the window; the buttons follow it
  std::string title;
  Frame frame;
  std::string role;
  std::optional<std::string> subrole;
  std::int32_t level = 0;
  bool level_readable = true;
  std::vector<std::uint64_t> spaces;
  bool minimized = false;
  bool fullscreen = false;
  bool has_buttons = true;
  std::uint64_t space_before_fullscreen = 0;
};

struct SpaceState {
  std::uint64_t id = 0;
  std::uint32_t display = 0;
  bool fullscreen = false;
};

struct DisplayState {
  std::uint32_t id = 0;
  Frame bounds;                        // top-left space
  std::optional<Frame> visible_frame;  // AppKit space; absent: bounds less the menu bar
  double scale = 2.0;
  system::Uuid uuid{};
  bool has_ns_screen = true;
  std::vector<std::uint64_t> spaces;
  std::uint64_t current = 0;
};

// One accessibility write or action the layer made, in order.
struct AxCall {
  ElementId element;
  std::string what;  // the attribute written or the action performed
  Value value;       // the value written (null for actions)
};

// One of the program's own windows.
struct OwnWindow {
  system::NsWindowId id = 0;
  std::uint32_t number = 0;  // its window-server number
  Frame frame;
  double alpha = 1;
  bool visible = false;
  bool ignores_mouse = false;
  std::int64_t level = 0;
  bool closed = false;
  system::ViewId content_view = 0;
  system::ViewId frame_view = 0;
  // Alpha animations run by the animator: (from, to, duration).
  struct Animation {
    double from = 0, to = 0;
    Duration duration{};
  };
  std::vector<Animation> animations;
};

struct View {
  std::string class_name;
  Frame frame;
  std::optional<system::NsWindowId> window;
  std::optional<system::ViewId> superview;
  std::vector<system::ViewId> subviews;  // back to front
  std::map<std::string, double> properties;  // setter messages received, by selector
};

struct CaptureRequest {
  std::uint32_t window = 0;
  system::ScStreamConfiguration configuration;
};

class MacSystem {
 public:
  // Installs this simulation as the answerer of the seam; the calling thread is the main
  // thread. Only one may exist at a time.
  MacSystem(tovra_core::runtime::App& app, tovra_core::runtime::VirtualLoop& loop);
  ~MacSystem();
  MacSystem(const MacSystem&) = delete;
  MacSystem& operator=(const MacSystem&) = delete;

  // The installed simulation, or null.
  static MacSystem* current();

  // --- Displays ---------------------------------------------------------------------
  // Adds a display with `bounds` in global top-left points and one user desktop, which
  // becomes its current Space. Returns its display id (1, 2, ...). Announces the screen
  // change.
  std::uint32_t add_display(Frame bounds, double scale = 2.0);
  // Sets the display's visible frame in AppKit (bottom-left) space.
  void set_visible_frame(std::uint32_t display, Frame appkit_frame);
  // Makes the display the main one (CGMainDisplayID, first NSScreen).
  void set_main_display(std::uint32_t display);
  // Lists the display in CGGetActiveDisplayList order at `position`.
  void set_display_order(std::vector<std::uint32_t> order);
  // Whether an NSScreen exists for the display.
  void set_has_ns_screen(std::uint32_t display, bool has);
  void remove_display(std::uint32_t display);
  // The UUID string of a display ("Display Identifier").
  std::string display_identifier(std::uint32_t display) const;
  std::uint32_t main_display() const;

  // --- Spaces -----------------------------------------------------------------------
  // Adds a user desktop (or a full-screen Space) at the end of the display's Spaces.
  std::uint64_t add_space(std::uint32_t display, bool fullscreen = false);
  // Shows the Space on its display and announces the Space change.
  void set_current_space(std::uint64_t space);
  // Removes a Space; its windows move to the display's first Space, which shows if the
  // removed one was showing.
  void remove_space(std::uint64_t space);
  std::uint64_t current_space(std::uint32_t display) const;
  std::vector<std::uint64_t> spaces_of(std::uint32_t display) const;
  const SpaceState* space(std::uint64_t id) const;
  // Damages the window server's record of a Space (no "id64" key) or of a display (no
  // "Display Identifier" key), as a malformed answer would.
  void drop_space_id(std::uint64_t space);
  void drop_display_identifier(std::uint32_t display);

  // --- Applications -------------------------------------------------------------------
  // Launches an application; returns its pid (100, 101, ...). Announced.
  std::int32_t add_app(AppSpec desc);
  // Quits it: every window is destroyed (announced to its observers), then the
  // termination is announced.
  void quit_app(std::int32_t pid);
  void activate_app(std::int32_t pid);
  void hide_app(std::int32_t pid, bool hidden);
  // An unresponsive application: each request costs the messaging timeout and fails.
  void set_slow(std::int32_t pid, bool unresponsive);
  // Every accessibility request to the application costs this much virtual time.
  void set_request_cost(std::int32_t pid, Duration cost);
  // The Dock badge of the application; nothing removes it.
  void set_badge(std::int32_t pid, std::optional<std::string> label);
  // A Dock item that is not a running application (or is, with a given URL path).
  void add_dock_item(std::string url_path, bool running, std::optional<std::string> label);
  // Removes the Dock from the running applications.
  void quit_dock();
  std::optional<std::int32_t> active_app() const;
  bool is_hidden(std::int32_t pid) const;
  bool is_running(std::int32_t pid) const;
  // Applications activated by URL and by activateWithOptions:, in order.
  const std::vector<std::string>& opened_urls() const;

  // --- Windows ------------------------------------------------------------------------
  // Opens a window; returns its window id. Announced as "AXWindowCreated".
  std::uint32_t add_window(WindowSpec desc);
  void move_window(std::uint32_t id, Point origin);
  void resize_window(std::uint32_t id, double width, double height);
  void set_title(std::uint32_t id, std::string title);
  void set_minimized(std::uint32_t id, bool minimized);
  // Enters full screen: a full-screen Space is made on the window's display after its
  // desktops, the window moves there and it shows. Leaving removes that Space and shows
  // the desktop the window came from.
  void set_fullscreen(std::uint32_t id, bool fullscreen);
  void set_level(std::uint32_t id, std::int32_t level);
  void set_window_spaces(std::uint32_t id, std::vector<std::uint64_t> spaces);
  // Makes it the application's focused window and brings it to the front.
  void focus_window(std::uint32_t id);
  // Destroys the window (the close button does the same).
  void close_window(std::uint32_t id);
  const WindowState* window(std::uint32_t id) const;
  // The front-most window of the application (its focused window).
  std::optional<std::uint32_t> focused_window(std::int32_t pid) const;
  // Window ids front to back.
  std::vector<std::uint32_t> z_order() const;

  // --- Input ----------------------------------------------------------------------------
  // The user moves the pointer (top-left points): global monitors of pointer events see
  // it. Dragging when `dragging` (with the left button held).
  void move_pointer(Point location, bool dragging = false);
  // The user changes the modifier keys: global monitors of flags-changed see it.
  void set_modifiers(std::uint64_t flags);
  // An event inside the program (local monitors see it); the events the local monitors
  // passed on are recorded in `passed_local_events`.
  void own_event(system::NsEvent event);
  const std::vector<system::NsEvent>& passed_local_events() const;
  Point pointer() const;
  // Makes every new event monitor fail (the system returns nil).
  void refuse_monitors(bool refuse);
  std::size_t live_monitors() const;

  // --- Hot keys and posted events --------------------------------------------------------
  // Sets a symbolic hot key; nothing: the hot key has no key assigned.
  void set_hot_key(std::uint32_t hot_key, std::optional<HotKey> key);
  std::optional<HotKey> hot_key(std::uint32_t hot_key) const;
  const std::vector<system::CgEvent>& posted_events() const;
  const std::vector<std::vector<std::uint8_t>>& posted_records() const;
  // Front-process requests: (pid, window, mode).
  struct FrontRequest {
    std::int32_t pid;
    std::uint32_t window;
    std::uint32_t mode;
  };
  const std::vector<FrontRequest>& front_requests() const;
  // The window a title-bar drag holds, if any.
  std::optional<std::uint32_t> dragged_window() const;

  // --- Accessibility calls ------------------------------------------------------------
  const std::vector<AxCall>& ax_calls() const;
  // Elements the layer's observers have registered notifications on, for inspection.
  std::size_t live_observers() const;
  std::size_t registrations_on(ElementId element) const;
  ElementId window_element(std::uint32_t id) const;
  // The messaging timeout in effect for the element (seconds).
  float messaging_timeout(ElementId element) const;
  // Makes AXObserverCreate fail for a pid.
  void refuse_observers(std::int32_t pid, bool refuse);

  // --- Capture -------------------------------------------------------------------------
  // Whether a window is listed by the capture service (default: every window).
  void set_capturable(std::uint32_t id, bool capturable);
  // Lists the window a second time (a later entry with the same id).
  void add_capture_duplicate(std::uint32_t id);
  // Keeps answers back until `release_capture_answers`.
  void hold_capture_answers(bool hold);
  void release_capture_answers();
  // Drops held answers without answering.
  void discard_capture_answers();
  // Blocks until the capture queue has answered everything it was given (not held).
  void finish_capture_work();
  std::vector<CaptureRequest> capture_requests() const;
  // The pixel buffer of the last still picture answered.
  std::weak_ptr<const system::CvPixelBuffer> last_picture() const;

  // --- Settings, services and permissions -----------------------------------------------
  void set_default(const std::string& key, Value value);
  Value default_value(const std::string& key) const;
  // SMAppService status; a refusing service fails both register and unregister with
  // the description.
  std::int64_t login_status() const;
  void set_login_status(std::int64_t status);
  void refuse_login_item(std::optional<std::string> description);
  void set_trusted(bool trusted);
  int trust_prompts() const;
  void set_screen_recording(bool granted);
  int screen_recording_requests() const;
  // The accent colour (nothing: it has no sRGB form); announced as a colour change.
  void set_accent(std::optional<system::NsColor> color);
  void set_reduce_motion(bool reduce);
  // Announces a light/dark theme change.
  void change_theme();
  std::size_t distributed_observers() const;

  // --- Commands and the network ---------------------------------------------------------
  struct Spawned {
    std::string program;
    std::vector<std::string> arguments;
  };
  const std::vector<Spawned>& spawned() const;
  void refuse_spawn(bool refuse);
  void set_http_answer(const std::string& url, system::HttpAnswer answer);

  // --- The program's own windows --------------------------------------------------------
  // Opens an own window (not shown yet) at `frame` (top-left); returns its content view.
  system::NativeView add_own_window(Frame frame);
  // Closes it: its views no longer belong to a window.
  void close_own_window(system::NativeView view);
  const OwnWindow* own_window(system::NativeView view) const;
  const View* view(system::ViewId id) const;
  // Whether the glass view class exists at run time (default: no).
  void set_glass_available(bool available);

  // --- Answers of the seam (used by the seam's definitions on this build) --------------
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;

};

}  // namespace tovra_macos::sim
