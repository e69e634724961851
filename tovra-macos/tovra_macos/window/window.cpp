/*
 * Reads, lists and drives other applications' windows through the accessibility element wrapper,
 * the window server's window list and private window-server calls. read_window is the single
 * window test shared by listing, the token walk and refresh, so every Window gets its fields from
 * one batched attribute read. Windows are enumerated from an application's window list, from the
 * window server's ids per process, and from a time-budgeted walk over element ids that the caller
 * resumes through a cursor. Each operation looks the element up again from the stored platform
 * handle and does nothing when that lookup fails. grab leaves the left button pressed until
 * release posts the button-up event.
 */
#include "tovra_macos/window/window.h"

#include "tovra_macos/private/private.h"
#include "tovra_macos/space/space.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::window {

namespace {
using system::Value;

constexpr std::uint32_t exclude_desktop_elements = 16;
constexpr std::uint32_t on_screen_only = 1;
constexpr std::uint32_t hid_event_tap = 0;
constexpr std::uint32_t left_button = 0;
constexpr std::uint32_t left_mouse_down = 1;
constexpr std::uint32_t left_mouse_up = 2;
constexpr std::uint32_t mouse_moved = 5;
constexpr std::uint32_t left_mouse_dragged = 6;
constexpr double grab_offset = 40;

// This order fixes the indices read_window uses: 0 role, 1 subrole, 2 title, 3 position, 4 size, 5
// minimised, 6 full screen.
const std::vector<std::string>& window_attributes() {
  static const std::vector<std::string> names{ax::name::role,      ax::name::subrole,   ax::name::title,
                                              ax::name::position,  ax::name::size,      ax::name::minimized,
                                              ax::name::full_screen};
  return names;
}

void post_mouse(std::uint32_t type, Point at) {
  // Nothing is posted when the event cannot be created.
  if (auto event = system::cg_event_create_mouse_event(type, at, left_button)) system::cg_event_post(hid_event_tap, event);
}

std::optional<std::int64_t> number(const Value& dictionary, const char* key) {
  return private_::as_number(dictionary.get(key));
}
}  // namespace

std::optional<Window> read_window(const ax::Element& element, std::int32_t pid) {
  auto v = element.values(window_attributes());
  // A read that returns a different number of values counts as a failure, since the indices below
  // depend on the count.
  if (v.size() != window_attributes().size()) return std::nullopt;
  auto role = ax::string_of(v[0]);
  if (!role || *role != ax::name::window_role) return std::nullopt;
  // An unreadable subrole passes; only a readable subrole other than a standard window or a dialog
  // rejects the window.
  if (auto subrole = ax::string_of(v[1]); subrole && *subrole != ax::name::standard_window && *subrole != ax::name::dialog)
    return std::nullopt;
  auto size = ax::size_of(v[4]);
  if (!size || size->width < min_width || size->height < min_height) return std::nullopt;
  auto id = private_::window_id(element);
  if (!id) return std::nullopt;
  if (auto level = private_::window_level(*id); level && *level != 0) return std::nullopt;
  // Position falls back to the origin, whereas an unreadable size has already rejected the window.
  auto position = ax::point_of(v[3]).value_or(Point{0, 0});
  Window w;
  w.title = ax::string_of(v[2]).value_or("");
  w.spaces = private_::spaces_for_windows({*id});
  w.element = ax::to_platform(element);
  w.frame = {position.x, position.y, size->width, size->height};
  w.id = *id;
  w.pid = pid;
  w.minimized = ax::bool_of(v[5]).value_or(false);
  w.fullscreen = ax::bool_of(v[6]).value_or(false);
  return w;
}

std::vector<Window> listed_windows(std::int32_t pid) {
  std::vector<Window> out;
  std::set<std::uint32_t> seen;
  auto app = ax::Element::application(pid);
  for (const auto& element : app.elements(ax::name::windows)) {
    auto w = read_window(element, pid);
    // The first element seen for a window id wins, and later duplicates are dropped.
    if (!w || !seen.insert(w->id).second) continue;
    out.push_back(std::move(*w));
  }
  return out;
}

