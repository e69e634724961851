/*
 * MacPlatform implements the core's platform interface on macOS by forwarding each method to a
 * module. The modules cover screens and spaces, applications and windows, Dock badges, capture,
 * input and modifier observers, defaults, the login item, permissions, appearance and the browser.
 * Most methods pass their arguments through unchanged. A few adapt types: they split a Point into
 * coordinates, cast the input mask, or repack a walk step or an HTTP answer into the core's result
 * structs. Failure shows as whatever each module reports: an empty optional, false, null or a
 * failure field.
 */
#include "tovra_macos/platform/mac_platform.h"

#include "tovra_macos/appearance/appearance.h"
#include "tovra_macos/application/application.h"
#include "tovra_macos/ax/element.h"
#include "tovra_macos/browser/browser.h"
#include "tovra_macos/capture/capture.h"
#include "tovra_macos/defaults/defaults.h"
#include "tovra_macos/dock/dock.h"
#include "tovra_macos/input/input.h"
#include "tovra_macos/login_item/login_item.h"
#include "tovra_macos/modifiers/modifier_observer.h"
#include "tovra_macos/observe/watcher.h"
#include "tovra_macos/permission/permission.h"
#include "tovra_macos/screen/screen.h"
#include "tovra_macos/space/space.h"
#include "tovra_macos/system/system.h"
#include "tovra_macos/window/window.h"

