#include "tovra_linux/linux_platform.h"

#include "tovra_linux/browser/browser.h"
#include "tovra_linux/http/http.h"
#include "tovra_linux/permissions/permissions.h"
#include "tovra_linux/portal/portal.h"
#include "tovra_linux/x11/backend/backend.h"
#include "tovra_linux/x11/backend/native.h"
#include "tovra_linux/x11/watcher/watcher.h"

namespace tovra_linux {

using tovra_core::runtime::Duration;
using tovra_core::runtime::Sender;

LinuxPlatform::LinuxPlatform(tovra_core::runtime::App& app) : app_(app) { x11_ = x11::Backend::open(app_); }
LinuxPlatform::~LinuxPlatform() = default;

void LinuxPlatform::set_scale_source(ScaleSource source) {
  scale_source_ = std::move(source);
  scaling_known_ = false;
}

const x11::Scaling& LinuxPlatform::scaling() {
  if (!x11_) return scaling_;
  const auto& monitors = x11_->session().monitors();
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

std::unique_ptr<Watcher> LinuxPlatform::watcher(ChangeHandler handler) {
  if (!x11_) return {};
  return std::make_unique<x11::X11Watcher>(x11_->session(), std::move(handler));
}

std::vector<Screen> LinuxPlatform::screens() {
  if (!x11_) return {};
  auto screens = x11_->session().screens();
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
  if (!x11_) return std::nullopt;
  auto point = x11_->session().pointer_location();
  if (point) point = scaling().to_points(*point);
  return point;
}

std::vector<Space> LinuxPlatform::spaces() {
  return x11_ ? x11_->session().spaces() : std::vector<Space>{};
}

std::uint64_t LinuxPlatform::current_space(const std::string& display) {
  return x11_ ? x11_->session().current_space(display) : 0;
}

bool LinuxPlatform::is_current(const Space& space) {
  return x11_ && x11_->session().is_current(space);
}

bool LinuxPlatform::enable_shortcut(const Space& space) {
  return x11_ && x11_->session().enable_shortcut(space);
}

bool LinuxPlatform::press_shortcut(const Space& space) {
  return x11_ && x11_->session().press_shortcut(space);
}

std::vector<Application> LinuxPlatform::running_applications() {
  return x11_ ? x11_->session().running_applications() : std::vector<Application>{};
}

std::vector<Window> LinuxPlatform::listed_windows(std::int32_t pid) {
  if (!x11_) return {};
  auto windows = x11_->session().listed_windows(pid);
  const auto& units = scaling();
  for (auto& w : windows) w.frame = units.to_points(w.frame);
  return windows;
}

std::optional<std::uint32_t> LinuxPlatform::focused_window_of(std::int32_t pid) {
  return x11_ ? x11_->session().focused_window_of(pid) : std::nullopt;
}

WindowIds LinuxPlatform::window_ids_by_process() {
  return x11_ ? x11_->session().window_ids_by_process() : WindowIds{};
}

WalkResult LinuxPlatform::walk_step(std::int32_t, std::uint64_t&, Duration) {
  // The client list already names every window of every desktop: nothing is left to find.
  return {{}, true};
}

std::optional<std::uint32_t> LinuxPlatform::window_at(Point point) {
  return x11_ ? x11_->session().window_at(scaling().to_pixels(point)) : std::nullopt;
}

BadgeMap LinuxPlatform::badges() {
  return x11_ ? x11_->badges().badges() : BadgeMap{};
}

std::optional<Bytes> LinuxPlatform::icon_png(const Application& application, int size) {
  return x11_ ? x11_->session().icon_png(application, size) : std::nullopt;
}

bool LinuxPlatform::refresh(Window& window) {
  if (!x11_) return false;
  Window w = in_pixels(window);
  if (!x11_->session().refresh(w)) return false;
  w.frame = scaling().to_points(w.frame);
  window = std::move(w);
  return true;
}

void LinuxPlatform::refresh_spaces(Window& window) {
  if (!x11_) return;
  Window w = in_pixels(window);
  x11_->session().refresh_spaces(w);
  window.spaces = std::move(w.spaces);
}

void LinuxPlatform::set_position(const Window& window, Point origin) {
  if (x11_) x11_->session().set_position(in_pixels(window), scaling().to_pixels(origin));
}

void LinuxPlatform::set_size(const Window& window, double width, double height) {
  if (!x11_) return;
  const double s = scaling().scale_at(window.frame);
  x11_->session().set_size(in_pixels(window), width * s, height * s);
}

void LinuxPlatform::minimize(const Window& window) {
  if (x11_) x11_->session().minimize(window);
}

void LinuxPlatform::unminimize(const Window& window) {
  if (x11_) x11_->session().unminimize(window);
}

void LinuxPlatform::leave_fullscreen(const Window& window) {
  if (x11_) x11_->session().leave_fullscreen(window);
}

void LinuxPlatform::close(const Window& window) {
  if (x11_) x11_->session().close(window);
}

void LinuxPlatform::focus(const Window& window) {
  if (x11_) x11_->session().focus(window);
}

std::optional<Point> LinuxPlatform::grab(const Window& window) {
  if (!x11_) return std::nullopt;
  auto pressed = x11_->session().grab(in_pixels(window));
  if (pressed) pressed = scaling().to_points(*pressed);
  return pressed;
}

void LinuxPlatform::release(Point point) {
  if (x11_) x11_->session().release(scaling().to_pixels(point));
}

void LinuxPlatform::activate(const Application& application) {
  if (x11_) x11_->session().activate(application);
}

void LinuxPlatform::quit(const Application& application) {
  if (x11_) x11_->session().quit(application);
}

void LinuxPlatform::capturable_windows(Sender<Targets> answer) {
  // Without a server the dropped sender answers "nothing".
  if (x11_) x11_->capturer().list(std::move(answer));
}

void LinuxPlatform::capture_window(CaptureTarget target, std::uint32_t width, std::uint32_t height,
                                   Sender<Taken> answer) {
  const auto* client = target.as<x11::ClientObject>();
  if (x11_ && client) x11_->capturer().capture(client->id, width, height, std::move(answer));
}

std::unique_ptr<Observer> LinuxPlatform::observe_input(InputMask mask, std::function<void(const Input&)> handler) {
  if (!x11_) return nullptr;
  return x11_->input().observe_input(mask, [this, handler = std::move(handler)](const Input& input) {
    if (const auto* point = std::get_if<Point>(&input)) {
      handler(Input{scaling().to_points(*point)});
    } else {
      handler(input);
    }
  });
}

std::unique_ptr<Observer> LinuxPlatform::observe_modifiers(std::function<void(bool command)> handler) {
  return x11_ ? x11_->input().observe_modifiers(std::move(handler)) : nullptr;
}

bool LinuxPlatform::command_held() {
  return x11_ && x11_->input().command_held();
}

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
