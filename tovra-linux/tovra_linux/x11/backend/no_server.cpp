// The X11 side when no X server answers: every read is empty or absent, every operation
// does nothing.
#include "tovra_linux/x11/backend/server.h"

namespace tovra_linux::x11 {

using tovra_core::runtime::Sender;

namespace {

// Each read here answers empty, absent, false or 0, and each operation does nothing. backend()
// being null is how callers can tell this side from the live one.
class NoServer final : public Server {
 public:
  Backend* backend() override { return nullptr; }
  // Returns a reference, so it needs a member that outlives the call: none_. Unlike the live
  // session's list, this one is empty.
  const std::vector<Monitor>& monitors() override { return none_; }
  // An empty pointer: no watcher exists, so the handler is never called.
  std::unique_ptr<platform::Watcher> watcher(platform::ChangeHandler) override { return {}; }
  std::vector<platform::Screen> screens() override { return {}; }
  std::optional<platform::Point> pointer_location() override { return std::nullopt; }
  std::vector<platform::Space> spaces() override { return {}; }
  // 0 is the answer for every display name.
  std::uint64_t current_space(const std::string&) override { return 0; }
  bool is_current(const platform::Space&) override { return false; }
  bool enable_shortcut(const platform::Space&) override { return false; }
  bool press_shortcut(const platform::Space&) override { return false; }
  std::vector<platform::Application> running_applications() override { return {}; }
  std::vector<platform::Window> listed_windows(std::int32_t) override { return {}; }
  std::optional<std::uint32_t> focused_window_of(std::int32_t) override { return std::nullopt; }
  platform::WindowIds window_ids_by_process() override { return {}; }
  std::optional<std::uint32_t> window_at(platform::Point) override { return std::nullopt; }
  platform::BadgeMap badges() override { return {}; }
  std::optional<platform::Bytes> icon_png(const platform::Application&, int) override { return std::nullopt; }
  bool refresh(platform::Window&) override { return false; }
  void refresh_spaces(platform::Window&) override {}
  void set_position(const platform::Window&, platform::Point) override {}
  void set_size(const platform::Window&, double, double) override {}
  void minimize(const platform::Window&) override {}
  void unminimize(const platform::Window&) override {}
  void leave_fullscreen(const platform::Window&) override {}
  void close(const platform::Window&) override {}
  void focus(const platform::Window&) override {}
  std::optional<platform::Point> grab(const platform::Window&) override { return std::nullopt; }
  void release(platform::Point) override {}
  void activate(const platform::Application&) override {}
  void quit(const platform::Application&) override {}
  // The sender is destroyed on return without sending, which is how the caller hears "nothing";
  // capture_window works the same way.
  void capturable_windows(Sender<platform::Targets>) override {}
  void capture_window(platform::CaptureTarget, std::uint32_t, std::uint32_t, Sender<platform::Taken>) override {}
  std::unique_ptr<platform::Observer> observe_input(platform::InputMask,
                                                    std::function<void(const platform::Input&)>) override {
    // No observer is made, so the handler passed in is dropped and never called.
    return nullptr;
  }
  std::unique_ptr<platform::Observer> observe_modifiers(std::function<void(bool)>) override { return nullptr; }
  bool command_held() override { return false; }

 private:
  // Kept as a member so that monitors() can hand out a reference that stays valid.
  const std::vector<Monitor> none_{};
};

}  // namespace

// Each call makes a new, separate empty side.
std::unique_ptr<Server> Server::none() { return std::make_unique<NoServer>(); }

}  // namespace tovra_linux::x11
