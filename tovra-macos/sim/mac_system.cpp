/*
 * Implements a simulated macOS system for tests. MacSystem's public methods change the state held
 * in Impl: displays, spaces, applications, windows, element ids, hot keys and the capture queue.
 * Impl answers accessibility and window-server questions from that same state. Most changes post
 * notifications onto the app's loop instead of calling observers directly, so callbacks run on a
 * later turn. Only one MacSystem may exist at a time, and current() returns it. Capture jobs run
 * on a separate thread fed by a mutex-guarded queue that tests can hold, release, discard or wait
 * on.
 */
#include "sim/mac_system.h"

#include <algorithm>
#include <cstring>

#include "sim/impl.h"

namespace tovra_macos::sim {

namespace {
// The live MacSystem, or null. The constructor sets it and the destructor clears it.
MacSystem* installed = nullptr;

// Key codes of the digit keys 1 ... 9, 0 on a US keyboard, for the default shortcuts.
constexpr std::uint16_t digit_key_codes[] = {18, 19, 20, 21, 23, 22, 26, 28, 25, 29};
// Only bits 16 to 20 of the flags take part in hot-key matching, so other flag bits in an event
// never block a match.
constexpr std::uint64_t modifier_mask = 0x1F0000;

template <class T>
void erase_value(std::vector<T>& v, const T& value) {
  // Removes every occurrence of value, and does nothing when it is absent.
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}
}  // namespace

// --- Impl ------------------------------------------------------------------------------

MacSystem::Impl::Impl(MacSystem& self, tovra_core::runtime::App& app, tovra_core::runtime::VirtualLoop& loop)
    : self(self), app(app), loop(loop), main_thread(std::this_thread::get_id()) {
  // Hot keys past the ten digit codes get no_key but stay enabled, so they can never match a key
  // press.
  for (std::uint32_t k = first_hot_key; k <= last_hot_key; ++k) {
    std::size_t i = k - first_hot_key;
    hot_keys[k] = i < std::size(digit_key_codes) ? HotKey{digit_key_codes[i], std::uint32_t(control_flag), true}
                                                  : HotKey{no_key, 0, true};
  }
  // The program itself and the Dock are running from the start.
  AppState own;
  // The own app and the Dock are put in directly instead of through add_app, so no launch
  // notification is posted and next_pid is not consumed.
  own.pid = own_pid;
  own.desc = AppSpec{"Tovra", "com.tovra.Tovra", "/Applications/Tovra.app", 0, false, true};
  apps[own_pid] = own;
  AppState dock;
  dock.pid = dock_pid;
  dock.desc = AppSpec{"Dock", "com.apple.dock", "/System/Library/CoreServices/Dock.app", 2, false, true};
  apps[dock_pid] = dock;
  launch_order = {own_pid, dock_pid};
  // uid 1 of the Dock process is its list element. read_application hands it out as the Dock's
  // only child.
  nodes[{dock_pid, 1}] = ElementNode{ElementNode::Kind::DockList, 0, 0};
  // The thread starts last so that capture_loop only ever sees fully built members.
  capture_thread = std::thread([this] { capture_loop(); });
}

MacSystem::Impl::~Impl() {
  {
    std::lock_guard lock(capture_mutex);
    // The stop flag is set under the lock so that the wait predicate in capture_loop cannot miss
    // it. Jobs still queued when it is seen are never run.
    capture_stop = true;
  }
  capture_wake.notify_all();
  // join waits for any job that is already running to finish before the members it may use are
  // destroyed.
  capture_thread.join();
}

AppState* MacSystem::Impl::app_of(std::int32_t pid) {
  auto it = apps.find(pid);
  // quit_app only marks an app as terminated, so the app stays in the map and must be filtered out
  // here.
  return it == apps.end() || it->second.terminated ? nullptr : &it->second;
}

WindowState* MacSystem::Impl::window_of(std::uint32_t id) {
  auto it = windows.find(id);
  return it == windows.end() ? nullptr : &it->second;
}

const DisplayState* MacSystem::Impl::main() const {
  auto it = displays.find(main_display);
  return it == displays.end() ? nullptr : &it->second;
}

double MacSystem::Impl::main_height() const {
  auto m = main();
  // With no main display the height is 0.
  return m ? m->bounds.height : 0;
}

std::uint32_t MacSystem::Impl::display_at(Point p) const {
  for (std::uint32_t id : display_order) {
    const auto& b = displays.at(id).bounds;
    // Bounds are half open, so with displays at 0..1440 and 1440..2880 the point x = 1440 belongs
    // to the second display. A point outside every display falls back to the main display.
    if (p.x >= b.x && p.x < b.x + b.width && p.y >= b.y && p.y < b.y + b.height) return id;
  }
  return main_display;
}

bool MacSystem::Impl::showing(const WindowState& w) const {
  for (auto s : w.spaces) {
    auto it = spaces.find(s);
    // A window on several spaces is showing as soon as any one of them is its display's current
    // space.
    if (it != spaces.end() && displays.at(it->second.display).current == s) return true;
  }
  return false;
}

bool MacSystem::Impl::on_screen(const WindowState& w) const {
  auto it = apps.find(w.pid);
  bool hidden = it != apps.end() && it->second.hidden;
  // Being on screen also requires the window not to be minimized and its owner not to be hidden.
  return showing(w) && !w.minimized && !hidden;
}

std::vector<std::uint64_t> MacSystem::Impl::user_desktops() const {
  std::vector<std::uint64_t> out;
  // Non-fullscreen spaces in display order, then space order. post_cg_event maps the first hot key
  // to index 0 of this list.
  for (auto d : display_order)
    for (auto s : displays.at(d).spaces)
      if (!spaces.at(s).fullscreen) out.push_back(s);
  return out;
}

std::vector<DockItem> MacSystem::Impl::dock_items() const {
  std::vector<DockItem> items;
  for (auto pid : launch_order) {
    const auto& a = apps.at(pid);
    // Only running apps with policy 0 and a path are listed, and the own app is never listed.
    if (a.terminated || a.desc.activation_policy != 0 || !a.desc.path || pid == own_pid) continue;
    items.push_back(DockItem{*a.desc.path + "/", true, a.badge});
  }
  // Items added by add_dock_item always come after the running apps.
  items.insert(items.end(), extra_dock_items.begin(), extra_dock_items.end());
  return items;
}

void MacSystem::Impl::raise(std::uint32_t id) {
  auto w = window_of(id);
  if (!w) return;
  erase_value(z_order, id);
  // z order changes even when the owner is no longer running, because the app check comes after
  // it.
  z_order.insert(z_order.begin(), id);
  auto a = app_of(w->pid);
  if (!a) return;
  bool changed = a->windows.empty() || a->windows.front() != id;
  erase_value(a->windows, id);
  a->windows.insert(a->windows.begin(), id);
  // Focus and main-window notifications go out only when the window was not already at the front
  // of its app.
  if (changed) {
    post_app(w->pid, "AXFocusedWindowChanged");
    post_app(w->pid, "AXMainWindowChanged");
  }
}

void MacSystem::Impl::show_space(std::uint64_t space) {
  auto it = spaces.find(space);
  if (it == spaces.end()) return;
  auto& d = displays.at(it->second.display);
  // Returning when the space is already current avoids posting a duplicate space-change
  // notification.
  if (d.current == space) return;
  d.current = space;
  post_workspace("NSWorkspaceActiveSpaceDidChangeNotification");
}

void MacSystem::Impl::destroy(std::uint32_t id) {
  auto w = window_of(id);
  if (!w) return;
  // A copy is taken because windows.erase below invalidates w.
  WindowState gone = *w;
  if (gone.fullscreen && !gone.spaces.empty()) {
    auto fs = gone.spaces.front();
    // The earlier space is shown before the fullscreen space is removed. Otherwise remove_space
    // would switch the display to its first space instead.
    if (gone.space_before_fullscreen) show_space(gone.space_before_fullscreen);
    self.remove_space(fs);
  }
  // Each window owns three consecutive uids: the window, its minimize button and its close button.
  for (std::uint64_t k = 0; k < 3; ++k) nodes.erase({gone.pid, gone.uid + k});
  windows.erase(id);
  info_cache.erase(id);
  erase_value(z_order, id);
  if (auto a = app_of(gone.pid)) {
    // A focus change is posted only if the destroyed window was its app's front window.
    bool was_front = !a->windows.empty() && a->windows.front() == id;
    erase_value(a->windows, id);
    if (was_front) post_app(gone.pid, "AXFocusedWindowChanged");
  }
  ElementId e{gone.pid, gone.uid};
  // The window's own element is both the registration and the sender, so only observers registered
  // on that window receive it.
  post_ax(gone.pid, e, e, "AXUIElementDestroyed");
}

// --- Notifications ---------------------------------------------------------------------

void MacSystem::Impl::post_centre(system::Centre centre, const std::string& name) {
  std::vector<std::shared_ptr<system::NotificationTokenBody>> targets;
  // Targets are fixed when the notification is posted. A token removed in the meantime is skipped
  // through its removed flag when the job runs.
  for (auto& weak : tokens)
    if (auto t = weak.lock())
      if (t->centre == centre && t->name == name) targets.push_back(t);
  if (targets.empty()) return;
  app.post([targets] {
    for (auto& t : targets)
      if (!t->removed && t->block) t->block();
  });
}

void MacSystem::Impl::post_workspace(const std::string& name) { post_centre(system::Centre::Workspace, name); }

void MacSystem::Impl::post_ax(std::int32_t pid, ElementId registered_on, ElementId element, const std::string& name) {
  // Weak pointers are stored in the job, so an observer released before the loop gets to the job
  // is skipped instead of kept alive.
  std::vector<std::weak_ptr<system::AxObserverBody>> targets;
  for (auto& weak : observers)
    if (auto o = weak.lock())
      if (o->pid == pid) targets.push_back(weak);
  if (targets.empty()) return;
  app.post([targets, registered_on, element, name] {
    for (auto& weak : targets) {
      auto o = weak.lock();
      if (!o || !o->on_run_loop) continue;
      // refcon_of gives the registration for this element and name, and only observers with such a
      // registration are called.
      if (auto refcon = o->refcon_of(registered_on, name)) o->callback(o, Value::element(element), name, *refcon);
    }
  });
}

void MacSystem::Impl::post_window(const WindowState& w, const std::string& name) {
  ElementId e{w.pid, w.uid};
  post_ax(w.pid, e, e, name);
}

void MacSystem::Impl::post_app(std::int32_t pid, const std::string& name) {
  ElementId e{pid, system::application_uid};
  post_ax(pid, e, e, name);
}

void MacSystem::Impl::post_event(system::NsEvent event, bool global) {
  std::vector<std::shared_ptr<system::MonitorBody>> targets;
  for (auto& weak : monitors)
    if (auto m = weak.lock())
      if (m->global == global && !m->removed && (m->mask & (std::uint64_t{1} << event.type))) targets.push_back(m);
  if (targets.empty()) return;
  // alive expires when Impl is destroyed, so a job still queued after that returns without
  // touching this.
  app.post([this, alive = std::weak_ptr<bool>(alive), targets, event] {
    if (alive.expired()) return;
    for (auto& m : targets) {
      if (m->removed) continue;
      if (m->global) {
        m->global_handler(event);
      } else if (auto passed = m->local_handler(event)) {
        // When a local handler returns an event, that event is passed on and recorded for
        // passed_local_events.
        passed_local.push_back(*passed);
      }
    }
  });
}

// --- Window server -----------------------------------------------------------------------

void MacSystem::Impl::set_front(std::int32_t pid, std::uint32_t window) {
  if (!app_of(pid)) return;
  auto w = window_of(window);
  // A window sitting on another space brings its first space forward before its app is activated.
  if (w && w->pid == pid && !showing(*w) && !w->spaces.empty()) show_space(w->spaces.front());
  self.activate_app(pid);
  // Activation happens even when the window belongs to another pid; only the raise is skipped.
  if (w && w->pid == pid) raise(window);
}

void MacSystem::Impl::post_cg_event(const system::CgEvent& e) {
  using Kind = system::CgEvent::Kind;
  if (e.kind == Kind::Keyboard) {
    // Key releases are ignored.
    if (!e.key_down) return;
    for (const auto& [k, key] : hot_keys) {
      if (key.key_code == no_key || !key.enabled || key.key_code != e.key_code) continue;
      if ((key.modifiers & modifier_mask) != (e.flags & modifier_mask)) continue;
      auto desktops = user_desktops();
      std::size_t index = k - first_hot_key;
      // A hot key for a desktop that does not exist ends the search without trying other keys.
      // With two desktops, the third hot key gives index 2, which is not below 2, and it returns.
      if (index >= desktops.size()) return;
      auto target = desktops[index];
      if (drag) {
        if (auto w = window_of(drag->window)) {
          // A window being dragged during the switch moves to the target space alone.
          w->spaces = {target};
        }
      }
      show_space(target);
      return;
    }
    return;
  }
  // Every mouse event updates the pointer, even one that hits nothing.
  pointer = e.location;
  switch (e.type) {
    case 1: {  // left mouse down: a press on a title bar starts a drag
      // z_order runs front to back, so the first on-screen window under the point wins, and the
      // loop stops there.
      for (auto id : z_order) {
        const auto& w = windows.at(id);
        if (!on_screen(w)) continue;
        const auto& f = w.frame;
        if (e.location.x < f.x || e.location.x >= f.x + f.width || e.location.y < f.y ||
            e.location.y >= f.y + f.height)
          continue;
        // Only a press within title_bar_height below the frame's y starts a drag; the window is
        // brought forward either way.
        if (e.location.y < f.y + title_bar_height) drag = Drag{id, e.location};
        set_front(w.pid, id);
        break;
      }
      break;
    }
    case 6:  // left mouse dragged
      if (drag) {
        if (auto w = window_of(drag->window)) {
          // The window moves by the pointer's delta since the last event. With frame x 100, last
          // 150 and now 160, x becomes 110.
          self.move_window(drag->window, Point{w->frame.x + e.location.x - drag->last.x,
                                               w->frame.y + e.location.y - drag->last.y});
        }
        drag->last = e.location;
      }
      post_event(system::NsEvent{6, modifier_flags}, true);
      break;
    case 2:  // left mouse up
      drag.reset();
      break;
    // Type 5 is what move_pointer posts for a move without dragging.
    case 5:
      post_event(system::NsEvent{5, modifier_flags}, true);
      break;
    default:
      break;
  }
}

Value MacSystem::Impl::window_info(std::uint32_t option) const {
  // Bit 1 of option limits the list to on-screen windows.
  constexpr std::uint32_t on_screen_only = 1;
  system::Array list;
  list.reserve(own_windows.size() + z_order.size());
  auto make = [](std::uint32_t number, std::int32_t pid, std::int64_t layer, const Frame& f, bool onscreen,
                 const std::string& name, const std::string& owner) {
    system::Dictionary d;
    d.reserve(7);
    d.emplace_back("kCGWindowNumber", Value::integer(number));
    d.emplace_back("kCGWindowOwnerPID", Value::integer(pid));
    d.emplace_back("kCGWindowLayer", Value::integer(layer));
    d.emplace_back("kCGWindowBounds", Value::dictionary({{"X", Value::real(f.x)},
                                                         {"Y", Value::real(f.y)},
                                                         {"Width", Value::real(f.width)},
                                                         {"Height", Value::real(f.height)}}));
    d.emplace_back("kCGWindowName", Value::string(name));
    d.emplace_back("kCGWindowOwnerName", Value::string(owner));
    if (onscreen) d.emplace_back("kCGWindowIsOnscreen", Value::boolean(true));
    return Value::dictionary(std::move(d));
  };
  // Own windows come first, whatever the z order, and closed ones are never listed.
  for (const auto& [id, w] : own_windows) {
    if (w.closed || ((option & on_screen_only) && !w.visible)) continue;
    list.push_back(make(w.number, own_pid, w.level, w.frame, w.visible, "", "Tovra"));
  }
  for (auto id : z_order) {
    const auto& w = windows.at(id);
    bool onscreen = on_screen(w);
    if ((option & on_screen_only) && !onscreen) continue;
    // info_cache is mutable, so a const query can fill it. An entry is rebuilt only when it is new
    // or one of the compared fields differs, so unchanged windows return the same Value.
    auto& cached = info_cache[id];
    if (cached.value.is_null() || !(cached.frame == w.frame) || cached.layer != w.level ||
        cached.onscreen != onscreen || cached.title != w.title) {
      cached = InfoEntry{w.frame, w.level, onscreen, w.title,
                         make(id, w.pid, w.level, w.frame, onscreen, w.title, apps.at(w.pid).desc.name)};
    }
    list.push_back(cached.value);
  }
  return Value::array(std::move(list));
}

Value MacSystem::Impl::managed_display_spaces() const {
  system::Array list;
  for (auto d : display_order) {
    const auto& display = displays.at(d);
    system::Array entries;
    for (auto s : display.spaces) {
      const auto& space = spaces.at(s);
      system::Dictionary entry;
      entry.reserve(3);
      entry.emplace_back("ManagedSpaceID", Value::integer(std::int64_t(space.id)));
      entry.emplace_back("type", Value::integer(space.fullscreen ? 4 : 0));
      // Spaces passed to drop_space_id keep ManagedSpaceID but lose the id64 key.
      if (!spaces_without_id.count(s)) entry.emplace_back("id64", Value::integer(std::int64_t(space.id)));
      entries.push_back(Value::dictionary(std::move(entry)));
    }
    system::Dictionary current;
    current.emplace_back("id64", Value::integer(std::int64_t(display.current)));
    system::Dictionary record;
    record.reserve(3);
    record.emplace_back("Current Space", Value::dictionary(std::move(current)));
    record.emplace_back("Spaces", Value::array(std::move(entries)));
    // Displays passed to drop_display_identifier have no identifier key at all.
    if (!displays_without_identifier.count(d))
      record.emplace_back("Display Identifier", Value::string(system::cf_uuid_create_string(display.uuid)));
    list.push_back(Value::dictionary(std::move(record)));
  }
  return Value::array(std::move(list));
}

// --- Accessibility -------------------------------------------------------------------------

std::optional<ElementNode> MacSystem::Impl::node(const ElementId& e) const {
  auto it = nodes.find({e.pid, e.uid});
  if (it == nodes.end()) return std::nullopt;
  return it->second;
}

system::AXError MacSystem::Impl::request(const ElementId& e) {
  // The system-wide element always succeeds, with no app check and no time spent.
  if (e.uid == system::system_wide_uid) return system::ax_success;
  auto a = app_of(e.pid);
  if (!a) return system::ax_error_invalid_ui_element;
  if (a->unresponsive) {
    auto it = timeouts.find({e.pid, e.uid});
    float seconds = it != timeouts.end() ? it->second : global_timeout;
    // The timeout is a float; whole microseconds keep virtual time exact.
    loop.spend(std::chrono::round<std::chrono::microseconds>(std::chrono::duration<double>(seconds)));
    return system::ax_error_cannot_complete;
  }
  // Responsive apps spend their configured cost on every request.
  if (a->cost.count() > 0) loop.spend(a->cost);
  return system::ax_success;
}

system::AXError MacSystem::Impl::read(const ElementId& e, const std::string& attr, Value& out) {
  // out is cleared first, so every failing path leaves a null value.
  out = Value();
  auto a = app_of(e.pid);
  if (!a) return system::ax_error_invalid_ui_element;
  // The application element is recognised by its uid alone and needs no node entry.
  if (e.uid == system::application_uid) return read_application(*a, e.pid, attr, out);
  auto n = node(e);
  if (!n) return system::ax_error_invalid_ui_element;
  switch (n->kind) {
    case ElementNode::Kind::DockList:
      return read_dock_list(attr, out);
    case ElementNode::Kind::DockItem:
      return read_dock_item(*n, attr, out);
    case ElementNode::Kind::MinimizeButton:
    case ElementNode::Kind::CloseButton:
      return read_button(*n, attr, out);
    case ElementNode::Kind::Window:
      // destroy erases a window's nodes together with the window, so a Window node always names a
      // live window here.
      return read_window(windows.at(n->window), attr, out);
  }
  return system::ax_error_attribute_unsupported;
}

system::AXError MacSystem::Impl::read_application(const AppState& a, std::int32_t pid, const std::string& attr,
                                                  Value& out) {
  auto listed = [&] {
    system::Array list;
    for (auto id : a.windows)
      if (showing(windows.at(id))) list.push_back(element_value(pid, windows.at(id).uid));
    return Value::array(std::move(list));
  };
  if (attr == "AXRole") out = Value::string("AXApplication");
  else if (attr == "AXTitle") out = Value::string(a.desc.name);
  else if (attr == "AXWindows") out = listed();
  else if (attr == "AXChildren") out = pid == dock_pid ? Value::array({element_value(dock_pid, 1)}) : listed();
  else if (attr == "AXFocusedWindow") {
    // The focused window is the frontmost window that is showing and not minimized. With none, the
    // answer is no_value.
    for (auto id : a.windows) {
      const auto& w = windows.at(id);
      if (showing(w) && !w.minimized) {
        out = element_value(pid, w.uid);
        return system::ax_success;
      }
    }
    return system::ax_error_no_value;
  } else return system::ax_error_attribute_unsupported;
  return system::ax_success;
}

system::AXError MacSystem::Impl::read_dock_list(const std::string& attr, Value& out) {
  if (attr == "AXRole") out = Value::string("AXList");
  else if (attr == "AXChildren") {
    system::Array items;
    // Each read of the children refreshes the snapshot and reuses uids 1000 + index. An older item
    // element then points at whatever now sits at its index, or fails in read_dock_item once the
    // list is shorter.
    dock_snapshot = dock_items();
    const auto& all = dock_snapshot;
    for (std::size_t i = 0; i < all.size(); ++i) {
      nodes[{dock_pid, 1000 + i}] = ElementNode{ElementNode::Kind::DockItem, 0, i};
      items.push_back(element_value(dock_pid, 1000 + i));
    }
    out = Value::array(std::move(items));
  } else return system::ax_error_attribute_unsupported;
  return system::ax_success;
}

system::AXError MacSystem::Impl::read_dock_item(const ElementNode& n, const std::string& attr, Value& out) {
  if (n.item >= dock_snapshot.size()) return system::ax_error_invalid_ui_element;
  const auto& item = dock_snapshot[n.item];
  if (attr == "AXRole") out = Value::string("AXDockItem");
  else if (attr == "AXSubrole") out = Value::string("AXApplicationDockItem");
  else if (attr == "AXURL") out = Value::url("file://" + item.url_path);
  else if (attr == "AXIsApplicationRunning") out = Value::boolean(item.running);
  else if (attr == "AXStatusLabel") {
    if (!item.label) return system::ax_error_no_value;
    out = Value::string(*item.label);
  } else return system::ax_error_attribute_unsupported;
  return system::ax_success;
}

system::AXError MacSystem::Impl::read_button(const ElementNode& n, const std::string& attr, Value& out) {
  const auto& w = windows.at(n.window);
  bool minimize = n.kind == ElementNode::Kind::MinimizeButton;
  if (attr == "AXRole") out = Value::string("AXButton");
  else if (attr == "AXSubrole") out = Value::string(minimize ? "AXMinimizeButton" : "AXCloseButton");
  else if (attr == "AXPosition") out = Value::point(w.frame.x + (minimize ? 27 : 7), w.frame.y + 6);
  else if (attr == "AXSize") out = Value::size(14, 16);
  else return system::ax_error_attribute_unsupported;
  return system::ax_success;
}

system::AXError MacSystem::Impl::read_window(const WindowState& w, const std::string& attr, Value& out) {
  if (attr == "AXRole") out = Value::string(w.role);
  else if (attr == "AXSubrole") {
    // A missing subrole is reported as unsupported, not as no_value.
    if (!w.subrole) return system::ax_error_attribute_unsupported;
    out = Value::string(*w.subrole);
  } else if (attr == "AXTitle") out = Value::string(w.title);
  else if (attr == "AXPosition") out = Value::point(w.frame.x, w.frame.y);
  else if (attr == "AXSize") out = Value::size(w.frame.width, w.frame.height);
  else if (attr == "AXMinimized") out = Value::boolean(w.minimized);
  else if (attr == "AXFullScreen") out = Value::boolean(w.fullscreen);
  else if (attr == "AXMinimizeButton" || attr == "AXCloseButton") {
    if (!w.has_buttons) return system::ax_error_no_value;
    // The button uids follow the layout set up in add_window: uid + 1 for minimize and uid + 2 for
    // close.
    out = element_value(w.pid, w.uid + (attr == "AXMinimizeButton" ? 1 : 2));
  } else return system::ax_error_attribute_unsupported;
  return system::ax_success;
}

system::AXError MacSystem::Impl::write(const ElementId& e, const std::string& attr, const Value& value) {
  auto n = node(e);
  // Only window elements accept writes. Other elements are refused before anything is logged.
  if (!n || n->kind != ElementNode::Kind::Window) return system::ax_error_attribute_unsupported;
  // Writes to a window are logged before the value is checked, so failing writes still show up in
  // ax_calls.
  ax_calls.push_back(AxCall{e, attr, value});
  auto id = n->window;
  if (attr == "AXPosition") {
    if (auto p = value.as_point()) {
      self.move_window(id, Point{p->a, p->b});
      return system::ax_success;
    }
  } else if (attr == "AXSize") {
    if (auto s = value.as_size()) {
      self.resize_window(id, s->a, s->b);
      return system::ax_success;
    }
  } else if (attr == "AXMinimized") {
    if (auto b = value.as_boolean()) {
      self.set_minimized(id, *b);
      return system::ax_success;
    }
  } else if (attr == "AXFullScreen") {
    if (auto b = value.as_boolean()) {
      self.set_fullscreen(id, *b);
      return system::ax_success;
    }
  }
  // An unknown attribute or a value of the wrong type both end here.
  return system::ax_error_illegal_argument;
}

system::AXError MacSystem::Impl::action(const ElementId& e, const std::string& name) {
  auto n = node(e);
  if (!n) return system::ax_error_invalid_ui_element;
  // Any action on a known element is logged, supported or not.
  ax_calls.push_back(AxCall{e, name, Value()});
  if (name == "AXRaise" && n->kind == ElementNode::Kind::Window) {
    raise(n->window);
    return system::ax_success;
  }
  if (name == "AXPress" && n->kind == ElementNode::Kind::CloseButton) {
    destroy(n->window);
    return system::ax_success;
  }
  if (name == "AXPress" && n->kind == ElementNode::Kind::MinimizeButton) {
    self.set_minimized(n->window, true);
    return system::ax_success;
  }
  return system::ax_error_action_unsupported;
}

// --- Capture queue ---------------------------------------------------------------------------

void MacSystem::Impl::capture_loop() {
  std::unique_lock lock(capture_mutex);
  for (;;) {
    capture_wake.wait(lock, [&] { return capture_stop || !capture_queue.empty(); });
    if (capture_stop) return;
    auto job = std::move(capture_queue.front());
    capture_queue.pop_front();
    capture_busy = true;
    // The lock is released while the job runs, so enqueueing and the test-side calls are not
    // blocked by it.
    lock.unlock();
    job.run();
    // The job is emptied before relocking so that its captured state is destroyed outside the
    // lock.
    job = CaptureJob{};
    lock.lock();
    capture_busy = false;
    // Waiters in finish_capture_work are woken only when nothing is left queued.
    if (capture_queue.empty()) capture_idle.notify_all();
  }
}

void MacSystem::Impl::enqueue_capture(CaptureJob job) {
  {
    std::lock_guard lock(capture_mutex);
    // While held, jobs wait in capture_held until release_capture_answers or
    // discard_capture_answers.
    if (capture_hold) {
      capture_held.push_back(std::move(job));
      return;
    }
    capture_queue.push_back(std::move(job));
  }
  // Notification happens after the lock is released, so the woken thread need not block on it
  // straight away.
  capture_wake.notify_all();
}

// --- MacSystem ----------------------------------------------------------------------------

MacSystem::MacSystem(tovra_core::runtime::App& app, tovra_core::runtime::VirtualLoop& loop)
    : impl_(std::make_unique<Impl>(*this, app, loop)) {
  if (installed) tovra_core::runtime::App::fatal("a second simulated system was made while one exists");
  installed = this;
}

MacSystem::~MacSystem() {
  if (installed == this) installed = nullptr;
  // Impl's destructor stops and joins the capture thread.
  impl_.reset();
}

MacSystem* MacSystem::current() { return installed; }

std::uint32_t MacSystem::add_display(Frame bounds, double scale) {
  auto& s = *impl_;
  DisplayState d;
  d.id = s.next_display++;
  d.bounds = bounds;
  d.scale = scale;
  // A fixed, readable UUID per display: 0x37...0001, 0x37...0002 ...
  d.uuid.fill(0x37);
  d.uuid[15] = std::uint8_t(d.id);
  s.displays[d.id] = d;
  s.display_order.push_back(d.id);
  // The first display added becomes the main display.
  if (!impl_->main_display) impl_->main_display = d.id;
  auto space = add_space(d.id);
  // Each display starts with one ordinary space, which is made current.
  s.displays[d.id].current = space;
  s.post_centre(system::Centre::Default, "NSApplicationDidChangeScreenParametersNotification");
  return d.id;
}

void MacSystem::set_visible_frame(std::uint32_t display, Frame appkit_frame) {
  impl_->displays.at(display).visible_frame = appkit_frame;
  impl_->post_centre(system::Centre::Default, "NSApplicationDidChangeScreenParametersNotification");
}

void MacSystem::set_main_display(std::uint32_t display) {
  impl_->main_display = display;
  impl_->post_centre(system::Centre::Default, "NSApplicationDidChangeScreenParametersNotification");
}

// The order is taken as given and no notification is posted.
void MacSystem::set_display_order(std::vector<std::uint32_t> order) { impl_->display_order = std::move(order); }

void MacSystem::set_has_ns_screen(std::uint32_t display, bool has) { impl_->displays.at(display).has_ns_screen = has; }

void MacSystem::remove_display(std::uint32_t display) {
  auto& s = *impl_;
  // A copy is taken because the display entry is erased next.
  auto spaces = s.displays.at(display).spaces;
  s.displays.erase(display);
  erase_value(s.display_order, display);
  // The main display moves to the first remaining display, or to 0 when there is none.
  if (impl_->main_display == display) impl_->main_display = s.display_order.empty() ? 0 : s.display_order.front();
  for (auto sp : spaces) s.spaces.erase(sp);
  // fallback is the new main display's first space, or 0 when no display remains.
  auto fallback = impl_->main_display ? s.displays.at(impl_->main_display).spaces.front() : 0;
  for (auto& [id, w] : s.windows) {
    auto& ws = w.spaces;
    bool lost = false;
    for (auto sp : spaces)
      if (std::find(ws.begin(), ws.end(), sp) != ws.end()) lost = true;
    if (lost) {
      std::erase_if(ws, [&](std::uint64_t x) { return !s.spaces.count(x); });
      // A window that loses spaces keeps the ones that survive. If none survive, it moves to
      // fallback, provided there is one.
      if (ws.empty() && fallback) ws.push_back(fallback);
    }
  }
  s.post_centre(system::Centre::Default, "NSApplicationDidChangeScreenParametersNotification");
}

std::string MacSystem::display_identifier(std::uint32_t display) const {
  return system::cf_uuid_create_string(impl_->displays.at(display).uuid);
}

std::uint64_t MacSystem::add_space(std::uint32_t display, bool fullscreen) {
  auto& s = *impl_;
  // Space ids come from a counter and are never reused.
  auto id = s.next_space++;
  s.spaces[id] = SpaceState{id, display, fullscreen};
  s.displays.at(display).spaces.push_back(id);
  return id;
}

void MacSystem::set_current_space(std::uint64_t space) { impl_->show_space(space); }

void MacSystem::drop_space_id(std::uint64_t space) { impl_->spaces_without_id.insert(space); }

void MacSystem::drop_display_identifier(std::uint32_t display) { impl_->displays_without_identifier.insert(display); }

void MacSystem::remove_space(std::uint64_t space) {
  auto& s = *impl_;
  auto it = s.spaces.find(space);
  if (it == s.spaces.end()) return;
  auto& d = s.displays.at(it->second.display);
  s.spaces.erase(it);
  erase_value(d.spaces, space);
  // Removing a display's last space leaves windows and the display's current space untouched.
  if (d.spaces.empty()) return;
  auto first = d.spaces.front();
  for (auto& [id, w] : s.windows) {
    auto pos = std::find(w.spaces.begin(), w.spaces.end(), space);
    if (pos == w.spaces.end()) continue;
    w.spaces.erase(pos);
    // A window left on no space moves to the display's first remaining space.
    if (w.spaces.empty()) w.spaces.push_back(first);
  }
  if (d.current == space) {
    // current is cleared so it never names the removed space. show_space then moves the display to
    // its first space and posts the change.
    d.current = 0;
    s.show_space(first);
  }
}

std::uint64_t MacSystem::current_space(std::uint32_t display) const { return impl_->displays.at(display).current; }

std::vector<std::uint64_t> MacSystem::spaces_of(std::uint32_t display) const {
  return impl_->displays.at(display).spaces;
}

const SpaceState* MacSystem::space(std::uint64_t id) const {
  auto it = impl_->spaces.find(id);
  return it == impl_->spaces.end() ? nullptr : &it->second;
}

std::int32_t MacSystem::add_app(AppSpec desc) {
  auto& s = *impl_;
  AppState a;
  a.pid = s.next_pid++;
  // hidden is read before desc is moved into the state.
  a.hidden = desc.hidden;
  if (desc.has_icon) {
    // A small two-colour icon, distinct per application.
    auto icon = std::make_shared<system::Image>();
    icon->width = icon->height = 4;
    for (int i = 0; i < 16; ++i) {
      // A 4×4 icon whose pixel i is (low byte of pid, i × 16, 200, 255). For pid 101, pixel 3 is
      // (101, 48, 200, 255).
      icon->rgba.insert(icon->rgba.end(), {std::uint8_t(a.pid), std::uint8_t(i * 16), 200, 255});
    }
    a.icon = icon;
  }
  a.desc = std::move(desc);
  auto pid = a.pid;
  s.apps[pid] = std::move(a);
  s.launch_order.push_back(pid);
  s.post_workspace("NSWorkspaceDidLaunchApplicationNotification");
  return pid;
}

void MacSystem::quit_app(std::int32_t pid) {
  auto& s = *impl_;
  auto a = s.app_of(pid);
  if (!a) return;
  // A copy is taken because destroy edits a->windows while this loop runs.
  auto ids = a->windows;
  for (auto id : ids) s.destroy(id);
  // The app stays in the map, marked terminated. app_of ignores it from then on, and its pid is
  // never reused.
  a->terminated = true;
  if (s.active == pid) s.active.reset();
  erase_value(s.launch_order, pid);
  s.post_workspace("NSWorkspaceDidTerminateApplicationNotification");
}

void MacSystem::activate_app(std::int32_t pid) {
  auto& s = *impl_;
  auto a = s.app_of(pid);
  if (!a) return;
  // Activating a hidden app first unhides it, posting the shown notifications.
  if (a->hidden) hide_app(pid, false);
  if (s.active == pid) return;
  // The previous app's deactivation is posted before the new activation.
  if (s.active) s.post_app(*s.active, "AXApplicationDeactivated");
  s.active = pid;
  s.post_app(pid, "AXApplicationActivated");
  s.post_workspace("NSWorkspaceDidActivateApplicationNotification");
}

void MacSystem::hide_app(std::int32_t pid, bool hidden) {
  auto& s = *impl_;
  auto a = s.app_of(pid);
  if (!a || a->hidden == hidden) return;
  a->hidden = hidden;
  s.post_app(pid, hidden ? "AXApplicationHidden" : "AXApplicationShown");
  s.post_workspace(hidden ? "NSWorkspaceDidHideApplicationNotification" : "NSWorkspaceDidUnhideApplicationNotification");
}

// An unknown pid makes at throw std::out_of_range.
void MacSystem::set_slow(std::int32_t pid, bool unresponsive) { impl_->apps.at(pid).unresponsive = unresponsive; }
void MacSystem::set_request_cost(std::int32_t pid, Duration cost) { impl_->apps.at(pid).cost = cost; }
void MacSystem::set_badge(std::int32_t pid, std::optional<std::string> label) { impl_->apps.at(pid).badge = std::move(label); }

void MacSystem::add_dock_item(std::string url_path, bool running, std::optional<std::string> label) {
  impl_->extra_dock_items.push_back(DockItem{std::move(url_path), running, std::move(label)});
}

void MacSystem::quit_dock() { quit_app(dock_pid); }

std::optional<std::int32_t> MacSystem::active_app() const { return impl_->active; }
bool MacSystem::is_hidden(std::int32_t pid) const { return impl_->apps.at(pid).hidden; }
bool MacSystem::is_running(std::int32_t pid) const { return impl_->app_of(pid) != nullptr; }

std::uint32_t MacSystem::add_window(WindowSpec desc) {
  auto& s = *impl_;
  auto a = s.app_of(desc.pid);
  if (!a) tovra_core::runtime::App::fatal("a simulated window was added to an application that is not running");
  WindowState w;
  w.id = s.next_window++;
  w.pid = desc.pid;
  // Each window reserves three uids, so an app's uids go 1, 4, 7 and so on.
  w.uid = a->next_uid;
  a->next_uid += 3;
  w.title = std::move(desc.title);
  w.frame = desc.frame;
  w.role = std::move(desc.role);
  w.subrole = std::move(desc.subrole);
  w.level = desc.level;
  w.level_readable = desc.level_readable;
  w.spaces = std::move(desc.spaces);
  if (w.spaces.empty() && impl_->main_display) {
    // A window without spaces goes to the current space of the display under its centre. A frame
    // at 1500, 100, size 400×300 has its centre at (1700, 250).
    auto d = s.display_at(Point{w.frame.x + w.frame.width / 2, w.frame.y + w.frame.height / 2});
    w.spaces.push_back(s.displays.at(d).current);
  }
  w.minimized = desc.minimized;
  w.has_buttons = desc.has_buttons;
  s.nodes[{w.pid, w.uid}] = ElementNode{ElementNode::Kind::Window, w.id, 0};
  s.nodes[{w.pid, w.uid + 1}] = ElementNode{ElementNode::Kind::MinimizeButton, w.id, 0};
  s.nodes[{w.pid, w.uid + 2}] = ElementNode{ElementNode::Kind::CloseButton, w.id, 0};
  // A new window goes to the front of both its app's list and the z order.
  a->windows.insert(a->windows.begin(), w.id);
  impl_->z_order.insert(impl_->z_order.begin(), w.id);
  auto id = w.id;
  ElementId app_element{w.pid, system::application_uid};
  // AXWindowCreated reaches observers registered on the application element, with the new window
  // as the sender.
  s.post_ax(w.pid, app_element, ElementId{w.pid, w.uid}, "AXWindowCreated");
  s.post_app(w.pid, "AXFocusedWindowChanged");
  // w is moved into the map last because the posts above still read it.
  s.windows[id] = std::move(w);
  return id;
}

void MacSystem::move_window(std::uint32_t id, Point origin) {
  auto w = impl_->window_of(id);
  if (!w) return;
  w->frame.x = origin.x;
  w->frame.y = origin.y;
  impl_->post_window(*w, "AXWindowMoved");
}

void MacSystem::resize_window(std::uint32_t id, double width, double height) {
  auto w = impl_->window_of(id);
  if (!w) return;
  w->frame.width = width;
  w->frame.height = height;
  impl_->post_window(*w, "AXWindowResized");
}

void MacSystem::set_title(std::uint32_t id, std::string title) {
  auto w = impl_->window_of(id);
  if (!w) return;
  w->title = std::move(title);
  impl_->post_window(*w, "AXTitleChanged");
}

void MacSystem::set_minimized(std::uint32_t id, bool minimized) {
  auto w = impl_->window_of(id);
  // Setting the same value does nothing and posts nothing.
  if (!w || w->minimized == minimized) return;
  w->minimized = minimized;
  impl_->post_window(*w, minimized ? "AXWindowMiniaturized" : "AXWindowDeminiaturized");
}

void MacSystem::set_fullscreen(std::uint32_t id, bool fullscreen) {
  auto& s = *impl_;
  auto w = s.window_of(id);
  if (!w || w->fullscreen == fullscreen) return;
  if (fullscreen) {
    std::uint32_t display = impl_->main_display;
    // The fullscreen space goes on the display of the window's first space if that space exists,
    // and on the main display otherwise.
    if (!w->spaces.empty() && s.spaces.count(w->spaces.front())) display = s.spaces.at(w->spaces.front()).display;
    auto fs = add_space(display, true);
    w = s.window_of(id);
    // The display's current space is remembered so that leaving fullscreen can go back to it.
    w->space_before_fullscreen = s.displays.at(display).current;
    w->spaces = {fs};
    w->fullscreen = true;
    // The window fills its display's bounds.
    w->frame = s.displays.at(display).bounds;
    s.post_window(*w, "AXWindowMoved");
    s.post_window(*w, "AXWindowResized");
    s.show_space(fs);
  } else {
    auto fs = w->spaces.empty() ? 0 : w->spaces.front();
    auto before = w->space_before_fullscreen;
    w->fullscreen = false;
    // The window goes back only if the remembered space still exists. Otherwise it stays on the
    // fullscreen space, and remove_space moves it to that display's first space.
    if (before && s.spaces.count(before)) {
      w->spaces = {before};
      s.show_space(before);
    }
    if (fs) remove_space(fs);
    // The window is looked up again after remove_space, which edits window space lists.
    s.post_window(*s.window_of(id), "AXWindowResized");
  }
}

void MacSystem::set_level(std::uint32_t id, std::int32_t level) {
  // Level and space changes post no notifications.
  if (auto w = impl_->window_of(id)) w->level = level;
}

void MacSystem::set_window_spaces(std::uint32_t id, std::vector<std::uint64_t> spaces) {
  if (auto w = impl_->window_of(id)) w->spaces = std::move(spaces);
}

void MacSystem::focus_window(std::uint32_t id) { impl_->raise(id); }
void MacSystem::close_window(std::uint32_t id) { impl_->destroy(id); }

const WindowState* MacSystem::window(std::uint32_t id) const {
  auto it = impl_->windows.find(id);
  return it == impl_->windows.end() ? nullptr : &it->second;
}

std::optional<std::uint32_t> MacSystem::focused_window(std::int32_t pid) const {
  auto it = impl_->apps.find(pid);
  if (it == impl_->apps.end() || it->second.windows.empty()) return std::nullopt;
  // The front of the app's list, whether or not that window is minimized or showing.
  return it->second.windows.front();
}

void MacSystem::move_pointer(Point location, bool dragging) {
  impl_->pointer = location;
  // Types 6 and 5 match the dragged and plain moves that post_cg_event uses.
  impl_->post_event(system::NsEvent{dragging ? 6u : 5u, impl_->modifier_flags}, true);
}

void MacSystem::set_modifiers(std::uint64_t flags) {
  impl_->modifier_flags = flags;
  impl_->post_event(system::NsEvent{12, flags}, true);
}

void MacSystem::own_event(system::NsEvent event) { impl_->post_event(event, false); }

std::size_t MacSystem::live_monitors() const {
  std::size_t n = 0;
  for (auto& weak : impl_->monitors)
    if (auto m = weak.lock(); m && !m->removed) ++n;
  return n;
}

void MacSystem::set_hot_key(std::uint32_t hot_key, std::optional<HotKey> key) {
  // Clearing a hot key stores a no_key entry, which keeps the key present but unmatched.
  impl_->hot_keys[hot_key] = key ? *key : HotKey{no_key, 0, true};
}

std::optional<HotKey> MacSystem::hot_key(std::uint32_t hot_key) const {
  auto it = impl_->hot_keys.find(hot_key);
  if (it == impl_->hot_keys.end()) return std::nullopt;
  return it->second;
}

std::optional<std::uint32_t> MacSystem::dragged_window() const {
  if (!impl_->drag) return std::nullopt;
  return impl_->drag->window;
}

std::size_t MacSystem::live_observers() const {
  std::size_t n = 0;
  for (auto& weak : impl_->observers)
    if (auto o = weak.lock(); o && o->on_run_loop) ++n;
  return n;
}

std::size_t MacSystem::registrations_on(ElementId element) const {
  std::size_t n = 0;
  for (auto& weak : impl_->observers)
    if (auto o = weak.lock(); o && o->on_run_loop)
      if (auto on = o->registrations.find(element); on != o->registrations.end()) n += on->second.size();
  return n;
}

ElementId MacSystem::window_element(std::uint32_t id) const {
  const auto& w = impl_->windows.at(id);
  return ElementId{w.pid, w.uid};
}

float MacSystem::messaging_timeout(ElementId element) const {
  auto it = impl_->timeouts.find({element.pid, element.uid});
  return it != impl_->timeouts.end() ? it->second : impl_->global_timeout;
}

void MacSystem::refuse_observers(std::int32_t pid, bool refuse) {
  if (refuse) impl_->observer_refusals.insert(pid);
  else impl_->observer_refusals.erase(pid);
}

void MacSystem::set_capturable(std::uint32_t id, bool capturable) {
  if (capturable) impl_->not_capturable.erase(id);
  else impl_->not_capturable.insert(id);
}

void MacSystem::add_capture_duplicate(std::uint32_t id) { impl_->capture_duplicates.push_back(id); }

void MacSystem::hold_capture_answers(bool hold) {
  std::lock_guard lock(impl_->capture_mutex);
  impl_->capture_hold = hold;
}

void MacSystem::release_capture_answers() {
  auto& s = *impl_;
  {
    std::lock_guard lock(s.capture_mutex);
    // Held jobs join the queue in the order they were held.
    for (auto& job : s.capture_held) s.capture_queue.push_back(std::move(job));
    s.capture_held.clear();
  }
  s.capture_wake.notify_all();
}

void MacSystem::discard_capture_answers() {
  std::vector<CaptureJob> dropped;
  {
    std::lock_guard lock(impl_->capture_mutex);
    // Held jobs are swapped out under the lock and destroyed without ever running when dropped
    // goes out of scope.
    dropped.swap(impl_->capture_held);
  }
}

void MacSystem::finish_capture_work() {
  auto& s = *impl_;
  std::unique_lock lock(s.capture_mutex);
  // Waits until the queue is empty and no job is running. Held jobs do not count, so this can
  // return with answers still held.
  s.capture_idle.wait(lock, [&] { return s.capture_queue.empty() && !s.capture_busy; });
}

std::vector<CaptureRequest> MacSystem::capture_requests() const {
  std::lock_guard lock(impl_->capture_mutex);
  // A copy is taken under the lock because capture jobs may write the log on the other thread.
  return impl_->capture_log;
}

std::weak_ptr<const system::CvPixelBuffer> MacSystem::last_picture() const {
  std::lock_guard lock(impl_->capture_mutex);
  return impl_->last_picture;
}

void MacSystem::set_default(const std::string& key, Value value) { impl_->defaults[key] = std::move(value); }

Value MacSystem::default_value(const std::string& key) const {
  auto it = impl_->defaults.find(key);
  // A missing key gives a null Value.
  return it == impl_->defaults.end() ? Value() : it->second;
}

void MacSystem::set_accent(std::optional<system::NsColor> color) {
  impl_->accent = color;
  impl_->post_centre(system::Centre::Distributed, "AppleColorPreferencesChangedNotification");
}

void MacSystem::change_theme() {
  impl_->post_centre(system::Centre::Distributed, "AppleInterfaceThemeChangedNotification");
}

std::size_t MacSystem::distributed_observers() const {
  std::size_t n = 0;
  for (auto& weak : impl_->tokens)
    if (auto t = weak.lock(); t && !t->removed && t->centre == system::Centre::Distributed) ++n;
  return n;
}

void MacSystem::set_http_answer(const std::string& url, system::HttpAnswer answer) {
  impl_->http[url] = std::move(answer);
}

system::NativeView MacSystem::add_own_window(Frame frame) {
  auto& s = *impl_;
  OwnWindow w;
  w.id = s.next_own_window++;
  // Own windows draw their numbers from the same counter as simulated windows, so the two kinds
  // never share a number.
  w.number = s.next_window++;
  w.frame = frame;
  w.frame_view = s.next_view++;
  w.content_view = s.next_view++;
  // Each own window gets a frame view with the content view as its only subview, both sized to the
  // window.
  s.views[w.frame_view] = View{"NSThemeFrame", Frame{0, 0, frame.width, frame.height}, w.id, std::nullopt,
                               {w.content_view}, {}};
  s.views[w.content_view] = View{"NSView", Frame{0, 0, frame.width, frame.height}, w.id, w.frame_view, {}, {}};
  auto view = w.content_view;
  s.own_windows[w.id] = w;
  return system::NativeView{system::NativeView::Kind::AppKit, view};
}

void MacSystem::close_own_window(system::NativeView view) {
  auto& s = *impl_;
  auto it = s.views.find(view.view);
  // A view without a window, for example after an earlier close, is ignored.
  if (it == s.views.end() || !it->second.window) return;
  auto& w = s.own_windows.at(*it->second.window);
  // The window stays in own_windows, marked closed, so window_info skips it. Only the views' links
  // to it are cut.
  w.closed = true;
  w.visible = false;
  s.views.at(w.content_view).window.reset();
  s.views.at(w.content_view).superview.reset();
  s.views.at(w.frame_view).window.reset();
}

const OwnWindow* MacSystem::own_window(system::NativeView view) const {
  // A linear search by content view, which finds closed windows too.
  for (const auto& [id, w] : impl_->own_windows)
    if (w.content_view == view.view) return &w;
  return nullptr;
}

const View* MacSystem::view(system::ViewId id) const {
  auto it = impl_->views.find(id);
  return it == impl_->views.end() ? nullptr : &it->second;
}

std::uint32_t MacSystem::main_display() const { return impl_->main_display; }
const std::vector<std::string>& MacSystem::opened_urls() const { return impl_->opened_urls; }
std::vector<std::uint32_t> MacSystem::z_order() const { return impl_->z_order; }
const std::vector<system::NsEvent>& MacSystem::passed_local_events() const { return impl_->passed_local; }
Point MacSystem::pointer() const { return impl_->pointer; }
void MacSystem::refuse_monitors(bool refuse) { impl_->refuse_monitors = refuse; }
const std::vector<system::CgEvent>& MacSystem::posted_events() const { return impl_->posted_events; }
const std::vector<std::vector<std::uint8_t>>& MacSystem::posted_records() const { return impl_->posted_records; }
const std::vector<MacSystem::FrontRequest>& MacSystem::front_requests() const { return impl_->front_requests; }
const std::vector<AxCall>& MacSystem::ax_calls() const { return impl_->ax_calls; }
std::int64_t MacSystem::login_status() const { return impl_->login_status; }
void MacSystem::set_login_status(std::int64_t status) { impl_->login_status = status; }
void MacSystem::refuse_login_item(std::optional<std::string> description) { impl_->login_refusal = std::move(description); }
void MacSystem::set_trusted(bool trusted) { impl_->trusted = trusted; }
int MacSystem::trust_prompts() const { return impl_->trust_prompts; }
void MacSystem::set_screen_recording(bool granted) { impl_->screen_recording = granted; }
int MacSystem::screen_recording_requests() const { return impl_->screen_recording_requests; }
void MacSystem::set_reduce_motion(bool reduce) { impl_->reduce_motion = reduce; }
const std::vector<MacSystem::Spawned>& MacSystem::spawned() const { return impl_->spawned; }
void MacSystem::refuse_spawn(bool refuse) { impl_->refuse_spawn = refuse; }
void MacSystem::set_glass_available(bool available) { impl_->glass_available = available; }

}  // namespace tovra_macos::sim
