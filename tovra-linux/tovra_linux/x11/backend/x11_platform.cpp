/*
 * Forwards each Platform operation to the Backend's session, input, capturer or badges, and
 * converts coordinates where they cross: points from the caller go to pixels through scaling()
 * before reaching the session, and pixel results come back as points. scaling() is cached against
 * the monitor list it was built from, and it is rebuilt when that list differs or a new scale
 * source is set. The public operations that reach the backend check it first.
 */
#include "tovra_linux/x11/backend/x11_platform.h"

#include "tovra_linux/x11/backend/backend.h"
#include "tovra_linux/x11/clients/native.h"
#include "tovra_linux/x11/backend/watcher.h"

namespace tovra_linux::x11 {

using tovra_core::runtime::Sender;

X11Platform::X11Platform(tovra_core::runtime::App& app, const std::string& display)
    : backend_(Backend::open(app, display)) {}

X11Platform::~X11Platform() = default;

void X11Platform::set_scale_source(ScaleSource source) {
  scale_source_ = std::move(source);
  // Clearing the flag makes the next scaling() rebuild even when the monitors are unchanged, so
  // the new source's scales take effect.
  scaling_known_ = false;
}

OwnWindowService* X11Platform::own_window_service() { return backend_ ? &backend_->own_windows() : nullptr; }

const Scaling& X11Platform::scaling() {
  const auto& monitors = backend_->session().monitors();
  // Reuse needs both the flag and an equal monitor list, so an added, removed or moved monitor
  // forces a rebuild.
  if (scaling_known_ && monitors == scaled_monitors_) return scaling_;
  std::vector<double> scales;
  // Scales are pushed in monitor order, so scales[i] belongs to monitors[i], and index i is what
  // screens() later passes to Scaling.
  for (const auto& m : monitors) scales.push_back(scale_source_ ? scale_source_(m.name, m.frame) : 1.0);
  // Kept so that screens() can find a display id's monitor index in the same order Scaling was
  // built with.
  scaled_monitors_ = monitors;
  scaling_ = Scaling(monitors, scales);
  scaling_known_ = true;
  return scaling_;
}

Window X11Platform::in_pixels(const Window& window) {
  // Only the frame is converted; the copy keeps every other field of the caller's window.
  Window w = window;
  w.frame = scaling().to_pixels(window.frame);
  return w;
}

std::unique_ptr<Watcher> X11Platform::watcher(ChangeHandler handler) {
  if (!backend_) return nullptr;
  // The watcher holds a reference to the backend's session, so it must not outlive this platform's
  // backend.
  return std::make_unique<X11Watcher>(backend_->session(), std::move(handler));
}

std::vector<Screen> X11Platform::screens() {
  if (!backend_) return {};
  auto screens = backend_->session().screens();
  const auto& units = scaling();
  for (auto& screen : screens) {
    // A screen is matched to its monitor by display_id against the monitor id. A screen with no
    // match keeps its frames and scale as the session gave them.
    for (std::size_t i = 0; i < scaled_monitors_.size(); ++i) {
      if (scaled_monitors_[i].id != screen.display_id) continue;
      // The matched monitor's own scale is used. For example, a 3840-pixel-wide frame on a monitor
      // of scale 2 becomes 1920 points.
      screen.frame = units.to_points(screen.frame, i);
      screen.visible_frame = units.to_points(screen.visible_frame, i);
      screen.scale = units.scale(i);
      break;
    }
  }
  return screens;
}

std::optional<Point> X11Platform::pointer_location() {
  if (!backend_) return std::nullopt;
  auto point = backend_->session().pointer_location();
  if (point) point = scaling().to_points(*point);
  return point;
}

std::vector<Space> X11Platform::spaces() { return backend_ ? backend_->session().spaces() : std::vector<Space>{}; }

std::uint64_t X11Platform::current_space(const std::string& display) {
  return backend_ ? backend_->session().current_space(display) : 0;
}

bool X11Platform::is_current(const Space& space) { return backend_ && backend_->session().is_current(space); }

bool X11Platform::enable_shortcut(const Space& space) {
  return backend_ && backend_->session().enable_shortcut(space);
}

bool X11Platform::press_shortcut(const Space& space) { return backend_ && backend_->session().press_shortcut(space); }

std::vector<Application> X11Platform::running_applications() {
  return backend_ ? backend_->session().running_applications() : std::vector<Application>{};
}

std::vector<Window> X11Platform::listed_windows(std::int32_t pid) {
  if (!backend_) return {};
  auto windows = backend_->session().listed_windows(pid);
  const auto& units = scaling();
  // Frames here go through the overload without a monitor index, unlike the indexed calls in
  // screens().
  for (auto& w : windows) w.frame = units.to_points(w.frame);
  return windows;
}

std::optional<std::uint32_t> X11Platform::focused_window_of(std::int32_t pid) {
  return backend_ ? backend_->session().focused_window_of(pid) : std::nullopt;
}

WindowIds X11Platform::window_ids_by_process() {
  return backend_ ? backend_->session().window_ids_by_process() : WindowIds{};
}

std::optional<std::uint32_t> X11Platform::window_at(Point point) {
  if (!backend_) return std::nullopt;
  // The point is made pixels first because the session hit-tests it against client frames in
  // device pixels.
  return backend_->session().window_at(scaling().to_pixels(point));
}

BadgeMap X11Platform::badges() { return backend_ ? backend_->badges().badges() : BadgeMap{}; }

std::optional<Bytes> X11Platform::icon_png(const Application& application, int size) {
  return backend_ ? backend_->session().icon_png(application, size) : std::nullopt;
}

bool X11Platform::refresh(Window& window) {
  if (!backend_) return false;
  // Only the local copy is changed until the session succeeds, so on failure the caller's window
  // stays as it was, in points.
  Window w = in_pixels(window);
  if (!backend_->session().refresh(w)) return false;
  w.frame = scaling().to_points(w.frame);
  window = std::move(w);
  return true;
}

void X11Platform::refresh_spaces(Window& window) {
  if (!backend_) return;
  Window w = in_pixels(window);
  backend_->session().refresh_spaces(w);
  // Only the spaces are copied back, so the caller's frame stays in points.
  window.spaces = std::move(w.spaces);
}

void X11Platform::set_position(const Window& window, Point origin) {
  if (backend_) backend_->session().set_position(in_pixels(window), scaling().to_pixels(origin));
}

void X11Platform::set_size(const Window& window, double width, double height) {
  if (!backend_) return;
  // The scale is taken where the window's frame now lies. For example, 800×600 points on a monitor
  // of scale 1.5 asks for 1200×900 pixels.
  const double s = scaling().scale_at(window.frame);
  backend_->session().set_size(in_pixels(window), width * s, height * s);
}

void X11Platform::minimize(const Window& window) {
  // The window is passed as given, without in_pixels, unlike set_position, set_size and grab.
  if (backend_) backend_->session().minimize(window);
}

void X11Platform::unminimize(const Window& window) {
  if (backend_) backend_->session().unminimize(window);
}

void X11Platform::leave_fullscreen(const Window& window) {
  if (backend_) backend_->session().leave_fullscreen(window);
}

void X11Platform::close(const Window& window) {
  if (backend_) backend_->session().close(window);
}

void X11Platform::focus(const Window& window) {
  if (backend_) backend_->session().focus(window);
}

std::optional<Point> X11Platform::grab(const Window& window) {
  if (!backend_) return std::nullopt;
  auto pressed = backend_->session().grab(in_pixels(window));
  // The session gives the press point in pixels; it is turned back into points only when present.
  if (pressed) pressed = scaling().to_points(*pressed);
  return pressed;
}

void X11Platform::release(Point point) {
  if (backend_) backend_->session().release(scaling().to_pixels(point));
}

void X11Platform::activate(const Application& application) {
  if (backend_) backend_->session().activate(application);
}

void X11Platform::quit(const Application& application) {
  if (backend_) backend_->session().quit(application);
}

void X11Platform::capturable_windows(Sender<Targets> answer) {
  // Without a server the dropped sender answers "nothing".
  if (backend_) backend_->capturer().list(std::move(answer));
}

void X11Platform::capture_window(CaptureTarget target, std::uint32_t width, std::uint32_t height,
                                 Sender<Taken> answer) {
  // A target of another platform is answered "nothing" by the dropped sender.
  if (!backend_) return;
  if (const auto* client = target.as<ClientObject>())
    backend_->capturer().capture(client->id, width, height, std::move(answer));
}

std::unique_ptr<Observer> X11Platform::observe_input(InputMask mask, std::function<void(const Input&)> handler) {
  if (!backend_) return nullptr;
  // The wrapper captures this, so the observer must not outlive the platform. scaling() runs at
  // each event, so conversions follow monitor changes made after observing began.
  return backend_->input().observe_input(mask, [this, handler = std::move(handler)](const Input& input) {
    if (const auto* point = std::get_if<Point>(&input)) {
      // Only a Point is converted; every other alternative of Input reaches the handler as it
      // came.
      handler(Input{scaling().to_points(*point)});
    } else {
      handler(input);
    }
  });
}

std::unique_ptr<Observer> X11Platform::observe_modifiers(std::function<void(bool command)> handler) {
  return backend_ ? backend_->input().observe_modifiers(std::move(handler)) : nullptr;
}

bool X11Platform::command_held() { return backend_ && backend_->input().command_held(); }

}  // namespace tovra_linux::x11
