/*
 * Implements each Platform read and operation over the SwaySession: reads look up the records in
 * `session_->tree()`, and operations send sway commands that pick one container through a
 * "[con_id=N] " prefix, whose effect shows in the tree only once the session has read it again.
 * Windows of this process are left out of application and window listings and lookups. `grab`,
 * `press_shortcut` and `release` share `carried_`: grab records the window, the workspace shortcut
 * moves it in the same command that shows the workspace, and release focuses it. Without a session
 * every read is empty and most operations return at once.
 */
#include "tovra_linux/sway/sway_platform.h"

#include <unistd.h>

#include <algorithm>

#include "tovra_linux/sway/session/sway_session.h"
#include "tovra_linux/x11/applications/desktop_entry.h"
#include "tovra_linux/x11/badges/badges.h"
#include "tovra_linux/x11/icons/icon_theme.h"
#include "tovra_linux/x11/icons/square_png.h"

namespace tovra_linux::sway {

using tovra_core::runtime::Sender;

namespace {

// The element of a listed window and the handle of an application: a container id and
// a pid that only this platform reads back.
class ContainerObject final : public NativeObject {
 public:
  // Compares by dynamic type first, so a container never equals a process handle, then by sway's
  // container id.
  explicit ContainerObject(std::int64_t id) : id(id) {}
  bool same_as(const NativeObject& other) const override {
    auto* o = dynamic_cast<const ContainerObject*>(&other);
    return o && o->id == id;
  }
  const std::int64_t id;
};

// A process handle is the same as another only when both hold the same pid.
class ProcessObject final : public NativeObject {
 public:
  explicit ProcessObject(std::int32_t pid) : pid(pid) {}
  bool same_as(const NativeObject& other) const override {
    auto* o = dynamic_cast<const ProcessObject*>(&other);
    return o && o->pid == pid;
  }
  const std::int32_t pid;
};

// sway reports every change itself: there is nothing to register per application.
class SwayWatcher final : public Watcher {
 public:
  // Each batch of changes the session reports is handed on one Change at a time; the observer is
  // removed in the destructor, so the watcher must not outlive the session it refers to.
  SwayWatcher(SwaySession& session, ChangeHandler handler) : session_(session) {
    id_ = session_.add_observer([handler = std::move(handler)](std::span<const Change> changes) {
      for (const auto& change : changes) handler(change);
    });
  }
  ~SwayWatcher() override { session_.remove_observer(id_); }
  // Nothing to do per application or per pid set, since the session's observer already sees every
  // window.
  void watch(const Application&, std::span<const Window>) override {}
  void retain(const std::set<std::int32_t>&) override {}