std::optional<std::uint32_t> focused_window_of(std::int32_t pid) {
  auto app = ax::Element::application(pid);
  auto focused = app.attribute(ax::name::focused_window);
  // The attribute must be an element; any other value type gives nothing.
  if (!focused || focused->type() != Value::Type::Element) return std::nullopt;
  return private_::window_id(ax::Element(*focused));
}

std::map<std::int32_t, std::set<std::uint32_t>> window_ids_by_process() {
  std::map<std::int32_t, std::set<std::uint32_t>> out;
  auto info = system::cg_window_list_copy_window_info(exclude_desktop_elements, 0);
  auto list = info.as_array();
  if (!list) return out;
  std::vector<std::uint64_t> space_ids;
  for (const auto& s : space::spaces()) space_ids.push_back(s.id);
  // These are the ids of windows placed on any Space, so off-screen windows on other Spaces still
  // count.
  auto placed = private_::windows_in_spaces(space_ids);
  for (const auto& entry : *list) {
    if (!entry.as_dictionary()) continue;
    auto layer = number(entry, "kCGWindowLayer");
    if (!layer || *layer != 0) continue;
    auto pid = number(entry, "kCGWindowOwnerPID");
    auto id = number(entry, "kCGWindowNumber");
    if (!pid || !id) continue;
    bool onscreen = entry.get("kCGWindowIsOnscreen").as_boolean().value_or(false);
    // A window that is off screen and on no known Space is skipped. A window on screen passes
    // without the Space check.
    if (!onscreen && !placed.count(std::uint32_t(*id))) continue;
    auto bounds = entry.get("kCGWindowBounds");
    if (!bounds.as_dictionary()) continue;
    auto width = number(bounds, "Width");
    auto height = number(bounds, "Height");
    if (!width || !height || *width < min_width || *height < min_height) continue;
    out[std::int32_t(*pid)].insert(std::uint32_t(*id));
  }
  return out;
}

WalkStep walk_step(std::int32_t pid, std::uint64_t& cursor, Duration budget) {
  WalkStep step;
  auto start = system::monotonic_now();
  while (cursor < token_search_end) {
    // The clock is checked before each id. With a zero budget no id is tried, and the step is not
    // done unless the cursor is already at the end.
    if (system::monotonic_now() - start >= budget) return step;
    // The cursor moves past each tried id whether or not it yielded a window, so the next step
    // resumes after it. Example: cursor 998 with ample budget tries 998 and 999, leaves the cursor
    // at 1000 and reports done.
    auto element_id = cursor++;
    if (auto element = private_::element_with_token(pid, element_id))
      if (auto w = read_window(*element, pid)) step.found.push_back(std::move(*w));
  }
  step.done = true;
  return step;
}

std::optional<std::uint32_t> window_at(double x, double y) {
  auto info = system::cg_window_list_copy_window_info(exclude_desktop_elements | on_screen_only, 0);
  auto list = info.as_array();
  if (!list) return std::nullopt;
  auto own = system::own_pid();
  // Entries are tested in the list's order, the first hit wins, and the program's own windows are
  // skipped.
  for (const auto& entry : *list) {
    if (!entry.as_dictionary()) continue;
    auto layer = number(entry, "kCGWindowLayer");
    if (!layer || *layer != 0) continue;
    if (number(entry, "kCGWindowOwnerPID") == std::optional<std::int64_t>(own)) continue;
    auto bounds = entry.get("kCGWindowBounds");
    // Missing bounds fields read as 0, which then fails the size test.
    double bx = double(number(bounds, "X").value_or(0));
    double by = double(number(bounds, "Y").value_or(0));
    double bw = double(number(bounds, "Width").value_or(0));
    double bh = double(number(bounds, "Height").value_or(0));
    // Containment is half-open, so a point on the right or bottom edge lies outside.
    if (x >= bx && x < bx + bw && y >= by && y < by + bh && bh >= min_height && bw >= min_width) {
      auto id = number(entry, "kCGWindowNumber");
      if (id) return std::uint32_t(*id);
    }
  }
  return std::nullopt;
}