namespace tovra_macos {

namespace p = tovra_core::platform;

// Delegates wholly to ax::bound_waits; no state is kept here.
void MacPlatform::bound_waits() { ax::bound_waits(); }

// Each call builds a new Watcher, which subscribes to its notifications at once. The caller owns
// it, and dropping it removes those subscriptions.
std::unique_ptr<p::Watcher> MacPlatform::watcher(p::ChangeHandler handler) {
  return std::make_unique<observe::Watcher>(std::move(handler));
}

std::vector<p::Screen> MacPlatform::screens() { return screen::screens(); }
std::optional<p::Point> MacPlatform::pointer_location() { return screen::pointer_location(); }
std::vector<p::Space> MacPlatform::spaces() { return space::spaces(); }
// The display string is passed as given, and the space module decides what an unknown display
// yields.
std::uint64_t MacPlatform::current_space(const std::string& display) { return space::current_space(display); }
bool MacPlatform::is_current(const Space& s) { return space::is_current(s); }
bool MacPlatform::enable_shortcut(const Space& s) { return space::enable_shortcut(s); }
bool MacPlatform::press_shortcut(const Space& s) { return space::press_shortcut(s); }

std::vector<p::Application> MacPlatform::running_applications() { return application::running_applications(); }
std::vector<p::Window> MacPlatform::listed_windows(std::int32_t pid) { return window::listed_windows(pid); }
std::optional<std::uint32_t> MacPlatform::focused_window_of(std::int32_t pid) { return window::focused_window_of(pid); }
p::WindowIds MacPlatform::window_ids_by_process() { return window::window_ids_by_process(); }

// The window module updates cursor in place. found is moved into the core's WalkResult together
// with done.
p::WalkResult MacPlatform::walk_step(std::int32_t pid, std::uint64_t& cursor, Duration budget) {
  auto step = window::walk_step(pid, cursor, budget);
  return p::WalkResult{std::move(step.found), step.done};
}

// The point is split into x and y because the window module takes plain coordinates; set_position
// and release do the same.
std::optional<std::uint32_t> MacPlatform::window_at(Point at) { return window::window_at(at.x, at.y); }
// The Dock's map, keyed by bundle path without trailing slash, comes back as the core's BadgeMap.
p::BadgeMap MacPlatform::badges() { return dock::badges(); }

std::optional<p::Bytes> MacPlatform::icon_png(const Application& app, int size) {
  return application::icon_png(app, size);
}

bool MacPlatform::refresh(Window& w) { return window::refresh(w); }
void MacPlatform::refresh_spaces(Window& w) { window::refresh_spaces(w); }
void MacPlatform::set_position(const Window& w, Point origin) { window::set_position(w, origin.x, origin.y); }
void MacPlatform::set_size(const Window& w, double width, double height) { window::set_size(w, width, height); }
void MacPlatform::minimize(const Window& w) { window::minimize(w); }
void MacPlatform::unminimize(const Window& w) { window::unminimize(w); }
void MacPlatform::leave_fullscreen(const Window& w) { window::leave_fullscreen(w); }
void MacPlatform::close(const Window& w) { window::close(w); }
void MacPlatform::focus(const Window& w) { window::focus(w); }
std::optional<p::Point> MacPlatform::grab(const Window& w) { return window::grab(w); }
void MacPlatform::release(Point at) { window::release(at.x, at.y); }
void MacPlatform::activate(const Application& app) { application::activate(app); }
void MacPlatform::quit(const Application& app) { application::quit(app); }

// This returns at once; the capture module answers through the Sender later, from the capture
// service's queue.
void MacPlatform::capturable_windows(tovra_core::runtime::Sender<p::Targets> answer) {
  capture::capturable_windows(std::move(answer));
}

void MacPlatform::capture_window(p::CaptureTarget target, std::uint32_t width, std::uint32_t height,
                                 tovra_core::runtime::Sender<p::Taken> answer) {
  capture::capture_window(std::move(target), width, height, std::move(answer));
}

// The mask is cast to the raw 64-bit event mask. Null comes back when the system grants neither
// monitor.
std::unique_ptr<p::Observer> MacPlatform::observe_input(p::InputMask mask, std::function<void(const p::Input&)> handler) {
  return input::InputObserver::create(static_cast<std::uint64_t>(mask), std::move(handler));
}

// Unlike observe_input, this never returns null. A ModifierObserver with no monitors is still
// made, and then its handler is never called.
std::unique_ptr<p::Observer> MacPlatform::observe_modifiers(std::function<void(bool command)> handler) {
  return std::make_unique<modifiers::ModifierObserver>(std::move(handler));
}

bool MacPlatform::command_held() { return modifiers::command_held(); }
std::optional<std::string> MacPlatform::read_default(const std::string& key) { return defaults::read_default(key); }
void MacPlatform::write_default(const std::string& key, const std::string& value) { defaults::write_default(key, value); }
bool MacPlatform::launches_at_login() { return login_item::launches_at_login(); }
// The module registers or unregisters whatever launches_at_login currently reports; only a failure
// gives text.
std::optional<std::string> MacPlatform::set_launches_at_login(bool on) { return login_item::set_launches_at_login(on); }
bool MacPlatform::is_trusted() { return permission::is_trusted(); }
// This may show the system's trust prompt; the result is the trust state at the time of the call.
bool MacPlatform::request_trust() { return permission::request_trust(); }
bool MacPlatform::has_screen_recording() { return permission::has_screen_recording(); }
bool MacPlatform::request_screen_recording() { return permission::request_screen_recording(); }
void MacPlatform::open_accessibility_settings() { permission::open_accessibility_settings(); }
void MacPlatform::open_screen_recording_settings() { permission::open_screen_recording_settings(); }
std::optional<p::Rgb> MacPlatform::accent_color() { return appearance::accent_color(); }
bool MacPlatform::reduces_motion() { return appearance::reduces_motion(); }

std::unique_ptr<p::Observer> MacPlatform::observe_appearance(std::function<void()> changed) {
  return std::make_unique<appearance::AppearanceObserver>(std::move(changed));
}

bool MacPlatform::open_url(const std::string& address) { return browser::open_url(address); }

// Only the url, user_agent, timeout and max_body of the request are passed on. The answer's body
// and failure are moved into HttpResult.
p::HttpResult MacPlatform::http_get(const p::HttpRequest& request) {
  auto answer = system::url_session_get(request.url, request.user_agent, request.timeout, request.max_body);
  return p::HttpResult{std::move(answer.body), std::move(answer.failure)};
}

}  // namespace tovra_macos
