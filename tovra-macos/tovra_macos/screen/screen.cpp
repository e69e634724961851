/*
 * Builds the display list by combining CoreGraphics display bounds with AppKit's visible frames
 * and scales, converting AppKit's bottom-left values into the global top-left space. Every
 * conversion uses the height of the first NSScreen. screens() consults AppKit only on the main
 * thread; elsewhere it keeps each CoreGraphics frame and the default scale.
 */
#include "tovra_macos/screen/screen.h"

#include <algorithm>

#include "tovra_macos/private/private.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::screen {

Frame from_appkit(const Frame& rect, double main_height) {
  // Example: with H = 1080, an AppKit rectangle at y 100 with height 200 becomes y = 1080 − 100 −
  // 200 = 780, the distance from the top of the main display to its top edge.
  return Frame{rect.x, main_height - rect.y - rect.height, rect.width, rect.height};
}

Point from_appkit(const Point& point, double main_height) { return Point{point.x, main_height - point.y}; }

namespace {
std::optional<double> main_height() {
  auto list = system::ns_screen_screens();
  if (list.empty()) return std::nullopt;
  return list.front().frame.height;
}
}  // namespace

std::vector<AppKitScreen> appkit_screens() {
  std::vector<AppKitScreen> out;
  auto list = system::ns_screen_screens();
  if (list.empty()) return out;
  double h = list.front().frame.height;
  for (const auto& s : list) {
    auto number = s.device_description.get("NSScreenNumber");
    // A screen whose number is neither an integer nor a real cannot be matched to a display, so it
    // is skipped.
    if (number.type() != system::Value::Type::Integer && number.type() != system::Value::Type::Real) continue;
    out.push_back(AppKitScreen{std::uint32_t(*number.as_int64()), from_appkit(s.visible_frame, h),
                               s.backing_scale_factor});
  }
  return out;
}

std::vector<Screen> screens() {
  auto main = system::cg_main_display_id();
  std::vector<std::uint32_t> ids;
  // A failed display-list call gives an empty list, never a partial one.
  if (system::cg_get_active_display_list(max_displays, ids) != system::cg_success) return {};
  std::vector<AppKitScreen> appkit;
  if (system::is_main_thread()) appkit = appkit_screens();
  std::vector<Screen> out;
  for (auto id : ids) {
    Screen s;
    s.display_id = id;
    s.frame = system::cg_display_bounds(id);
    s.visible_frame = s.frame;
    s.scale = default_scale;
    // The first NSScreen with this display id wins; without one, the display keeps its full frame
    // as its visible frame and keeps the default scale.
    for (const auto& a : appkit)
      if (a.display_id == id) {
        s.visible_frame = a.visible_frame;
        s.scale = a.scale;
        break;
      }
    // A display without a UUID is still listed, with an empty string.
    s.uuid = private_::display_uuid(id).value_or("");
    s.is_main = id == main;
    out.push_back(std::move(s));
  }
  // The comparator is true only for main before non-main, which is a valid ordering. stable_sort
  // therefore moves only the main display to the front and keeps the others in system order.
  std::stable_sort(out.begin(), out.end(), [](const Screen& a, const Screen& b) { return a.is_main && !b.is_main; });
  return out;
}

std::optional<Point> pointer_location() {
  // AppKit is read only on the main thread, so other threads get no location.
  if (!system::is_main_thread()) return std::nullopt;
  auto h = main_height();
  if (!h) return std::nullopt;
  return from_appkit(system::ns_event_mouse_location(), *h);
}

}  // namespace tovra_macos::screen