bool refresh(Window& window) {
  auto element = ax::from_platform(window.element);
  if (!element) return false;
  auto fresh = read_window(*element, window.pid);
  if (!fresh) return false;
  // Every field is replaced, including the element handle and the spaces.
  window = std::move(*fresh);
  return true;
}

void refresh_spaces(Window& window) { window.spaces = private_::spaces_for_windows({window.id}); }

void set_position(const Window& window, double x, double y) {
  if (auto e = ax::from_platform(window.element)) e->set_point(ax::name::position, x, y);
}

void set_size(const Window& window, double width, double height) {
  if (auto e = ax::from_platform(window.element)) e->set_size(ax::name::size, width, height);
}

void minimize(const Window& window) {
  if (auto e = ax::from_platform(window.element)) e->set_boolean(ax::name::minimized, true);
}

void unminimize(const Window& window) {
  if (auto e = ax::from_platform(window.element)) e->set_boolean(ax::name::minimized, false);
}

void leave_fullscreen(const Window& window) {
  if (auto e = ax::from_platform(window.element)) e->set_boolean(ax::name::full_screen, false);
}

void close(const Window& window) {
  auto e = ax::from_platform(window.element);
  if (!e) return;
  // Full screen is left first, decided by the stored flag rather than a fresh read.
  if (window.fullscreen) e->set_boolean(ax::name::full_screen, false);
  auto button = e->attribute(ax::name::close_button);
  if (button && button->type() == Value::Type::Element) ax::Element(*button).perform(ax::name::press);
}

std::array<std::uint8_t, event_record_size> event_record(std::uint32_t window, std::uint8_t phase) {
  std::array<std::uint8_t, event_record_size> record{};
  record[4] = 0xF8;
  record[8] = phase;
  for (std::size_t i = 32; i < 48; ++i) record[i] = 0xFF;
  record[58] = 0x10;
  // The id is stored little-endian: 0x12345678 puts 0x78, 0x56, 0x34, 0x12 into bytes 60 to 63.
  for (std::size_t i = 0; i < 4; ++i) record[60 + i] = std::uint8_t(window >> (8 * i));
  return record;
}

void focus(const Window& window) {
  system::ProcessSerialNumber process;
  // A result of zero means the process was found. Only then are the front call and the two event
  // records, phase 1 and then phase 2, sent.
  if (system::get_process_for_pid(window.pid, process) == 0) {
    system::slps_set_front_process_with_options(process, window.id, front_mode_user_generated);
    for (std::uint8_t phase : {std::uint8_t(1), std::uint8_t(2)}) {
      auto record = event_record(window.id, phase);
      system::slps_post_event_record_to(process, record);
    }
  }
  // The raise runs whether or not the process lookup succeeded.
  if (auto e = ax::from_platform(window.element)) e->perform(ax::name::raise);
}

std::optional<Point> grab(const Window& window) {
  auto e = ax::from_platform(window.element);
  if (!e) return std::nullopt;
  auto button = e->attribute(ax::name::minimize_button);
  if (!button || button->type() != Value::Type::Element) return std::nullopt;
  ax::Element minimize_button(*button);
  auto position = minimize_button.point(ax::name::position);
  auto size = minimize_button.size(ax::name::size);
  if (!position || !size) return std::nullopt;
  // Example: a minimise button at (100, 10) sized 14 × 16 gives (100 + 14 + 40, 10 + 8) = (154,
  // 18).
  Point at{position->x + size->width + grab_offset, position->y + size->height * 0.5};
  post_mouse(mouse_moved, at);
  post_mouse(left_mouse_down, at);
  // Dragging one point down and to the right after the press starts the drag. The button stays
  // down until release.
  post_mouse(left_mouse_dragged, Point{at.x + 1, at.y + 1});
  return at;
}

// Posts only the button-up event at the given point, for example the point grab returned.
void release(double x, double y) { post_mouse(left_mouse_up, Point{x, y}); }

}  // namespace tovra_macos::window
