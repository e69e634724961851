// The X11 side over a live backend: each call goes to the module that answers it.
#include "tovra_linux/x11/backend/backend.h"
#include "tovra_linux/x11/backend/native.h"
#include "tovra_linux/x11/backend/server.h"
#include "tovra_linux/x11/watcher/watcher.h"

namespace tovra_linux::x11 {

using tovra_core::runtime::Sender;

namespace {

// Forwards each call of the X11 side to the part of the live backend that answers it: most go to
// the backend's Session, badges to its badge module, window capture to its capturer, and input
// observation to its input module. The server owns the backend, and the session lives inside that
// backend.
class LiveServer final : public Server {
 public:
  // session_ is bound through backend_, so backend_ must already hold the moved-in pointer. That
  // works only because backend_ is declared before session_, and members are initialized in
  // declaration order. A null backend would be dereferenced here.
  explicit LiveServer(std::unique_ptr<Backend> backend) : backend_(std::move(backend)), session_(backend_->session()) {}

  Backend* backend() override { return backend_.get(); }
  // Returns a reference into the session's cached monitor list. Session::forget_monitors resets
  // that cache on RandR, root-configure and work-area changes, so the reference is only good until
  // the next such change.
  const std::vector<Monitor>& monitors() override { return session_.monitors(); }
  std::unique_ptr<platform::Watcher> watcher(platform::ChangeHandler handler) override {
    // Session cannot be copied, so each watcher refers to this server's session. A watcher must
    // therefore not outlive the server that made it.
    return std::make_unique<X11Watcher>(session_, std::move(handler));
  }
  std::vector<platform::Screen> screens() override { return session_.screens(); }
  std::optional<platform::Point> pointer_location() override { return session_.pointer_location(); }
  std::vector<platform::Space> spaces() override { return session_.spaces(); }
  std::uint64_t current_space(const std::string& display) override { return session_.current_space(display); }
  bool is_current(const platform::Space& space) override { return session_.is_current(space); }
  bool enable_shortcut(const platform::Space& space) override { return session_.enable_shortcut(space); }
  bool press_shortcut(const platform::Space& space) override { return session_.press_shortcut(space); }
  std::vector<platform::Application> running_applications() override { return session_.running_applications(); }
  std::vector<platform::Window> listed_windows(std::int32_t pid) override { return session_.listed_windows(pid); }
  std::optional<std::uint32_t> focused_window_of(std::int32_t pid) override { return session_.focused_window_of(pid); }
  platform::WindowIds window_ids_by_process() override { return session_.window_ids_by_process(); }
  std::optional<std::uint32_t> window_at(platform::Point point) override { return session_.window_at(point); }
  // Badges come from the backend's badge module, not the session.
  platform::BadgeMap badges() override { return backend_->badges().badges(); }
  std::optional<platform::Bytes> icon_png(const platform::Application& application, int size) override {
    return session_.icon_png(application, size);
  }
  bool refresh(platform::Window& window) override { return session_.refresh(window); }
  void refresh_spaces(platform::Window& window) override { session_.refresh_spaces(window); }
  void set_position(const platform::Window& window, platform::Point origin) override {
    session_.set_position(window, origin);
  }
  void set_size(const platform::Window& window, double width, double height) override {
    session_.set_size(window, width, height);
  }
  void minimize(const platform::Window& window) override { session_.minimize(window); }
  void unminimize(const platform::Window& window) override { session_.unminimize(window); }
  void leave_fullscreen(const platform::Window& window) override { session_.leave_fullscreen(window); }
  void close(const platform::Window& window) override { session_.close(window); }
  void focus(const platform::Window& window) override { session_.focus(window); }
  std::optional<platform::Point> grab(const platform::Window& window) override { return session_.grab(window); }
  void release(platform::Point point) override { session_.release(point); }
  void activate(const platform::Application& application) override { session_.activate(application); }
  void quit(const platform::Application& application) override { session_.quit(application); }
  // The list comes back through `answer` from the capturer, not as a return value.
  void capturable_windows(Sender<platform::Targets> answer) override { backend_->capturer().list(std::move(answer)); }
  void capture_window(platform::CaptureTarget target, std::uint32_t width, std::uint32_t height,
                      Sender<platform::Taken> answer) override {
    // A target of another platform is answered "nothing" by the dropped sender.
    if (const auto* client = target.as<ClientObject>())
      backend_->capturer().capture(client->id, width, height, std::move(answer));
  }
  std::unique_ptr<platform::Observer> observe_input(platform::InputMask mask,
                                                    std::function<void(const platform::Input&)> handler) override {
    // Both kinds of observer come from the backend's input module, which also answers
    // command_held.
    return backend_->input().observe_input(mask, std::move(handler));
  }
  std::unique_ptr<platform::Observer> observe_modifiers(std::function<void(bool)> handler) override {
    return backend_->input().observe_modifiers(std::move(handler));
  }
  bool command_held() override { return backend_->input().command_held(); }

 private:
  // Owns the backend, and with it the session that session_ refers to.
  std::unique_ptr<Backend> backend_;
  Session& session_;
};

}  // namespace

// Backend::open returns null when no X server answers on `display`. In that case the empty side is
// returned, so a caller always gets a Server.
std::unique_ptr<Server> Server::open(tovra_core::runtime::App& app, const std::string& display) {
  if (auto backend = Backend::open(app, display)) return std::make_unique<LiveServer>(std::move(backend));
  return none();
}

}  // namespace tovra_linux::x11