 private:
  SwaySession& session_;
  std::uint64_t id_ = 0;
};

// A string as one quoted argument of a sway command.
std::string quoted(const std::string& text) {
  // Backslash-escapes quotes and backslashes, so the name a"b becomes "a\"b" and stays one
  // argument.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Half-open on the right and bottom: a frame at x=0 with width 100 holds x=99.9 but not x=100, so
// two adjacent windows never both claim an edge point.
bool contains(const Frame& f, Point p) { return p.x >= f.x && p.x < f.x + f.width && p.y >= f.y && p.y < f.y + f.height; }

// The cast truncates toward zero, so adding ±0.5 first rounds half away from zero: 2.5 gives 3,
// -2.5 gives -3, -2.4 gives -2.
std::string px(double value) { return std::to_string(static_cast<long long>(value + (value < 0 ? -0.5 : 0.5))); }

}  // namespace

// The session is opened with this process's pid, which is how its own windows are told apart
// later; desktop entries exist even without sway, but badges only with a session, each resolved to
// the path of the desktop entry for its id.
SwayPlatform::SwayPlatform(tovra_core::runtime::App& app, const std::string& socket)
    : session_(SwaySession::open(app.loop(), socket, static_cast<std::int32_t>(::getpid()))),
      entries_(std::make_unique<x11::DesktopEntries>()) {
  if (!session_) return;
  badges_ = std::make_unique<x11::Badges>(app.loop(), [this](const std::string& id) -> std::optional<std::string> {
    if (const auto* entry = entries_->find(id)) return entry->path;
    return std::nullopt;
  });
}

SwayPlatform::~SwayPlatform() = default;

// The trailing space lets commands follow directly: id 42 gives "[con_id=42] move scratchpad".
std::string SwayPlatform::criteria(std::int64_t id) { return "[con_id=" + std::to_string(id) + "] "; }

void SwayPlatform::command_for(const Window& window, const std::string& commands) {
  if (session_) session_->command(criteria(window.id) + commands);
}

// Workspaces are matched by name, not id; a scratchpad window is given the id of every workspace,
// since it can be called onto any of them.
std::vector<std::uint64_t> SwayPlatform::spaces_of(const WindowRecord& record) const {
  std::vector<std::uint64_t> out;
  for (const auto& w : session_->tree().workspaces) {
    if (record.scratchpad || w.name == record.workspace) out.push_back(static_cast<std::uint64_t>(w.id));
  }
  return out;
}

Window SwayPlatform::to_window(const WindowRecord& record) const {
  Window w;
  w.title = record.title;
  w.spaces = spaces_of(record);
  w.element = Element(std::make_shared<ContainerObject>(record.id));
  w.frame = record.frame;
  w.id = static_cast<std::uint32_t>(record.id);
  w.pid = record.pid;
  w.minimized = record.scratchpad;
  w.fullscreen = record.fullscreen;
  return w;
}

std::unique_ptr<Watcher> SwayPlatform::watcher(ChangeHandler handler) {
  if (!session_) return nullptr;
  return std::make_unique<SwayWatcher>(*session_, std::move(handler));
}

// The first output listed is the main screen; the visible frame is the shown workspace's frame,
// falling back to the whole output when that workspace is unknown or has no width yet.
std::vector<Screen> SwayPlatform::screens() {
  std::vector<Screen> out;
  if (!session_) return out;
  const auto& tree = session_->tree();
  for (const auto& o : tree.outputs) {
    Screen s;
    s.display_id = static_cast<std::uint32_t>(o.id);
    s.frame = o.frame;
    const auto* shown = tree.workspace(o.current_workspace);
    s.visible_frame = shown && shown->frame.width > 0 ? shown->frame : o.frame;
    s.is_main = out.empty();
    s.uuid = o.name;
    s.scale = o.scale;
    out.push_back(std::move(s));
  }
  return out;
}

std::optional<Point> SwayPlatform::pointer_location() {
  // sway tells no client where the pointer is.
  return std::nullopt;
}

std::vector<Space> SwayPlatform::spaces() {
  std::vector<Space> out;
  if (!session_) return out;
  for (const auto& w : session_->tree().workspaces) {
    Space s;
    // Workspace number 1 becomes index 0; a workspace without a number (num below 1) keeps the
    // default index.
    if (w.num >= 1) s.index = static_cast<unsigned>(w.num - 1);
    s.display = w.output;
    s.id = static_cast<std::uint64_t>(w.id);
    out.push_back(std::move(s));
  }
  return out;
}

// Returns 0 when the output or its shown workspace is unknown, which is why `is_current` never
// treats a space with id 0 as current.
std::uint64_t SwayPlatform::current_space(const std::string& display) {
  if (!session_) return 0;
  const auto& tree = session_->tree();
  const auto* output = tree.output(display);
  const auto* shown = output ? tree.workspace(output->current_workspace) : nullptr;
  return shown ? static_cast<std::uint64_t>(shown->id) : 0;
}

bool SwayPlatform::is_current(const Space& space) { return space.id != 0 && current_space(space.display) == space.id; }

bool SwayPlatform::enable_shortcut(const Space& space) {
  // Any workspace is shown by name; there is no key to turn on.
  return session_ && session_->tree().workspace(static_cast<std::int64_t>(space.id));
}

// Returns false only when the workspace is no longer in the tree; otherwise the command is sent
// without waiting for sway's answer.
bool SwayPlatform::press_shortcut(const Space& space) {
  if (!session_) return false;
  const auto* workspace = session_->tree().workspace(static_cast<std::int64_t>(space.id));
  if (!workspace) return false;
  std::string commands;
  if (carried_) {
    // Carrying a window: put it on the workspace, then show that workspace.
    commands = criteria(*carried_) + "move container to workspace " + quoted(workspace->name) + "; ";
  }
  session_->command(commands + "workspace " + quoted(workspace->name));
  return true;
}

// One Application per pid, in the order of the pid's first window; later windows of the same pid
// only add their focus to `active`. The app id is tried in all three positions of the
// desktop-entry match, and without a match the name falls back to the app id, then the title.
std::vector<Application> SwayPlatform::running_applications() {
  std::vector<Application> out;
  if (!session_) return out;
  for (const auto& w : session_->tree().windows) {
    if (w.pid == session_->own_pid()) continue;
    auto known = std::find_if(out.begin(), out.end(), [&](const Application& a) { return a.pid == w.pid; });
    if (known != out.end()) {
      known->active = known->active || w.focused;
      continue;
    }
    Application app;
    app.pid = w.pid;
    app.handle = ApplicationHandle(std::make_shared<ProcessObject>(w.pid));
    if (const auto* e = entries_->match(w.app, w.app, w.app)) {
      app.name = e->name;
      app.path = e->path;
      app.bundle_id = e->id;
    } else {
      app.name = !w.app.empty() ? w.app : w.title;
    }
    app.active = w.focused;
    out.push_back(std::move(app));
  }
  return out;
}

// Asking for this process's pid gives no windows at all.
std::vector<Window> SwayPlatform::listed_windows(std::int32_t pid) {
  std::vector<Window> out;
  if (!session_ || pid == session_->own_pid()) return out;
  for (const auto& w : session_->tree().windows) {
    if (w.pid == pid) out.push_back(to_window(w));
  }
  return out;
}

std::optional<std::uint32_t> SwayPlatform::focused_window_of(std::int32_t pid) {
  if (!session_) return std::nullopt;
  for (const auto& w : session_->tree().windows) {
    if (w.pid == pid && w.focused) return static_cast<std::uint32_t>(w.id);
  }
  return std::nullopt;
}

WindowIds SwayPlatform::window_ids_by_process() {
  WindowIds out;
  if (!session_) return out;
  for (const auto& w : session_->tree().windows) {
    if (w.pid != session_->own_pid()) out[w.pid].insert(static_cast<std::uint32_t>(w.id));
  }
  return out;
}

// Skips this process's windows, scratchpad windows and windows on a workspace its output is not
// showing. A floating or full-screen hit is returned at once; otherwise the first tiled hit in
// tree order wins, so a floating window over a tiled one is found even when the tiled one is
// listed first.
std::optional<std::uint32_t> SwayPlatform::window_at(Point point) {
  if (!session_) return std::nullopt;
  const auto& tree = session_->tree();
  // Floating windows lie above the tiled ones of their workspace.
  std::optional<std::uint32_t> tiled;
  for (const auto& w : tree.windows) {
    if (w.pid == session_->own_pid() || w.scratchpad || !contains(w.frame, point)) continue;
    const auto* workspace = tree.workspace(w.workspace);
    const auto* output = workspace ? tree.output(workspace->output) : nullptr;
    if (!output || output->current_workspace != w.workspace) continue;
    if (w.floating || w.fullscreen) return static_cast<std::uint32_t>(w.id);
    if (!tiled) tiled = static_cast<std::uint32_t>(w.id);
  }
  return tiled;
}

BadgeMap SwayPlatform::badges() { return badges_ ? badges_->badges() : BadgeMap{}; }

// Needs the `bundle_id` set from a matched desktop entry in `running_applications`; an empty
// encoded image counts as no icon.
std::optional<Bytes> SwayPlatform::icon_png(const Application& application, int size) {
  if (size <= 0 || !application.bundle_id) return std::nullopt;
  const auto* e = entries_->find(*application.bundle_id);
  if (!e || e->icon.empty()) return std::nullopt;
  auto image = x11::theme_icon(e->icon, size, x11::icon_theme_name(std::nullopt));
  if (!image) return std::nullopt;
  auto png = x11::square_png(*image, size);
  if (png.empty()) return std::nullopt;
  return png;
}

// Fails for a window that is gone or belongs to this process; otherwise the whole Window is
// rebuilt from the record.
bool SwayPlatform::refresh(Window& window) {
  if (!session_) return false;
  const auto* record = session_->tree().window(window.id);
  if (!record || record->pid == session_->own_pid()) return false;
  window = to_window(*record);
  return true;
}

void SwayPlatform::refresh_spaces(Window& window) {
  if (!session_) return;
  if (const auto* record = session_->tree().window(window.id)) window.spaces = spaces_of(*record);
}

bool SwayPlatform::floating(const Window& window) const {
  const auto* record = session_ ? session_->tree().window(window.id) : nullptr;
  return record && record->floating;
}

void SwayPlatform::set_position(const Window& window, Point origin) {
  // Only a floating window has a position of its own; sway lays out the tiled ones.
  if (floating(window)) command_for(window, "move absolute position " + px(origin.x) + " " + px(origin.y));
}

void SwayPlatform::set_size(const Window& window, double width, double height) {
  // A tiled window fills its share of the workspace up to the output's edge, so no size
  // of its own keeps it clear of anything; only floating windows are sized. sway
  // resizes about the centre, and the model keeps the top-left corner.
  if (!floating(window)) return;
  // The move goes back to the model's current corner: a window at (100, 50) widened from 400 to
  // 600 would otherwise, resized about its centre, start at x=0.
  command_for(window, "resize set width " + px(width) + " px height " + px(height) + " px, move absolute position " +
                          px(window.frame.x) + " " + px(window.frame.y));
}

void SwayPlatform::minimize(const Window& window) { command_for(window, "move scratchpad"); }

// `scratchpad show` brings the window back floating; `floating disable` then returns it to the
// tiling layout.
void SwayPlatform::unminimize(const Window& window) {
  // Called back from the scratchpad onto the workspace shown, and tiled again.
  command_for(window, "scratchpad show, floating disable");
}

void SwayPlatform::leave_fullscreen(const Window& window) { command_for(window, "fullscreen disable"); }

void SwayPlatform::close(const Window& window) { command_for(window, "kill"); }

void SwayPlatform::focus(const Window& window) {
  if (!session_) return;
  const auto* record = session_->tree().window(window.id);
  // A scratchpad window cannot take focus where it lies, so it is brought back and tiled first, in
  // the same command.
  command_for(window, record && record->scratchpad ? "scratchpad show, floating disable, focus" : "focus");
}

// The returned point is the top edge's middle: a frame at x=100, y=50, width 400 gives (300, 50).
std::optional<Point> SwayPlatform::grab(const Window& window) {
  if (!session_) return std::nullopt;
  const auto* record = session_->tree().window(window.id);
  if (!record) return std::nullopt;
  // Nothing is pressed: the window is moved by a command when the workspace is chosen.
  carried_ = record->id;
  return Point{record->frame.x + record->frame.width / 2, record->frame.y};
}

// `carried_` is cleared before the command, so a second release does nothing.
void SwayPlatform::release(Point) {
  if (!carried_ || !session_) return;
  const auto id = *carried_;
  carried_.reset();
  // The window arrived on the workspace now shown; give it the focus it had.
  session_->command(criteria(id) + "focus");
}

// Focuses the first window of the pid in tree order that is not in the scratchpad; when every
// window is there, nothing is sent.
void SwayPlatform::activate(const Application& application) {
  if (!session_) return;
  for (const auto& w : session_->tree().windows) {
    if (w.pid == application.pid && !w.scratchpad) {
      session_->command(criteria(w.id) + "focus");
      return;
    }
  }
}

// The pid criteria pick every window of the process, so each one is killed with a single command.
void SwayPlatform::quit(const Application& application) {
  if (!session_) return;
  // Closes each window politely, as the window's own close button would.
  session_->command("[pid=" + std::to_string(application.pid) + "] kill");
}

void SwayPlatform::capturable_windows(Sender<Targets>) {
  // No picture of another window: the dropped sender answers "nothing".
}

void SwayPlatform::capture_window(CaptureTarget, std::uint32_t, std::uint32_t, Sender<Taken>) {}

// Both observers are absent: sway reports no global input to a client, so callers get null.
std::unique_ptr<Observer> SwayPlatform::observe_input(InputMask, std::function<void(const Input&)>) {
  return nullptr;
}

std::unique_ptr<Observer> SwayPlatform::observe_modifiers(std::function<void(bool)>) { return nullptr; }

// These stay false, matching the missing input and capture support.
bool SwayPlatform::command_held() { return false; }

bool SwayPlatform::has_screen_recording() { return false; }

bool SwayPlatform::request_screen_recording() { return false; }

}  // namespace tovra_linux::sway
