/*
 * Maps EWMH desktops and full-screen windows onto 64-bit Space ids and decides which Space each
 * monitor shows. It reads only the snapshot and the monitor list. Desktop ids and full-screen ids
 * are kept apart by bit 63.
 */
#include "tovra_linux/x11/desktops/spaces.h"

#include "tovra_linux/x11/clients/window_test.h"

namespace tovra_linux::x11 {
namespace {
constexpr std::uint64_t kFullscreenBit = 1ull << 63;
constexpr std::uint64_t kLowHalf = 0xFFFFFFFFull;
}  // namespace

std::uint64_t desktop_space_id(const Monitor& monitor, std::uint32_t desktop) {
  // Masking the monitor id to 31 bits keeps bit 63 clear, so a desktop id never looks full-screen.
  // The +1 keeps the low half nonzero. Example: monitor id 5 and desktop 2 give
  // 0x0000000500000003.
  return (std::uint64_t(monitor.id & 0x7FFFFFFF) << 32) | (std::uint64_t(desktop) + 1);
}

std::uint64_t fullscreen_space_id(xcb_window_t window) { return kFullscreenBit | window; }

std::optional<std::uint32_t> desktop_of_space(std::uint64_t id) {
  // Bit 63 set, or a zero low half, cannot come from desktop_space_id, so neither yields a
  // desktop. Otherwise the low half minus one is the desktop: 3 gives 2.
  if (id & kFullscreenBit || (id & kLowHalf) == 0) return std::nullopt;
  return static_cast<std::uint32_t>((id & kLowHalf) - 1);
}

bool is_fullscreen(const Client& client, const Atoms& atoms) {
  return qualifies(client, atoms) && client.has_state(atoms._NET_WM_STATE_FULLSCREEN);
}

bool is_visible(const Snapshot& snapshot, const Client& client, const Atoms& atoms) {
  return snapshot.on_current_desktop(client) && !client.has_state(atoms._NET_WM_STATE_HIDDEN) &&
         client.wm_state.value_or(kNormalState) != kIconicState;
}

std::vector<tovra_core::platform::Space> list_spaces(const Snapshot& snapshot, const std::vector<Monitor>& monitors,
                                                     const Atoms& atoms) {
  std::vector<tovra_core::platform::Space> out;
  for (std::size_t m = 0; m < monitors.size(); ++m) {
    for (std::uint32_t d = 0; d < snapshot.desktop_count; ++d)
      out.push_back({d, monitors[m].name, desktop_space_id(monitors[m], d), false});
    for (auto id : snapshot.clients) {
      const auto* client = snapshot.find(id);
      // A full-screen client joins the monitor whose index monitor_of returns for its frame.
      // Clients missing from the snapshot are skipped.
      if (client && is_fullscreen(*client, atoms) && monitor_of(monitors, client->frame) == m)
        out.push_back({std::nullopt, monitors[m].name, fullscreen_space_id(id), true});
    }
  }
  return out;
}

std::uint64_t showing_space(const Snapshot& snapshot, const std::vector<Monitor>& monitors, std::size_t monitor,
                            const Atoms& atoms) {
  // Walks the stacking list from its end. The first qualifying, visible window on this monitor
  // alone decides: if it is full screen it gives its own Space, otherwise the loop stops and the
  // current desktop is used.
  for (auto it = snapshot.stacking.rbegin(); it != snapshot.stacking.rend(); ++it) {
    const auto* client = snapshot.find(*it);
    if (!client || !qualifies(*client, atoms) || !is_visible(snapshot, *client, atoms)) continue;
    if (monitor_of(monitors, client->frame) != monitor) continue;
    if (is_fullscreen(*client, atoms)) return fullscreen_space_id(client->id);
    break;
  }
  return desktop_space_id(monitors[monitor], snapshot.current_desktop);
}

std::vector<std::uint64_t> spaces_of(const Snapshot& snapshot, const std::vector<Monitor>& monitors,
                                     const Client& client, const Atoms& atoms) {
  if (is_fullscreen(client, atoms)) return {fullscreen_space_id(client.id)};
  const auto& monitor = monitors[monitor_of(monitors, client.frame)];
  // A desktop of kAllDesktops puts the window on every desktop of its monitor. A window with no
  // desktop counts as on the current one.
  if (client.desktop && *client.desktop == kAllDesktops) {
    std::vector<std::uint64_t> all;
    for (std::uint32_t d = 0; d < snapshot.desktop_count; ++d) all.push_back(desktop_space_id(monitor, d));
    return all;
  }
  return {desktop_space_id(monitor, client.desktop.value_or(snapshot.current_desktop))};
}

}  // namespace tovra_linux::x11
