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

void LinuxPlatform::bound_waits() {
  // Every X request is answered by the server itself, never by a stalled client.
}

std::unique_ptr<Watcher> LinuxPlatform::watcher(ChangeHandler handler) {
  if (!x11_) return {};
  return std::make_unique<x11::X11Watcher>(x11_->session(), std::move(handler));
}

std::vector<Screen> LinuxPlatform::screens() {
  return x11_ ? x11_->session().screens() : std::vector<Screen>{};
}

std::optional<Point> LinuxPlatform::pointer_location() {
  return x11_ ? x11_->session().pointer_location() : std::nullopt;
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
  return x11_ ? x11_->session().listed_windows(pid) : std::vector<Window>{};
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
  return x11_ ? x11_->session().window_at(point) : std::nullopt;
}

BadgeMap LinuxPlatform::badges() {
  return x11_ ? x11_->badges().badges() : BadgeMap{};
}

std::optional<Bytes> LinuxPlatform::icon_png(const Application& application, int size) {
  return x11_ ? x11_->session().icon_png(application, size) : std::nullopt;
}

bool LinuxPlatform::refresh(Window& window) {
  return x11_ && x11_->session().refresh(window);
}

void LinuxPlatform::refresh_spaces(Window& window) {
  if (x11_) x11_->session().refresh_spaces(window);
}

void LinuxPlatform::set_position(const Window& window, Point origin) {
  if (x11_) x11_->session().set_position(window, origin);
}

void LinuxPlatform::set_size(const Window& window, double width, double height) {
  if (x11_) x11_->session().set_size(window, width, height);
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
  return x11_ ? x11_->session().grab(window) : std::nullopt;
}

void LinuxPlatform::release(Point point) {
  if (x11_) x11_->session().release(point);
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
  return x11_ ? x11_->input().observe_input(mask, std::move(handler)) : nullptr;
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
