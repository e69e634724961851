#include "tovra_linux/linux_platform.h"

#include "tovra_linux/browser/browser.h"
#include "tovra_linux/http/http.h"
#include "tovra_linux/permissions/permissions.h"
#include "tovra_linux/portal/portal.h"

namespace tovra_linux {

using tovra_core::runtime::Duration;
using tovra_core::runtime::Sender;

LinuxPlatform::LinuxPlatform(tovra_core::runtime::App& app) : app_(app) {}
LinuxPlatform::~LinuxPlatform() = default;

void LinuxPlatform::bound_waits() {
}

std::unique_ptr<Watcher> LinuxPlatform::watcher(ChangeHandler) {
  return {};
}

std::vector<Screen> LinuxPlatform::screens() {
  return {};
}

std::optional<Point> LinuxPlatform::pointer_location() {
  return std::nullopt;
}

std::vector<Space> LinuxPlatform::spaces() {
  return {};
}

std::uint64_t LinuxPlatform::current_space(const std::string&) {
  return 0;
}

bool LinuxPlatform::is_current(const Space&) {
  return false;
}

bool LinuxPlatform::enable_shortcut(const Space&) {
  return false;
}

bool LinuxPlatform::press_shortcut(const Space&) {
  return false;
}

std::vector<Application> LinuxPlatform::running_applications() {
  return {};
}

std::vector<Window> LinuxPlatform::listed_windows(std::int32_t) {
  return {};
}

std::optional<std::uint32_t> LinuxPlatform::focused_window_of(std::int32_t) {
  return std::nullopt;
}

WindowIds LinuxPlatform::window_ids_by_process() {
  return {};
}

WalkResult LinuxPlatform::walk_step(std::int32_t, std::uint64_t&, Duration) {
  return {};
}

std::optional<std::uint32_t> LinuxPlatform::window_at(Point) {
  return std::nullopt;
}

BadgeMap LinuxPlatform::badges() {
  return {};
}

std::optional<Bytes> LinuxPlatform::icon_png(const Application&, int) {
  return std::nullopt;
}

bool LinuxPlatform::refresh(Window&) {
  return false;
}

void LinuxPlatform::refresh_spaces(Window&) {
}

void LinuxPlatform::set_position(const Window&, Point) {
}

void LinuxPlatform::set_size(const Window&, double, double) {
}

void LinuxPlatform::minimize(const Window&) {
}

void LinuxPlatform::unminimize(const Window&) {
}

void LinuxPlatform::leave_fullscreen(const Window&) {
}

void LinuxPlatform::close(const Window&) {
}

void LinuxPlatform::focus(const Window&) {
}

std::optional<Point> LinuxPlatform::grab(const Window&) {
  return std::nullopt;
}

void LinuxPlatform::release(Point) {
}

void LinuxPlatform::activate(const Application&) {
}

void LinuxPlatform::quit(const Application&) {
}

void LinuxPlatform::capturable_windows(Sender<Targets>) {
}

void LinuxPlatform::capture_window(CaptureTarget, std::uint32_t, std::uint32_t, Sender<Taken>) {
}

std::unique_ptr<Observer> LinuxPlatform::observe_input(InputMask, std::function<void(const Input&)>) {
  return {};
}

std::unique_ptr<Observer> LinuxPlatform::observe_modifiers(std::function<void(bool command)>) {
  return {};
}

bool LinuxPlatform::command_held() {
  return false;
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
