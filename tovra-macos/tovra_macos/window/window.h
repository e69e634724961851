#pragma once
// Windows of other applications: the window test, enumeration from accessibility, the
// window server and remote tokens, and every operation on one window.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "tovra_core/platform/geometry.h"
#include "tovra_core/platform/window.h"
#include "tovra_core/runtime/clock.h"
#include "tovra_macos/ax/element.h"

namespace tovra_macos::window {

using tovra_core::platform::Point;
using tovra_core::platform::Window;
using tovra_core::runtime::Duration;

// Windows smaller than this are not real windows.
inline constexpr double min_width = 100;
inline constexpr double min_height = 50;
// Element ids the remote-token search tries: 0 up to (not including) this.
inline constexpr std::uint64_t token_search_end = 1000;
// The front-process mode that brings only the given window forward.
inline constexpr std::uint32_t front_mode_user_generated = 0x200;
inline constexpr std::size_t event_record_size = 248;

// The window test and read: one batched read of role, subrole, title, position, size,
// minimised and full screen. Absent when the role is not "AXWindow", the subrole is a
// text other than "AXStandardWindow" or "AXDialog" (an unreadable one passes), the
// size is unreadable or below 100 × 50, the window id cannot be had, or the window
// level reads as anything but 0 (an unreadable level passes).
std::optional<Window> read_window(const ax::Element& element, std::int32_t pid);
// The windows the application's "AXWindows" lists that pass the test, in that order;
// of several elements with one window id only the first.
std::vector<Window> listed_windows(std::int32_t pid);
// The id of the application's "AXFocusedWindow"; absent on any failure or id 0.
std::optional<std::uint32_t> focused_window_of(std::int32_t pid);
// Every real window (layer 0, at least 100 × 50, on screen or placed on some Space)
// that the window server knows, by owner pid.
std::map<std::int32_t, std::set<std::uint32_t>> window_ids_by_process();

struct WalkStep {
  std::vector<Window> found;
  bool done = false;
};
// One step of the remote-token search over element ids `cursor` .. 999 of the process:
// tries ids while the elapsed time is below `budget`, advancing `cursor`; done once the
// cursor reaches 1000 (at once when it already has).
WalkStep walk_step(std::int32_t pid, std::uint64_t& cursor, Duration budget);
// The front-most real window of another process under the point (top-left space).
std::optional<std::uint32_t> window_at(double x, double y);

// Reads the window again; on success replaces every field and returns true, otherwise
// leaves it unchanged and returns false.
bool refresh(Window& window);
void refresh_spaces(Window& window);
void set_position(const Window& window, double x, double y);
void set_size(const Window& window, double width, double height);
void minimize(const Window& window);
void unminimize(const Window& window);
void leave_fullscreen(const Window& window);
// Leaves full screen first when the record says full screen, then presses the close
// button if there is one.
void close(const Window& window);
// Brings the window's process and the window to the front (window server), then raises
// the window by accessibility; the raise happens also when the process is unknown.
void focus(const Window& window);
// Presses the left button on the title bar, 40 points right of the minimise button and
// level with its middle, and starts a drag. The pressed point, or absent (nothing
// posted) when the minimise button or its position or size cannot be read.
std::optional<Point> grab(const Window& window);
// Releases the left button at the point.
void release(double x, double y);

// The event record posted to a process to make the window key: 248 bytes, zero but
// byte 4 = 0xF8, byte 8 = `phase` (1, then 2), bytes 32..47 = 0xFF, byte 58 = 0x10,
// bytes 60..63 = the window id (u32 little-endian).
std::array<std::uint8_t, event_record_size> event_record(std::uint32_t window, std::uint8_t phase);

}  // namespace tovra_macos::window
