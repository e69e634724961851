#pragma once
// The inside of the simulated system: its state and the answers it gives to the seam.
#include <memory>

#include "sim/mac_system.h"

namespace tovra_macos::sim {

struct AppState {
  std::int32_t pid = 0;
  AppSpec desc;
  bool active = false;
  bool hidden = false;
  bool terminated = false;
  bool unresponsive = false;
  Duration cost{};
  std::optional<std::string> badge;
  std::vector<std::uint32_t> windows;  // front to back
  std::uint64_t next_uid = 1;
  system::ImageRef icon;
};

struct DockItem {
  std::string url_path;
  bool running = true;
  std::optional<std::string> label;
};

// What one element id of a process stands for.
struct ElementNode {
  enum class Kind : std::uint8_t { Window, MinimizeButton, CloseButton, DockList, DockItem } kind;
  std::uint32_t window = 0;  // windows and buttons
  std::size_t item = 0;      // dock items: index into the dock's item list
};

struct CaptureJob {
  std::function<void()> run;
};

struct MacSystem::Impl {
  // What the scripting accessors report.
  std::uint32_t main_display = 0;
  std::vector<std::uint32_t> z_order;  // window ids front to back
  std::vector<std::string> opened_urls;
  std::vector<system::NsEvent> passed_local;
  Point pointer;
  bool refuse_monitors = false;
  std::vector<system::CgEvent> posted_events;
  std::vector<std::vector<std::uint8_t>> posted_records;
  std::vector<FrontRequest> front_requests;
  std::vector<AxCall> ax_calls;
  std::int64_t login_status = 0;
  std::optional<std::string> login_refusal;
  bool trusted = true;
  int trust_prompts = 0;
  bool screen_recording = true;
  int screen_recording_requests = 0;
  bool reduce_motion = false;
  std::vector<Spawned> spawned;
  bool refuse_spawn = false;
  bool glass_available = false;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  Impl(MacSystem& self, tovra_core::runtime::App& app, tovra_core::runtime::VirtualLoop& loop);
  ~Impl();

  MacSystem& self;
  tovra_core::runtime::App& app;
  tovra_core::runtime::VirtualLoop& loop;
  std::thread::id main_thread;

  std::map<std::uint32_t, DisplayState> displays;
  std::vector<std::uint32_t> display_order;
  std::map<std::uint64_t, SpaceState> spaces;
  std::uint64_t next_space = 1;
  std::uint32_t next_display = 1;
  std::set<std::uint64_t> spaces_without_id;
  std::set<std::uint32_t> displays_without_identifier;

  std::map<std::int32_t, AppState> apps;
  std::vector<std::int32_t> launch_order;
  std::int32_t next_pid = 100;
  std::optional<std::int32_t> active;
  std::vector<DockItem> extra_dock_items;
  // The Dock's items as its list last reported them; item elements index into it.
  std::vector<DockItem> dock_snapshot;
  bool dock_running = true;

  std::map<std::uint32_t, WindowState> windows;
  std::uint32_t next_window = 100;
  // (pid, uid) → what it stands for.
  std::map<std::pair<std::int32_t, std::uint64_t>, ElementNode> nodes;

  std::map<std::uint32_t, HotKey> hot_keys;
  struct Drag {
    std::uint32_t window;
    Point last;
  };
  std::optional<Drag> drag;
  std::uint64_t modifier_flags = 0;

  float global_timeout = 6.0f;
  std::map<std::pair<std::int32_t, std::uint64_t>, float> timeouts;
  std::set<std::int32_t> observer_refusals;
  std::vector<std::weak_ptr<system::AxObserverBody>> observers;
  std::vector<std::weak_ptr<system::NotificationTokenBody>> tokens;
  std::vector<std::weak_ptr<system::MonitorBody>> monitors;

  std::map<std::string, Value> defaults;
  std::optional<system::NsColor> accent = system::NsColor{true, 0.0, 122.0 / 255, 1.0};
  std::map<std::string, system::HttpAnswer> http;

  // Own windows and views.
  std::map<system::NsWindowId, OwnWindow> own_windows;
  std::map<system::ViewId, View> views;
  system::NsWindowId next_own_window = 1;
  system::ViewId next_view = 1;
  std::optional<Duration> animation_group;

  // Capture: a queue thread of its own.
  std::set<std::uint32_t> not_capturable;
  std::vector<std::uint32_t> capture_duplicates;
  std::uint64_t next_serial = 1;
  mutable std::mutex capture_mutex;
  std::condition_variable capture_wake;
  std::condition_variable capture_idle;
  std::deque<CaptureJob> capture_queue;
  std::vector<CaptureJob> capture_held;
  bool capture_hold = false;
  bool capture_busy = false;
  bool capture_stop = false;
  std::vector<CaptureRequest> capture_log;
  std::weak_ptr<const system::CvPixelBuffer> last_picture;
  std::thread capture_thread;
  void capture_loop();
  void enqueue_capture(CaptureJob job);

  // --- helpers
  AppState* app_of(std::int32_t pid);
  WindowState* window_of(std::uint32_t id);
  const DisplayState* main() const;
  double main_height() const;
  std::uint32_t display_at(Point p) const;
  bool showing(const WindowState& w) const;
  bool on_screen(const WindowState& w) const;
  std::uint64_t space_display_current(std::uint64_t space) const;
  std::vector<std::uint64_t> user_desktops() const;
  std::vector<DockItem> dock_items() const;
  void raise(std::uint32_t id);
  void destroy(std::uint32_t id);
  void show_space(std::uint64_t space);

  // Notifications, posted to the main loop.
  void post_workspace(const std::string& name);
  void post_centre(system::Centre centre, const std::string& name);
  // An accessibility notification posted by `element`; observers registered for it on
  // `registered_on` receive it.
  void post_ax(std::int32_t pid, ElementId registered_on, ElementId element, const std::string& name);
  void post_window(const WindowState& w, const std::string& name);
  void post_app(std::int32_t pid, const std::string& name);
  void post_event(system::NsEvent event, bool global);

  // Accessibility answers.
  system::AXError request(const ElementId& element);
  system::AXError read(const ElementId& element, const std::string& attribute, Value& out);
  // The answers of `read` by the kind of element: the application, the Dock's list and
  // its items, a window's buttons and the window.
  system::AXError read_application(const AppState& app, std::int32_t pid, const std::string& attribute, Value& out);
  system::AXError read_dock_list(const std::string& attribute, Value& out);
  system::AXError read_dock_item(const ElementNode& node, const std::string& attribute, Value& out);
  system::AXError read_button(const ElementNode& node, const std::string& attribute, Value& out);
  system::AXError read_window(const WindowState& window, const std::string& attribute, Value& out);
  system::AXError write(const ElementId& element, const std::string& attribute, const Value& value);
  system::AXError action(const ElementId& element, const std::string& name);
  std::optional<ElementNode> node(const ElementId& element) const;
  Value element_value(std::int32_t pid, std::uint64_t uid) const { return Value::element({pid, uid}); }

  // Window server answers. Each window's dictionary is kept until what it shows changes.
  struct InfoEntry {
    Frame frame;
    std::int64_t layer = 0;
    bool onscreen = false;
    std::string title;
    Value value;
  };
  mutable std::unordered_map<std::uint32_t, InfoEntry> info_cache;
  Value window_info(std::uint32_t option) const;
  Value managed_display_spaces() const;
  void post_cg_event(const system::CgEvent& event);
  void set_front(std::int32_t pid, std::uint32_t window);
};

}  // namespace tovra_macos::sim
