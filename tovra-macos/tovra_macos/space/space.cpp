/*
 * Reads the window server's Space layout for every display, and switches desktops by replaying the
 * keyboard shortcut the system assigns to each one. hot_key_of maps a desktop index to its
 * symbolic hot key, and key_of looks up the key code and modifiers bound to that hot key.
 * press_shortcut posts that key as synthetic events. enable_shortcut turns on an assigned but
 * disabled hot key, which press_shortcut never does itself.
 */
#include "tovra_macos/space/space.h"

#include "tovra_macos/private/private.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::space {

namespace {
// Both synthetic key events are posted to this same tap.
constexpr std::uint32_t hid_event_tap = 0;

struct Key {
  std::uint16_t code;
  std::uint32_t modifiers;
};

// The assigned key of a hot key; absent when the lookup fails or no key is assigned.
std::optional<Key> key_of(std::uint32_t hot_key) {
  // Starts at the unassigned code, so an output left untouched still reads as no key; the
  // key-equivalent output is not requested (nullptr).
  std::uint16_t code = unassigned_key;
  std::uint32_t modifiers = 0;
  if (system::cgs_get_symbolic_hot_key_value(hot_key, nullptr, &code, &modifiers) != system::cg_success) return std::nullopt;
  if (code == unassigned_key) return std::nullopt;
  return Key{code, modifiers};
}
}  // namespace

std::vector<Space> spaces() {
  std::vector<Space> out;
  auto displays = system::cgs_copy_managed_display_spaces(system::cgs_main_connection_id());
  auto list = displays.as_array();
  if (!list) return out;
  // One counter runs across all displays. Example: with two displays holding three and two
  // desktops, the second display's desktops get indices 3 and 4.
  unsigned desktops = 0;
  for (const auto& display : *list) {
    if (!display.as_dictionary()) continue;
    auto identifier = display.get("Display Identifier").as_string();
    if (!identifier) continue;
    auto entries = display.get("Spaces").as_array();
    if (!entries) continue;
    for (const auto& entry : *entries) {
      if (!entry.as_dictionary()) continue;
      auto id = private_::as_number(entry.get("id64"));
      if (!id) continue;
      Space s;
      s.display = *identifier;
      s.id = std::uint64_t(*id);
      auto type = private_::as_number(entry.get("type"));
      // A missing or non-zero type counts as full screen, so that Space gets no index and does not
      // advance the counter.
      if (type && *type == 0) {
        s.index = desktops++;
        s.fullscreen = false;
      } else {
        s.fullscreen = true;
      }
      out.push_back(std::move(s));
    }
  }
  return out;
}

std::uint64_t current_space(const std::string& display) {
  return system::cgs_managed_display_get_current_space(system::cgs_main_connection_id(), system::Value::string(display));
}

bool is_current(const Space& space) { return current_space(space.display) == space.id; }

std::optional<std::uint32_t> hot_key_of(const Space& space) {
  // Example: index 2 gives hot key 118 + 2 = 120. A full-screen Space, a Space without an index,
  // or an index of 16 or more gets none.
  if (space.fullscreen || !space.index || *space.index >= shortcut_desktops) return std::nullopt;
  return first_desktop_hot_key + *space.index;
}

bool enable_shortcut(const Space& space) {
  auto hot_key = hot_key_of(space);
  if (!hot_key || !key_of(*hot_key)) return false;
  // Only the enabled state is changed, and only when it is off. The set call's result is not
  // checked, and the function answers true once a key is assigned.
  if (!system::cgs_is_symbolic_hot_key_enabled(*hot_key)) system::cgs_set_symbolic_hot_key_enabled(*hot_key, true);
  return true;
}

bool press_shortcut(const Space& space) {
  auto hot_key = hot_key_of(space);
  if (!hot_key) return false;
  auto key = key_of(*hot_key);
  if (!key) return false;
  // The key-down carries the assigned modifiers; the matching key-up below is sent with its flags
  // cleared.
  if (auto down = system::cg_event_create_keyboard_event(key->code, true)) {
    system::cg_event_set_flags(down, key->modifiers);
    system::cg_event_post(hid_event_tap, down);
  }
  if (auto up = system::cg_event_create_keyboard_event(key->code, false)) {
    system::cg_event_set_flags(up, 0);
    system::cg_event_post(hid_event_tap, up);
  }
  return true;
}

}  // namespace tovra_macos::space
