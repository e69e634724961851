#pragma once
// The Linux platform on an X11 display: every display operation of the Platform, written
// once, over the live Backend (the session, global input, capture, badges and the
// service for the program's own windows). The X server speaks in device pixels; every
// coordinate this platform hands out or takes is in points, the pixels divided by the
// scale of their monitor (see Scaling), and `Screen::scale` is that scale.
//
// When no X server answers there is no backend: every read is then empty or absent
// and every operation does nothing.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tovra_core/runtime/app.h"
#include "tovra_linux/linux_platform.h"
#include "tovra_linux/x11/screens/monitors.h"
#include "tovra_linux/x11/screens/scaling.h"

namespace tovra_linux::x11 {

class Backend;

// The scale of a monitor, by its RandR name and its frame in device pixels.
using ScaleSource = std::function<double(const std::string& monitor, const Frame& pixels)>;

class X11Platform final : public LinuxPlatform {
 public:
  // Connects to `display` ("" for $DISPLAY) and reads it through the App's loop.
  explicit X11Platform(tovra_core::runtime::App& app, const std::string& display = {});
  ~X11Platform() override;

  // The source gives each monitor's scale, asked again whenever the monitors change;
  // without one every monitor has scale 1.
  void set_scale_source(ScaleSource source);

  OwnWindowService* own_window_service() override;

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
  void capture_window(CaptureTarget target, std::uint32_t width, std::uint32_t height,
                      tovra_core::runtime::Sender<Taken> answer) override;
  std::unique_ptr<Observer> observe_input(InputMask mask, std::function<void(const Input&)> handler) override;
  std::unique_ptr<Observer> observe_modifiers(std::function<void(bool command)> handler) override;
  bool command_held() override;

 private:
  // The conversion for the current monitors, made again when they change.
  const Scaling& scaling();
  Window in_pixels(const Window& window);

  std::unique_ptr<Backend> backend_;  // null when no X server answers
  ScaleSource scale_source_;
  std::vector<Monitor> scaled_monitors_;
  Scaling scaling_;
  bool scaling_known_ = false;
};

}  // namespace tovra_linux::x11
