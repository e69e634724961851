#pragma once
// What the change watcher reports. Two changes of the same kind and payload are equal,
// so a set of pending changes collapses duplicates.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace tovra_core::platform {

struct Change {
  enum class Kind : std::uint8_t {
    AppsChanged,      // the running applications or their active/hidden state changed
    WindowsChanged,   // pid: the window list of that application may have changed
    WindowChanged,    // pid, window: moved, resized, retitled, minimized or restored
    WindowDestroyed,  // pid, window: destroyed
    FocusChanged,     // pid: the focused or main window changed
    SpaceChanged,     // the active Space changed
    ScreensChanged,   // the screen configuration changed
  };
  Kind kind = Kind::AppsChanged;
  std::int32_t pid = 0;       // 0 for the kinds without a pid
  std::uint32_t window = 0;   // 0 for the kinds without a window

  static Change apps_changed() { return {Kind::AppsChanged, 0, 0}; }
  static Change windows_changed(std::int32_t pid) { return {Kind::WindowsChanged, pid, 0}; }
  static Change window_changed(std::int32_t pid, std::uint32_t id) { return {Kind::WindowChanged, pid, id}; }
  static Change window_destroyed(std::int32_t pid, std::uint32_t id) { return {Kind::WindowDestroyed, pid, id}; }
  static Change focus_changed(std::int32_t pid) { return {Kind::FocusChanged, pid, 0}; }
  static Change space_changed() { return {Kind::SpaceChanged, 0, 0}; }
  static Change screens_changed() { return {Kind::ScreensChanged, 0, 0}; }

  friend bool operator==(const Change&, const Change&) = default;
};

struct ChangeHash {
  std::size_t operator()(const Change& c) const noexcept {
    return std::hash<std::uint64_t>()((std::uint64_t(c.kind) << 56) ^ (std::uint64_t(std::uint32_t(c.pid)) << 24) ^
                                      c.window);
  }
};

}  // namespace tovra_core::platform
