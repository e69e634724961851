#include "tovra_linux/linux_platform.h"

#include "tovra_linux/browser/browser.h"
#include "tovra_linux/http/http.h"
#include "tovra_linux/permissions/permissions.h"
#include "tovra_linux/portal/portal.h"
#include "tovra_linux/x11/backend/server.h"

namespace tovra_linux {

using tovra_core::runtime::Duration;
using tovra_core::runtime::Sender;

LinuxPlatform::LinuxPlatform(tovra_core::runtime::App& app) : app_(app), x11_(x11::Server::open(app_)) {}
LinuxPlatform::~LinuxPlatform() = default;

void LinuxPlatform::set_scale_source(ScaleSource source) {
  scale_source_ = std::move(source);
  scaling_known_ = false;
}

const x11::Scaling& LinuxPlatform::scaling() {
  const auto& monitors = x11_->monitors();
  if (scaling_known_ && monitors == scaled_monitors_) return scaling_;
  std::vector<double> scales;
  for (const auto& m : monitors) scales.push_back(scale_source_ ? scale_source_(m.name, m.frame) : 1.0);
  scaled_monitors_ = monitors;
  scaling_ = x11::Scaling(monitors, scales);
  scaling_known_ = true;
  return scaling_;
}

Window LinuxPlatform::in_pixels(const Window& window) {
  Window w = window;
  w.frame = scaling().to_pixels(window.frame);
  return w;
}

void LinuxPlatform::bound_waits() {
  // Every X request is answered by the server itself, never by a stalled client.
}

std::unique_ptr<Watcher> LinuxPlatform::watcher(ChangeHandler handler) { return x11_->watcher(std::move(handler)); }

std::vector<Screen> LinuxPlatform::screens() {
  auto screens = x11_->screens();
  const auto& units = scaling();
  for (auto& screen : screens) {
    for (std::size_t i = 0; i < scaled_monitors_.size(); ++i) {
      if (scaled_monitors_[i].id != screen.display_id) continue;
      screen.frame = units.to_points(screen.frame, i);
      screen.visible_frame = units.to_points(screen.visible_frame, i);
      screen.scale = units.scale(i);
      break;
    }
  }
  return screens;
}

std::optional<Point> LinuxPlatform::pointer_location() {
  auto point = x11_->pointer_location();
  if (point) point = scaling().to_points(*point);
  return point;
}

std::vector<Space> LinuxPlatform::spaces() { return x11_->spaces(); }

std::uint64_t LinuxPlatform::current_space(const std::string& display) { return x11_->current_space(display); }

bool LinuxPlatform::is_current(const Space& space) { return x11_->is_current(space); }

bool LinuxPlatform::enable_shortcut(const Space& space) { return x11_->enable_shortcut(space); }

bool LinuxPlatform::press_shortcut(const Space& space) { return x11_->press_shortcut(space); }

std::vector<Application> LinuxPlatform::running_applications() { return x11_->running_applications(); }

std::vector<Window> LinuxPlatform::listed_windows(std::int32_t pid) {
  auto windows = x11_->listed_windows(pid);
  const auto& units = scaling();
  for (auto& w : windows) w.frame = units.to_points(w.frame);
  return windows;
}

std::optional<std::uint32_t> LinuxPlatform::focused_window_of(std::int32_t pid) { return x11_->focused_window_of(pid); }

WindowIds LinuxPlatform::window_ids_by_process() { return x11_->window_ids_by_process(); }

WalkResult LinuxPlatform::walk_step(std::int32_t, std::uint64_t&, Duration) {
  // The client list already names every window of every desktop: nothing is left to find.
  return {{}, true};
}

std::optional<std::uint32_t> LinuxPlatform::window_at(Point point) {
  return x11_->window_at(scaling().to_pixels(point));
}

BadgeMap LinuxPlatform::badges() { return x11_->badges(); }

std::optional<Bytes> LinuxPlatform::icon_png(const Application& application, int size) {
  return x11_->icon_png(application, size);
}

bool LinuxPlatform::refresh(Window& window) {
  Window w = in_pixels(window);
  if (!x11_->refresh(w)) return false;
  w.frame = scaling().to_points(w.frame);
  window = std::move(w);
  return true;
}

void LinuxPlatform::refresh_spaces(Window& window) {
  Window w = in_pixels(window);
  x11_->refresh_spaces(w);
  window.spaces = std::move(w.spaces);
}

void LinuxPlatform::set_position(const Window& window, Point origin) {
  x11_->set_position(in_pixels(window), scaling().to_pixels(origin));
}

void LinuxPlatform::set_size(const Window& window, double width, double height) {
  const double s = scaling().scale_at(window.frame);
  x11_->set_size(in_pixels(window), width * s, height * s);
}

void LinuxPlatform::minimize(const Window& window) { x11_->minimize(window); }

void LinuxPlatform::unminimize(const Window& window) { x11_->unminimize(window); }

void LinuxPlatform::leave_fullscreen(const Window& window) { x11_->leave_fullscreen(window); }

void LinuxPlatform::close(const Window& window) { x11_->close(window); }

void LinuxPlatform::focus(const Window& window) { x11_->focus(window); }

std::optional<Point> LinuxPlatform::grab(const Window& window) {
  auto pressed = x11_->grab(in_pixels(window));
  if (pressed) pressed = scaling().to_points(*pressed);
  return pressed;
}

void LinuxPlatform::release(Point point) { x11_->release(scaling().to_pixels(point)); }

void LinuxPlatform::activate(const Application& application) { x11_->activate(application); }

void LinuxPlatform::quit(const Application& application) { x11_->quit(application); }

void LinuxPlatform::capturable_windows(Sender<Targets> answer) { x11_->capturable_windows(std::move(answer)); }

void LinuxPlatform::capture_window(CaptureTarget target, std::uint32_t width, std::uint32_t height,
                                   Sender<Taken> answer) {
  x11_->capture_window(std::move(target), width, height, std::move(answer));
}

std::unique_ptr<Observer> LinuxPlatform::observe_input(InputMask mask, std::function<void(const Input&)> handler) {
  return x11_->observe_input(mask, [this, handler = std::move(handler)](const Input& input) {
    if (const auto* point = std::get_if<Point>(&input)) {
      handler(Input{scaling().to_points(*point)});
    } else {
      handler(input);
    }
  });
}

std::unique_ptr<Observer> LinuxPlatform::observe_modifiers(std::function<void(bool command)> handler) {
  return x11_->observe_modifiers(std::move(handler));
}

bool LinuxPlatform::command_held() { return x11_->command_held(); }

std::optional<std::string> LinuxPlatform::read_default(const std::string& key) {
  return defaults_.read(key);
}

void LinuxPlatform::write_default(const std::string& key, const std::string& value) {
  defaults_.write(key, value);
}

bool LinuxPlatform::launches_at_login() {
  return autostart_.enabled();
}

std::optional<std::string> LinuxPlatform::set_launches_at_login(bool on) {
  return autostart_.set(on);
}

bool LinuxPlatform::is_trusted() {
  return permissions::is_trusted();
}

bool LinuxPlatform::request_trust() {
  return permissions::request_trust();
}

bool LinuxPlatform::has_screen_recording() {
  return permissions::has_screen_recording();
}

bool LinuxPlatform::request_screen_recording() {
  return permissions::request_screen_recording();
}

void LinuxPlatform::open_accessibility_settings() {
  permissions::open_accessibility_settings();
}

void LinuxPlatform::open_screen_recording_settings() {
  permissions::open_screen_recording_settings();
}

std::optional<Rgb> LinuxPlatform::accent_color() {
  return portal::accent_color();
}

bool LinuxPlatform::reduces_motion() {
  return portal::reduces_motion();
}

std::unique_ptr<Observer> LinuxPlatform::observe_appearance(std::function<void()> changed) {
  return portal::observe(std::move(changed));
}

bool LinuxPlatform::open_url(const std::string& address) {
  return browser::open_url(address);
}

HttpResult LinuxPlatform::http_get(const HttpRequest& request) {
  return http::get(request);
}

}  // namespace tovra_linux
