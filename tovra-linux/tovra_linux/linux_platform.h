#pragma once
// The Linux backend behind the model's Platform interface: X11 for the desktop, XDG for
// settings, autostart and the browser, D-Bus for badges and the desktop portal, libcurl
// for HTTPS. Each group of operations is implemented by its own module; this class
// only routes the calls.
#include <functional>
#include <string>
#include <vector>

#include "tovra_core/platform/platform.h"
#include "tovra_core/runtime/app.h"
#include "tovra_linux/config/autostart.h"
#include "tovra_linux/config/defaults_file.h"
#include "tovra_linux/x11/screens/scaling.h"

namespace tovra_linux {

namespace x11 {
class Server;
}

// The scale of a monitor, by its RandR name and its frame in device pixels.
using ScaleSource = std::function<double(const std::string& monitor, const tovra_core::platform::Frame& pixels)>;

using namespace tovra_core::platform;

class LinuxPlatform final : public Platform {
 public:
  explicit LinuxPlatform(tovra_core::runtime::App& app);
  ~LinuxPlatform() override;

  // Every coordinate this platform hands out or takes is in points: the X server's
  // device pixels divided by the scale of their monitor (see x11::Scaling), and
  // `Screen::scale` is that scale. The source gives each monitor's scale, asked again
  // whenever the monitors change; without one every monitor has scale 1.
  void set_scale_source(ScaleSource source);

  Family family() const override { return Family::Linux; }
  void bound_waits() override;
  std::unique_ptr<Watcher> watcher(ChangeHandler handler) override;
  std::vector<Screen> screens() override;
  std::optional<Point> pointer_location() override;
  std::vector<Space> spaces() override;
  std::uint64_t current_space(const std::string& display) override;
  bool is_current(const Space& space) override;
  bool enable_shortcut(const Space& space) override;
  bool press_shortcut(const Space& space) override;
  std::vector<Application> running_applications() override;
  std::vector<Window> listed_windows(std::int32_t pid) override;
  std::optional<std::uint32_t> focused_window_of(std::int32_t pid) override;
  WindowIds window_ids_by_process() override;
  WalkResult walk_step(std::int32_t pid, std::uint64_t& cursor, tovra_core::runtime::Duration budget) override;
  std::optional<std::uint32_t> window_at(Point point) override;
  BadgeMap badges() override;
  std::optional<Bytes> icon_png(const Application& application, int size) override;
  bool refresh(Window& window) override;
  void refresh_spaces(Window& window) override;
  void set_position(const Window& window, Point origin) override;
  void set_size(const Window& window, double width, double height) override;
  void minimize(const Window& window) override;
  void unminimize(const Window& window) override;
  void leave_fullscreen(const Window& window) override;
  void close(const Window& window) override;
  void focus(const Window& window) override;
  std::optional<Point> grab(const Window& window) override;
  void release(Point point) override;
  void activate(const Application& application) override;
  void quit(const Application& application) override;
  void capturable_windows(tovra_core::runtime::Sender<Targets> answer) override;
  void capture_window(CaptureTarget target, std::uint32_t width, std::uint32_t height, tovra_core::runtime::Sender<Taken> answer) override;
  std::unique_ptr<Observer> observe_input(InputMask mask, std::function<void(const Input&)> handler) override;
  std::unique_ptr<Observer> observe_modifiers(std::function<void(bool command)> handler) override;
  bool command_held() override;
  std::optional<std::string> read_default(const std::string& key) override;
  void write_default(const std::string& key, const std::string& value) override;
  bool launches_at_login() override;
  std::optional<std::string> set_launches_at_login(bool on) override;
  bool is_trusted() override;
  bool request_trust() override;
  bool has_screen_recording() override;
  bool request_screen_recording() override;
  void open_accessibility_settings() override;
  void open_screen_recording_settings() override;
  std::optional<Rgb> accent_color() override;
  bool reduces_motion() override;
  std::unique_ptr<Observer> observe_appearance(std::function<void()> changed) override;
  bool open_url(const std::string& address) override;
  HttpResult http_get(const HttpRequest& request) override;

 private:
  tovra_core::runtime::App& app_;
  // The conversion for the current monitors, made again when they change.
  const x11::Scaling& scaling();
  Window in_pixels(const Window& window);

  std::unique_ptr<x11::Server> x11_;  // never null: the empty side when no X server answers
  ScaleSource scale_source_;
  std::vector<x11::Monitor> scaled_monitors_;
  x11::Scaling scaling_;
  bool scaling_known_ = false;
  config::DefaultsFile defaults_;
  config::Autostart autostart_;
};

}  // namespace tovra_linux
