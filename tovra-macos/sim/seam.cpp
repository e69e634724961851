// The system seam answered by the simulated macOS system. An Apple build replaces this
// file with the real framework calls; nothing above the seam changes.
#include <algorithm>
#include <cstdio>

#include "sim/impl.h"
#include "tovra_macos/system/png.h"

namespace tovra_macos::system {

using sim::MacSystem;

namespace {
// Every seam call starts here. A null result means no simulated system is installed, and each
// caller then returns its own failure value: an illegal-argument error, an empty Value, zero or
// false.
MacSystem::Impl* sim() {
  auto s = MacSystem::current();
  return s ? &s->impl() : nullptr;
}
// Words 8 to 11 of a remote token must hold exactly this value, or ax_create_with_remote_token
// rejects the token.
constexpr std::uint32_t token_magic = 0x636F636F;
// get_process_for_pid returns this code when no simulated app has the requested pid.
constexpr std::int32_t proc_not_found = -600;
}  // namespace

// --- Accessibility -----------------------------------------------------------------------

Value ax_create_application(std::int32_t pid) { return Value::element({pid, application_uid}); }
// The system-wide element has pid 0 and system_wide_uid. ax_set_messaging_timeout treats that uid
// as the global timeout rather than as a per-element one.
Value ax_create_system_wide() { return Value::element({0, system_wide_uid}); }

// A negative timeout is rejected and zero is accepted. The system-wide element writes
// global_timeout. Any other element writes a per-element entry keyed by pid and uid, and a
// repeated call overwrites the earlier value.
AXError ax_set_messaging_timeout(const Value& element, float seconds) {
  auto s = sim();
  auto e = element.as_element();
  if (!s || !e || seconds < 0) return ax_error_illegal_argument;
  if (e->uid == system_wide_uid) s->global_timeout = seconds;
  else s->timeouts[{e->pid, e->uid}] = seconds;
  return ax_success;
}

AXError ax_copy_attribute_value(const Value& element, const std::string& attribute, Value& out) {
  // out is cleared before any check, so a caller sees an empty Value on every error path and not a
  // stale one.
  out = Value();
  auto s = sim();
  auto e = element.as_element();
  if (!s || !e) return ax_error_illegal_argument;
  // request(*e) runs before the read, and any error it reports is returned unchanged. The
  // attribute is then never read.
  if (auto err = s->request(*e)) return err;
  return s->read(*e, attribute, out);
}

// Only a failing element or request fails the whole call. An error on a single attribute is stored
// in the array at that attribute's position as an ax_error value, and the call still reports
// success. The unnamed options argument is ignored.
AXError ax_copy_multiple_attribute_values(const Value& element, const std::vector<std::string>& attributes,
                                          std::uint32_t, Value& out) {
  out = Value();
  auto s = sim();
  auto e = element.as_element();
  if (!s || !e) return ax_error_illegal_argument;
  if (auto err = s->request(*e)) return err;
  Array values;
  for (const auto& name : attributes) {
    Value v;
    auto err = s->read(*e, name, v);
    // For example, reading {"A", "B"} where B fails with err gives out = [valueA, ax_error(err)]
    // and returns ax_success, so positions stay aligned with the requested names.
    values.push_back(err ? Value::ax_error(err) : v);
  }
  out = Value::array(std::move(values));
  return ax_success;
}

AXError ax_set_attribute_value(const Value& element, const std::string& attribute, const Value& value) {
  auto s = sim();
  auto e = element.as_element();
  if (!s || !e) return ax_error_illegal_argument;
  if (auto err = s->request(*e)) return err;
  return s->write(*e, attribute, value);
}

AXError ax_perform_action(const Value& element, const std::string& action) {
  auto s = sim();
  auto e = element.as_element();
  if (!s || !e) return ax_error_illegal_argument;
  if (auto err = s->request(*e)) return err;
  return s->action(*e, action);
}

// This does not go through request(), so a request error set for the element does not affect it.
// Only nodes of kind Window carry a window number, and any other kind reports invalid_ui_element
// with window left at 0.
AXError ax_get_window(const Value& element, std::uint32_t& window) {
  window = 0;
  auto s = sim();
  auto e = element.as_element();
  if (!s || !e) return ax_error_illegal_argument;
  auto n = s->node(*e);
  if (!n || n->kind != sim::ElementNode::Kind::Window) return ax_error_invalid_ui_element;
  window = n->window;
  return ax_success;
}

// A token is 20 bytes read as five little-endian 32-bit words: the pid at offset 0, a word that
// must be zero at 4, the magic at 8, and the low and high halves of the uid at 12 and 16. Any
// mismatch gives an empty Value.
Value ax_create_with_remote_token(const Value& token) {
  auto s = sim();
  auto bytes = token.as_data();
  if (!s || !bytes || bytes->size() != 20) return Value();
  // The bytes are assembled least significant first, so bytes 01 00 00 00 read as 1 regardless of
  // host byte order.
  auto u32 = [&](std::size_t at) {
    return std::uint32_t((*bytes)[at]) | std::uint32_t((*bytes)[at + 1]) << 8 | std::uint32_t((*bytes)[at + 2]) << 16 |
           std::uint32_t((*bytes)[at + 3]) << 24;
  };
  auto pid = std::int32_t(u32(0));
  if (u32(4) != 0 || u32(8) != token_magic) return Value();
  std::uint64_t uid = std::uint64_t(u32(12)) | std::uint64_t(u32(16)) << 32;
  // The app and the node must both exist at the time of the call. A well-formed token naming a
  // vanished element still gives an empty Value.
  if (!s->app_of(pid) || !s->node({pid, uid})) return Value();
  return Value::element({pid, uid});
}

bool ax_is_process_trusted() {
  auto s = sim();
  return s && s->trusted;
}

bool ax_is_process_trusted_with_options(const Value& options) {
  auto s = sim();
  if (!s) return false;
  // The prompt option only counts a prompt, and only while untrusted. It never grants trust, so
  // the result is the same as ax_is_process_trusted.
  if (!s->trusted && options.get(ax_trusted_check_option_prompt).as_boolean() == true) ++s->trust_prompts;
  return s->trusted;
}

// Creation fails for an unknown pid, or for a pid the test listed in observer_refusals.
AXError ax_observer_create(std::int32_t pid, AxObserverCallback callback, AxObserver& out) {
  out = nullptr;
  auto s = sim();
  if (!s || !callback) return ax_error_illegal_argument;
  if (!s->app_of(pid) || s->observer_refusals.count(pid)) return ax_error_failure;
  auto observer = std::make_shared<AxObserverBody>();
  observer->pid = pid;
  observer->callback = callback;
  // The simulation holds observers weakly, so an observer the caller drops disappears from the
  // list on a later prune.
  s->observers.push_back(observer);
  // The prune runs after the push on each creation, which keeps the list bounded by the number of
  // live observers.
  std::erase_if(s->observers, [](const auto& weak) { return weak.expired(); });
  out = observer;
  return ax_success;
}

AXError ax_observer_add_notification(const AxObserver& observer, const Value& element, const std::string& notification,
                                     void* refcon) {
  auto e = element.as_element();
  if (!observer || !e) return ax_error_illegal_argument;
  // Each distinct notification name gets an index on first use, and try_emplace returns the
  // existing index for a repeat. For example "A" gives 0, "B" gives 1, and "A" again gives 0.
  const std::size_t name = observer->names.try_emplace(notification, observer->names.size()).first->second;
  // The element's registration list is created empty on first access.
  auto& on = observer->registrations[*e];
  // Duplicates are detected per element by name index alone, so a second registration with a
  // different refcon is still refused.
  for (const auto& [registered, ignored] : on)
    if (registered == name) return ax_error_notification_already_registered;
  // A window takes six registrations, an application element seven: one allocation.
  if (on.empty()) on.reserve(8);
  // The refcon is stored next to the name index.
  on.emplace_back(name, refcon);
  return ax_success;
}

// This only sets the observer's on_run_loop flag. A null observer is ignored.
void run_loop_add_observer_source(const AxObserver& observer) {
  if (observer) observer->on_run_loop = true;
}

// This clears the same flag. The registrations themselves are kept.
void run_loop_remove_observer_source(const AxObserver& observer) {
  if (observer) observer->on_run_loop = false;
}

// --- Window server -----------------------------------------------------------------------

std::int32_t cgs_main_connection_id() { return sim() ? 1 : 0; }

// Connection 0 is treated as invalid. cgs_main_connection_id returns 1 while a simulation exists
// and 0 otherwise.
Value cgs_copy_managed_display_spaces(std::int32_t connection) {
  auto s = sim();
  if (!s || connection == 0) return Value();
  return s->managed_display_spaces();
}

// Displays are matched by their UUID string in the form cf_uuid_create_string produces. An unknown
// name, a non-string value or connection 0 all give space 0.
std::uint64_t cgs_managed_display_get_current_space(std::int32_t connection, const Value& display) {
  auto s = sim();
  auto name = display.as_string();
  if (!s || connection == 0 || !name) return 0;
  for (const auto& [id, d] : s->displays)
    if (cf_uuid_create_string(d.uuid) == *name) return d.current;
  return 0;
}

// The result is the union of the spaces of the listed windows, without repeats, in first-seen
// order. Non-integer entries and unknown window ids are skipped. For example, window 10 on spaces
// {1, 2} and window 11 on {2, 3} give [1, 2, 3].
Value cgs_copy_spaces_for_windows(std::int32_t connection, std::int32_t, const Value& windows) {
  auto s = sim();
  auto list = windows.as_array();
  if (!s || connection == 0 || !list) return Value();
  Array out;
  for (const auto& number : *list) {
    auto id = number.as_int64();
    if (!id) continue;
    auto w = s->window_of(std::uint32_t(*id));
    if (!w) continue;
    for (auto space : w->spaces) {
      bool seen = std::any_of(out.begin(), out.end(), [&](const Value& v) { return v.as_int64() == std::int64_t(space); });
      if (!seen) out.push_back(Value::integer(std::int64_t(space)));
    }
  }
  return Value::array(std::move(out));
}

Value cgs_copy_windows_with_options_and_tags(std::int32_t connection, std::uint32_t owner, const Value& spaces,
                                             std::uint32_t, std::uint64_t& set_tags, std::uint64_t& clear_tags) {
  // Both tag outputs are zeroed here and no path sets them.
  set_tags = clear_tags = 0;
  auto s = sim();
  auto list = spaces.as_array();
  if (!s || connection == 0 || !list) return Value();
  std::set<std::uint64_t> wanted;
  for (const auto& v : *list)
    if (auto id = v.as_int64()) wanted.insert(std::uint64_t(*id));
  Array out;
  // Results follow z_order, which assumes every id in z_order has an entry in windows; windows.at
  // throws otherwise. An owner of 0 matches every pid.
  for (auto id : s->z_order) {
    const auto& w = s->windows.at(id);
    if (owner != 0 && std::int64_t(owner) != w.pid) continue;
    // A window is listed when any one of its spaces is among the requested ones.
    if (std::any_of(w.spaces.begin(), w.spaces.end(), [&](std::uint64_t sp) { return wanted.count(sp) > 0; }))
      out.push_back(Value::integer(id));
  }
  return Value::array(std::move(out));
}

// Foreign windows are checked first, and one with an unreadable level reports failure. The
// simulation's own open windows are checked next. An unknown or closed window is an illegal
// argument.
CGError cgs_get_window_level(std::int32_t connection, std::uint32_t window, std::int32_t& level) {
  level = 0;
  auto s = sim();
  if (!s || connection == 0) return cg_illegal_argument;
  if (auto w = s->window_of(window)) {
    if (!w->level_readable) return cg_failure;
    level = w->level;
    return cg_success;
  }
  for (const auto& [id, own] : s->own_windows)
    if (own.number == window && !own.closed) {
      level = std::int32_t(own.level);
      return cg_success;
    }
  return cg_illegal_argument;
}

CGError cgs_get_symbolic_hot_key_value(std::uint32_t hot_key, std::uint16_t* key_equivalent, std::uint16_t* key_code,
                                       std::uint32_t* modifiers) {
  auto s = sim();
  if (!s) return cg_failure;
  auto it = s->hot_keys.find(hot_key);
  if (it == s->hot_keys.end()) return cg_illegal_argument;
  // The key equivalent is 0xFFFF when the hot key has no key code (sim::no_key) and 0 otherwise.
  if (key_equivalent) *key_equivalent = it->second.key_code == sim::no_key ? 0xFFFF : 0;
  if (key_code) *key_code = it->second.key_code;
  if (modifiers) *modifiers = it->second.modifiers;
  return cg_success;
}

bool cgs_is_symbolic_hot_key_enabled(std::uint32_t hot_key) {
  auto s = sim();
  if (!s) return false;
  auto it = s->hot_keys.find(hot_key);
  return it != s->hot_keys.end() && it->second.enabled;
}

CGError cgs_set_symbolic_hot_key_enabled(std::uint32_t hot_key, bool enabled) {
  auto s = sim();
  if (!s) return cg_failure;
  auto it = s->hot_keys.find(hot_key);
  if (it == s->hot_keys.end()) return cg_illegal_argument;
  it->second.enabled = enabled;
  return cg_success;
}

Value cg_window_list_copy_window_info(std::uint32_t option, std::uint32_t) {
  auto s = sim();
  if (!s) return Value();
  return s->window_info(option);
}

// The event type is 10 for key down and 11 for key up. The event is not posted until cg_event_post
// is called.
CgEventRef cg_event_create_keyboard_event(std::uint16_t key_code, bool key_down) {
  auto e = std::make_shared<CgEvent>();
  e->kind = CgEvent::Kind::Keyboard;
  e->key_code = key_code;
  e->key_down = key_down;
  e->type = key_down ? 10 : 11;
  return e;
}

CgEventRef cg_event_create_mouse_event(std::uint32_t type, Point location, std::uint32_t button) {
  auto e = std::make_shared<CgEvent>();
  e->kind = CgEvent::Kind::Mouse;
  e->type = type;
  e->location = location;
  e->button = button;
  return e;
}

void cg_event_set_flags(const CgEventRef& event, std::uint64_t flags) {
  if (event) event->flags = flags;
}

// The tap argument is ignored. The event is copied into posted_events before post_cg_event
// dispatches it, so the log follows posting order.
void cg_event_post(std::uint32_t, const CgEventRef& event) {
  auto s = sim();
  if (!s || !event) return;
  s->posted_events.push_back(*event);
  s->post_cg_event(*event);
}

std::int32_t get_process_for_pid(std::int32_t pid, ProcessSerialNumber& out) {
  out = {};
  auto s = sim();
  if (!s || !s->app_of(pid)) return proc_not_found;
  // The pid is carried in the low field with high set to 0. The SLPS calls below read the pid back
  // from low.
  out = ProcessSerialNumber{0, std::uint32_t(pid)};
  return 0;
}

CGError slps_set_front_process_with_options(const ProcessSerialNumber& process, std::uint32_t window,
                                            std::uint32_t mode) {
  auto s = sim();
  if (!s) return cg_failure;
  auto pid = std::int32_t(process.low);
  if (!s->app_of(pid)) return cg_illegal_argument;
  // The request is logged before set_front applies it.
  s->front_requests.push_back({pid, window, mode});
  s->set_front(pid, window);
  return cg_success;
}

CGError slps_post_event_record_to(const ProcessSerialNumber& process,
                                  std::span<const std::uint8_t, event_record_size> record) {
  auto s = sim();
  // The record is copied into posted_records only when the pid in the process number belongs to a
  // simulated app.
  if (!s || !s->app_of(std::int32_t(process.low))) return cg_illegal_argument;
  s->posted_records.emplace_back(record.begin(), record.end());
  return cg_success;
}

std::uint32_t cg_main_display_id() {
  auto s = sim();
  return s ? s->main_display : 0;
}

// The list is truncated at max_displays and keeps display_order. A limit of 0 gives an empty list
// with success.
CGError cg_get_active_display_list(std::uint32_t max_displays, std::vector<std::uint32_t>& displays) {
  displays.clear();
  auto s = sim();
  if (!s) return cg_failure;
  for (auto id : s->display_order) {
    if (displays.size() >= max_displays) break;
    displays.push_back(id);
  }
  return cg_success;
}

Rect cg_display_bounds(std::uint32_t display) {
  auto s = sim();
  // An unknown display gives an empty Rect.
  if (!s || !s->displays.count(display)) return Rect{};
  return s->displays.at(display).bounds;
}

std::optional<Uuid> cg_display_create_uuid_from_display_id(std::uint32_t display) {
  auto s = sim();
  if (!s || !s->displays.count(display)) return std::nullopt;
  return s->displays.at(display).uuid;
}

// Bytes are written as uppercase hex with a hyphen before bytes 4, 6, 8 and 10, which gives
// 8-4-4-4-12 groups for a 16-byte uuid. The 3-byte buffer holds two digits plus the terminator.
std::string cf_uuid_create_string(const Uuid& uuid) {
  std::string out;
  char hex[3];
  for (std::size_t i = 0; i < uuid.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    std::snprintf(hex, sizeof hex, "%02X", unsigned(uuid[i]));
    out += hex;
  }
  return out;
}

// --- AppKit ------------------------------------------------------------------------------

bool is_main_thread() {
  // With no simulation installed, every thread counts as the main thread.
  auto s = sim();
  return !s || std::this_thread::get_id() == s->main_thread;
}

std::int32_t own_pid() { return sim::own_pid; }

// Frames are flipped from the top-left, y-down display space to a bottom-left origin measured
// against the main display's height. The main display comes first, then the others in
// display_order. Displays without has_ns_screen are skipped, the main one included.
std::vector<NsScreen> ns_screen_screens() {
  auto s = sim();
  std::vector<NsScreen> out;
  if (!s || !s->main()) return out;
  double h = s->main_height();
  auto add = [&](const sim::DisplayState& d) {
    if (!d.has_ns_screen) return;
    // For example, with a main height of 1080, a display at y = -900 with height 900 gets frame.y
    // = 1080 + 900 - 900 = 1080, which places it above the main screen.
    Rect frame{d.bounds.x, h - d.bounds.y - d.bounds.height, d.bounds.width, d.bounds.height};
    // Without an explicit visible frame, the menu bar height is removed from the top of the frame:
    // the height shrinks while y is kept.
    Rect visible = d.visible_frame ? *d.visible_frame
                                   : Rect{frame.x, frame.y, frame.width, frame.height - sim::menu_bar_height};
    out.push_back(NsScreen{frame, visible, d.scale,
                           Value::dictionary({{"NSScreenNumber", Value::integer(d.id)},
                                              {"NSDeviceIsScreen", Value::string("YES")}})});
  };
  add(*s->main());
  for (auto id : s->display_order)
    if (id != s->main_display) add(s->displays.at(id));
  return out;
}

Point ns_event_mouse_location() {
  auto s = sim();
  if (!s) return Point{};
  // The same flip applies to the pointer: y = 100 on a 1080-high main display gives 980.
  return Point{s->pointer.x, s->main_height() - s->pointer.y};
}

std::uint64_t ns_event_modifier_flags() {
  auto s = sim();
  return s ? s->modifier_flags : 0;
}

// Each call makes fresh handles carrying only a pid, in launch order. The running_application_*
// accessors look up the current app state by that pid on every call.
std::vector<RunningApplication> ns_workspace_running_applications() {
  std::vector<RunningApplication> out;
  auto s = sim();
  if (!s) return out;
  for (auto pid : s->launch_order) {
    auto body = std::make_shared<RunningApplicationBody>();
    body->pid = pid;
    out.push_back(body);
  }
  return out;
}

namespace {
sim::AppState* app_state(const RunningApplication& app) {
  auto s = sim();
  if (!s || !app) return nullptr;
  auto it = s->apps.find(app->pid);
  return it == s->apps.end() ? nullptr : &it->second;
}
}  // namespace

std::int64_t running_application_activation_policy(const RunningApplication& app) {
  auto a = app_state(app);
  // An unknown app or a null handle reports policy 2.
  return a ? a->desc.activation_policy : 2;
}
std::int32_t running_application_process_identifier(const RunningApplication& app) {
  auto a = app_state(app);
  // A terminated app keeps its state entry but reports pid -1.
  return a && !a->terminated ? a->pid : -1;
}
std::optional<std::string> running_application_bundle_identifier(const RunningApplication& app) {
  auto a = app_state(app);
  return a ? a->desc.bundle_id : std::nullopt;
}
Value running_application_bundle_url(const RunningApplication& app) {
  auto a = app_state(app);
  if (!a || !a->desc.path) return Value();
  return Value::url("file://" + *a->desc.path + "/");
}
std::optional<std::string> running_application_localized_name(const RunningApplication& app) {
  auto a = app_state(app);
  if (!a || a->desc.name.empty()) return std::nullopt;
  return a->desc.name;
}
bool running_application_is_active(const RunningApplication& app) {
  auto s = sim();
  return s && app && s->active == app->pid;
}
bool running_application_is_hidden(const RunningApplication& app) {
  auto a = app_state(app);
  return a && a->hidden;
}
// This goes through MacSystem rather than Impl because quitting and activation are provided by the
// wrapper.
bool running_application_terminate(const RunningApplication& app) {
  auto s = MacSystem::current();
  if (!s || !app || !s->is_running(app->pid)) return false;
  s->quit_app(app->pid);
  return true;
}
bool running_application_activate_with_options(const RunningApplication& app, std::uint64_t options) {
  auto s = MacSystem::current();
  if (!s || !app || !s->is_running(app->pid)) return false;
  // Activations are logged in opened_urls as text, for example "activate:42:3" for pid 42 with
  // options 3.
  s->impl().opened_urls.push_back("activate:" + std::to_string(app->pid) + ":" + std::to_string(options));
  s->activate_app(app->pid);
  return true;
}
// The URL is always logged. The first app in launch order whose bundle URL matches exactly is
// activated. With no match, nothing else happens.
void ns_workspace_open_application_at_url(const Value& url) {
  auto s = MacSystem::current();
  auto address = url.as_url();
  if (!s || !address) return;
  s->impl().opened_urls.push_back(*address);
  for (auto pid : s->impl().launch_order) {
    const auto& a = s->impl().apps.at(pid);
    if (a.desc.path && "file://" + *a.desc.path + "/" == *address) {
      s->activate_app(pid);
      return;
    }
  }
}

ImageRef running_application_icon(const RunningApplication& app) {
  auto a = app_state(app);
  return a ? a->icon : nullptr;
}

BitmapRepRef ns_bitmap_image_rep_create(std::uint32_t pixels_wide, std::uint32_t pixels_high) {
  constexpr std::uint32_t largest = 4096;
  // Each side must be between 1 and 4096 pixels. The buffer starts as all-zero RGBA, at 4 bytes
  // per pixel.
  if (pixels_wide == 0 || pixels_high == 0 || pixels_wide > largest || pixels_high > largest) return nullptr;
  auto rep = std::make_shared<BitmapRep>();
  rep->pixels_wide = pixels_wide;
  rep->pixels_high = pixels_high;
  rep->rgba.assign(std::size_t{pixels_wide} * pixels_high * 4, 0);
  return rep;
}

// The compositing operation argument is ignored. An empty source rectangle selects the whole
// image.
bool ns_bitmap_draw_image(const BitmapRepRef& bitmap, const ImageRef& image, Rect into, Rect from, std::uint32_t,
                          double fraction) {
  if (!bitmap || !image || image->width == 0 || image->height == 0) return false;
  if (from.width <= 0 || from.height <= 0) from = Rect{0, 0, double(image->width), double(image->height)};
  // Nearest-neighbour scaling, copying the source pixels (the copy operation).
  for (std::uint32_t y = 0; y < bitmap->pixels_high; ++y) {
    for (std::uint32_t x = 0; x < bitmap->pixels_wide; ++x) {
      // Only destination pixels inside into are written, and the rest keep their contents. An into
      // rect with zero width selects no pixel, so the divisions below are never reached with a
      // zero divisor.
      if (x < into.x || x >= into.x + into.width || y < into.y || y >= into.y + into.height) continue;
      // For example, into.x = 0, into.width = 8 and from.width = 4 map destination x = 5 to source
      // x = 5 * 4 / 8 = 2.
      auto sx = std::uint32_t(from.x + (x - into.x) * from.width / into.width);
      auto sy = std::uint32_t(from.y + (y - into.y) * from.height / into.height);
      // Rounding at the far edge could step one pixel past the source, so the source coordinates
      // are clamped to the last row and column.
      sx = std::min(sx, image->width - 1);
      sy = std::min(sy, image->height - 1);
      const auto* src = &image->rgba[(std::size_t{sy} * image->width + sx) * 4];
      auto* dst = &bitmap->rgba[(std::size_t{y} * bitmap->pixels_wide + x) * 4];
      for (int c = 0; c < 3; ++c) dst[c] = src[c];
      // Colour channels are copied unchanged and only alpha is scaled. A source alpha of 200 with
      // fraction 0.5 becomes 100, and fractions outside 0 to 1 are clamped first.
      dst[3] = std::uint8_t(src[3] * std::clamp(fraction, 0.0, 1.0));
    }
  }
  return true;
}

std::optional<Bytes> ns_bitmap_representation_png(const BitmapRepRef& bitmap) {
  if (!bitmap) return std::nullopt;
  return encode_png(bitmap->pixels_wide, bitmap->pixels_high, bitmap->rgba);
}

// Tokens are held weakly. Expired ones are pruned before the new token is added.
NotificationToken notification_center_add_observer(Centre centre, const std::string& name, std::function<void()> block) {
  auto s = sim();
  if (!s) return nullptr;
  auto token = std::make_shared<NotificationTokenBody>();
  token->centre = centre;
  token->name = name;
  token->block = std::move(block);
  std::erase_if(s->tokens, [](const auto& weak) { return weak.expired(); });
  s->tokens.push_back(token);
  return token;
}

// Removal applies only when the centre matches the one the token was registered with. The token
// stays in the list, marked removed with its block dropped, until its last owner releases it.
void notification_center_remove_observer(Centre centre, const NotificationToken& token) {
  if (token && token->centre == centre) {
    token->removed = true;
    token->block = nullptr;
  }
}

// When the test sets refuse_monitors, the result is null, as it is with no simulation.
Monitor ns_event_add_global_monitor(std::uint64_t mask, std::function<void(const NsEvent&)> handler) {
  auto s = sim();
  if (!s || s->refuse_monitors) return nullptr;
  auto m = std::make_shared<MonitorBody>();
  m->global = true;
  m->mask = mask;
  m->global_handler = std::move(handler);
  std::erase_if(s->monitors, [](const auto& weak) { return weak.expired(); });
  s->monitors.push_back(m);
  return m;
}

Monitor ns_event_add_local_monitor(std::uint64_t mask, std::function<std::optional<NsEvent>(const NsEvent&)> handler) {
  auto s = sim();
  if (!s || s->refuse_monitors) return nullptr;
  auto m = std::make_shared<MonitorBody>();
  m->global = false;
  m->mask = mask;
  m->local_handler = std::move(handler);
  std::erase_if(s->monitors, [](const auto& weak) { return weak.expired(); });
  s->monitors.push_back(m);
  return m;
}

// The monitor is only marked removed. Its entry leaves the list once it expires.
void ns_event_remove_monitor(const Monitor& monitor) {
  if (monitor) monitor->removed = true;
}

NsColor ns_color_control_accent_color() {
  auto s = sim();
  // With no accent set, the result is a colour not in sRGB, so ns_color_using_srgb returns nullopt
  // for it.
  if (!s || !s->accent) return NsColor{false, 0, 0, 0};
  return *s->accent;
}

std::optional<NsColor> ns_color_using_srgb(const NsColor& color) {
  if (!color.in_srgb) return std::nullopt;
  return color;
}

bool ns_workspace_reduce_motion() {
  auto s = sim();
  return s && s->reduce_motion;
}

// A view that has not been placed into a window has no window, and the result is nullopt.
std::optional<NsWindowId> ns_view_window(ViewId view) {
  auto s = sim();
  if (!s) return std::nullopt;
  auto it = s->views.find(view);
  if (it == s->views.end() || !it->second.window) return std::nullopt;
  return it->second.window;
}

namespace {
// Closed windows count as absent, so every setter below does nothing after a close.
sim::OwnWindow* own(NsWindowId id) {
  auto s = sim();
  if (!s) return nullptr;
  auto it = s->own_windows.find(id);
  return it == s->own_windows.end() || it->second.closed ? nullptr : &it->second;
}
}  // namespace

void ns_window_set_alpha_value(NsWindowId window, double alpha) {
  if (auto w = own(window)) w->alpha = std::clamp(alpha, 0.0, 1.0);
}
void ns_window_order_front_regardless(NsWindowId window) {
  if (auto w = own(window)) w->visible = true;
}
void ns_window_order_out(NsWindowId window) {
  if (auto w = own(window)) w->visible = false;
}
void ns_window_set_ignores_mouse_events(NsWindowId window, bool ignores) {
  if (auto w = own(window)) w->ignores_mouse = ignores;
}
void ns_window_set_level(NsWindowId window, std::int64_t level) {
  if (auto w = own(window)) w->level = level;
}

// The enclosing group's duration is saved and restored, so groups nest. changes runs synchronously
// within the group.
void ns_animation_context_run_group(tovra_core::runtime::Duration duration, const std::function<void()>& changes) {
  auto s = sim();
  if (!s) return;
  auto outer = s->animation_group;
  s->animation_group = duration;
  changes();
  s->animation_group = outer;
}

void ns_window_animator_set_alpha_value(NsWindowId window, double alpha) {
  auto s = sim();
  auto w = own(window);
  if (!s || !w) return;
  alpha = std::clamp(alpha, 0.0, 1.0);
  // Each animated set records the previous alpha, the clamped target and the current group
  // duration, which is zero outside a group. The alpha itself takes the target at once.
  w->animations.push_back({w->alpha, alpha, s->animation_group.value_or(tovra_core::runtime::Duration{})});
  w->alpha = alpha;
}

std::optional<ViewId> ns_window_content_view(NsWindowId window) {
  auto w = own(window);
  if (!w) return std::nullopt;
  return w->content_view;
}

std::optional<ViewId> ns_view_superview(ViewId view) {
  auto s = sim();
  if (!s) return std::nullopt;
  auto it = s->views.find(view);
  if (it == s->views.end()) return std::nullopt;
  return it->second.superview;
}

Rect ns_view_frame(ViewId view) {
  auto s = sim();
  if (!s) return Rect{};
  auto it = s->views.find(view);
  return it == s->views.end() ? Rect{} : it->second.frame;
}

// Availability of the glass class follows the glass_available flag. Besides it, only
// NSVisualEffectView and NSView exist.
bool objc_class_exists(const std::string& name) {
  auto s = sim();
  if (!s) return false;
  if (name == "NSGlassEffectView") return s->glass_available;
  return name == "NSVisualEffectView" || name == "NSView";
}

std::optional<ViewId> ns_view_create(const std::string& class_name, Rect frame) {
  auto s = sim();
  if (!s || !objc_class_exists(class_name)) return std::nullopt;
  // Ids come from a counter. A new view has no superview and no window until
  // ns_view_add_subview_positioned places it.
  auto id = s->next_view++;
  s->views[id] = sim::View{class_name, frame, std::nullopt, std::nullopt, {}, {}};
  return id;
}

// The selector is stored as a property key with its number, and later sends overwrite it. An
// unknown view is ignored.
void ns_view_send(ViewId view, const std::string& selector, double argument) {
  auto s = sim();
  if (!s) return;
  auto it = s->views.find(view);
  if (it != s->views.end()) it->second.properties[selector] = argument;
}

void ns_view_add_subview_positioned(ViewId superview, ViewId view, std::int64_t ordering, ViewId relative_to) {
  auto s = sim();
  if (!s || !s->views.count(superview) || !s->views.count(view)) return;
  auto& parent = s->views.at(superview);
  auto& subs = parent.subviews;
  auto at = std::find(subs.begin(), subs.end(), relative_to);
  constexpr std::int64_t below = -1;
  // An ordering of -1 places the view below relative_to; any other value places it above. For
  // example, with subs [A, B] and relative_to B, "below" gives [A, V, B] and "above" gives [A, B,
  // V]. When relative_to is not a subview, the view goes first for below and last otherwise.
  if (at == subs.end()) at = ordering == below ? subs.begin() : subs.end();
  else if (ordering != below) ++at;
  subs.insert(at, view);
  s->views.at(view).superview = superview;
  // The view takes the parent's window at insertion time only. Views already beneath it are not
  // updated.
  s->views.at(view).window = parent.window;
}

// --- ScreenCaptureKit ----------------------------------------------------------------------

std::uint32_t sc_window_id(const ScWindow& window) { return window ? window->window_id : 0; }

// Without screen recording, the completion receives nullopt. Each listed window gets a fresh
// serial, windows marked not_capturable are left out, and each id in capture_duplicates adds a
// further entry. The completion always runs later through enqueue_capture and never inline, and
// with no simulation it never runs.
void sc_shareable_content_get(std::function<void(std::optional<std::vector<ScWindow>> windows)> completion) {
  auto s = sim();
  if (!s) return;
  std::optional<std::vector<ScWindow>> content;
  if (s->screen_recording) {
    content.emplace();
    auto add = [&](std::uint32_t id) {
      auto w = std::make_shared<ScWindowBody>();
      w->window_id = id;
      w->serial = s->next_serial++;
      content->push_back(w);
    };
    for (const auto& [id, w] : s->windows)
      if (!s->not_capturable.count(id)) add(id);
    for (auto id : s->capture_duplicates) add(id);
  }
  s->enqueue_capture({[completion = std::move(completion), content = std::move(content)]() mutable {
    completion(std::move(content));
  }});
}

void sc_screenshot_capture_sample_buffer(const ScContentFilter& filter, const ScStreamConfiguration& configuration,
                                         std::function<void(CmSampleBufferRef sample)> completion) {
  auto s = sim();
  if (!s) return;
  auto id = sc_window_id(filter.window);
  {
    // capture_mutex guards capture_log and last_picture. last_picture is also written from the
    // queued task.
    std::lock_guard lock(s->capture_mutex);
    s->capture_log.push_back({id, configuration});
  }
  // Whether the capture succeeds is decided when it is requested, not when the queued task runs. A
  // window removed in between still gets a picture.
  bool answerable = s->screen_recording && s->windows.count(id) && configuration.width > 0 && configuration.height > 0;
  s->enqueue_capture({[s, answerable, configuration, completion = std::move(completion)] {
    if (!answerable) {
      completion(nullptr);
      return;
    }
    auto buffer = std::make_shared<CvPixelBuffer>();
    buffer->width = configuration.width;
    buffer->height = configuration.height;
    // The picture is a uniform buffer of 0x80 bytes, at 4 bytes per pixel, sized from the
    // configuration.
    buffer->bytes.assign(std::size_t{configuration.width} * configuration.height * 4, 0x80);
    {
      std::lock_guard lock(s->capture_mutex);
      s->last_picture = buffer;
    }
    auto sample = std::make_shared<CmSampleBuffer>();
    sample->image_buffer = std::move(buffer);
    completion(std::move(sample));
  }});
}

CvPixelBufferRef cm_sample_buffer_get_image_buffer(const CmSampleBufferRef& sample) {
  return sample ? sample->image_buffer : nullptr;
}
std::uint32_t cv_pixel_buffer_get_width(const CvPixelBufferRef& buffer) { return buffer ? buffer->width : 0; }
std::uint32_t cv_pixel_buffer_get_height(const CvPixelBufferRef& buffer) { return buffer ? buffer->height : 0; }

// --- Foundation, ServiceManagement, screen-capture access, processes ------------------------

std::optional<std::string> user_defaults_string_for_key(const std::string& key) {
  auto s = sim();
  if (!s) return std::nullopt;
  auto it = s->defaults.find(key);
  if (it == s->defaults.end()) return std::nullopt;
  // A stored value that is not a string reads back as nullopt.
  auto text = it->second.as_string();
  return text ? std::optional<std::string>(*text) : std::nullopt;
}

void user_defaults_set_object(const std::string& key, const std::string& value) {
  if (auto s = sim()) s->defaults[key] = Value::string(value);
}

std::int64_t sm_app_service_status() {
  auto s = sim();
  // Status 3 is reported when no simulation exists.
  return s ? s->login_status : 3;
}

namespace {

// Registering and unregistering fail alike: with no service, or when the test made the
// service refuse; otherwise the status becomes `status`.
bool set_login_status(int status, std::string& error_description) {
  auto s = sim();
  if (!s) {
    error_description = "The operation couldn’t be completed.";
    return false;
  }
  if (s->login_refusal) {
    error_description = *s->login_refusal;
    return false;
  }
  s->login_status = status;
  return true;
}

}  // namespace

bool sm_app_service_register(std::string& error_description) { return set_login_status(1, error_description); }

bool sm_app_service_unregister(std::string& error_description) { return set_login_status(0, error_description); }

bool cg_preflight_screen_capture_access() {
  auto s = sim();
  return s && s->screen_recording;
}

bool cg_request_screen_capture_access() {
  auto s = sim();
  if (!s) return false;
  // Each request is counted, but the access state never changes here.
  ++s->screen_recording_requests;
  return s->screen_recording;
}

bool process_spawn(const std::string& program, const std::vector<std::string>& arguments) {
  auto s = sim();
  if (!s || s->refuse_spawn) return false;
  // The program is recorded, not run.
  s->spawned.push_back({program, arguments});
  return true;
}

tovra_core::runtime::Instant monotonic_now() {
  auto s = sim();
  // Time comes from the simulation's loop clock, so it advances only as the loop does.
  return s ? s->loop.now() : tovra_core::runtime::Instant{};
}

// The method argument and the timeout are ignored.
HttpAnswer url_session_get(const std::string& url, const std::string&, tovra_core::runtime::Duration, std::size_t max_body) {
  auto s = MacSystem::current();
  if (!s) return HttpAnswer{std::nullopt, "no network"};
  // Answered from any thread: the table is only written by the test before it asks.
  auto it = s->impl().http.find(url);
  if (it == s->impl().http.end()) return HttpAnswer{std::nullopt, "Could not connect to the server."};
  auto answer = it->second;
  // A body longer than max_body fails, and one of exactly max_body bytes is returned as stored.
  if (answer.body && answer.body->size() > max_body) return HttpAnswer{std::nullopt, "The response is too large."};
  return answer;
}

}  // namespace tovra_macos::system
