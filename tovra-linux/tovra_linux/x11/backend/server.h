#pragma once
// The X11 side of the Linux platform, as the platform forwards to it: positions and
// frames in the server's device pixels (the platform converts to points). There is
// always one: over a live Backend, or, when no X server answers, one that answers
// every read with empty or absent values and does nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tovra_core/platform/platform.h"
#include "tovra_core/runtime/app.h"
#include "tovra_linux/x11/screens/monitors.h"

namespace tovra_linux::x11 {

namespace platform = tovra_core::platform;
class Backend;

class Server {
 public:
  virtual ~Server() = default;

  // The live side when an X server answers on `display` ("" for $DISPLAY), else the
  // empty one.
  static std::unique_ptr<Server> open(tovra_core::runtime::App& app, const std::string& display = {});
  // The empty side.
  static std::unique_ptr<Server> none();

  // The live backend; null for the empty side.
  virtual Backend* backend() = 0;

  virtual const std::vector<Monitor>& monitors() = 0;
  virtual std::unique_ptr<platform::Watcher> watcher(platform::ChangeHandler handler) = 0;
  virtual std::vector<platform::Screen> screens() = 0;
  virtual std::optional<platform::Point> pointer_location() = 0;
  virtual std::vector<platform::Space> spaces() = 0;
  virtual std::uint64_t current_space(const std::string& display) = 0;
  virtual bool is_current(const platform::Space& space) = 0;
  virtual bool enable_shortcut(const platform::Space& space) = 0;
  virtual bool press_shortcut(const platform::Space& space) = 0;
  virtual std::vector<platform::Application> running_applications() = 0;
  virtual std::vector<platform::Window> listed_windows(std::int32_t pid) = 0;
  virtual std::optional<std::uint32_t> focused_window_of(std::int32_t pid) = 0;
  virtual platform::WindowIds window_ids_by_process() = 0;
  virtual std::optional<std::uint32_t> window_at(platform::Point point) = 0;
  virtual platform::BadgeMap badges() = 0;
  virtual std::optional<platform::Bytes> icon_png(const platform::Application& application, int size) = 0;
  virtual bool refresh(platform::Window& window) = 0;
  virtual void refresh_spaces(platform::Window& window) = 0;
  virtual void set_position(const platform::Window& window, platform::Point origin) = 0;
  virtual void set_size(const platform::Window& window, double width, double height) = 0;
  virtual void minimize(const platform::Window& window) = 0;
  virtual void unminimize(const platform::Window& window) = 0;
  virtual void leave_fullscreen(const platform::Window& window) = 0;
  virtual void close(const platform::Window& window) = 0;
  virtual void focus(const platform::Window& window) = 0;
  virtual std::optional<platform::Point> grab(const platform::Window& window) = 0;
  virtual void release(platform::Point point) = 0;
  virtual void activate(const platform::Application& application) = 0;
  virtual void quit(const platform::Application& application) = 0;
  // Without a server the dropped sender answers "nothing".
  virtual void capturable_windows(tovra_core::runtime::Sender<platform::Targets> answer) = 0;
  virtual void capture_window(platform::CaptureTarget target, std::uint32_t width, std::uint32_t height,
                              tovra_core::runtime::Sender<platform::Taken> answer) = 0;
  virtual std::unique_ptr<platform::Observer> observe_input(platform::InputMask mask,
                                                            std::function<void(const platform::Input&)> handler) = 0;
  virtual std::unique_ptr<platform::Observer> observe_modifiers(std::function<void(bool command)> handler) = 0;
  virtual bool command_held() = 0;
};

}  // namespace tovra_linux::x11
