/*
 * Maps key symbols to the four modifiers, builds a key code → modifier table from a whole keyboard
 * mapping, and turns either a set of held codes or a core modifier mask into a Modifiers state.
 */
#include "tovra_linux/x11/input/modifier_keys.h"

#include <xcb/xproto.h>

namespace tovra_linux::x11 {

std::optional<ModifierKey> modifier_of_keysym(std::uint32_t keysym) {
  switch (keysym) {
    case kShiftL:
    case kShiftR: return ModifierKey::Shift;
    case kControlL:
    case kControlR: return ModifierKey::Control;
    case kMetaL:
    case kMetaR:
    case kAltL:
    case kAltR: return ModifierKey::Option;
    case kSuperL:
    case kSuperR: return ModifierKey::Command;
    default: return std::nullopt;
  }
}

std::map<std::uint8_t, ModifierKey> modifier_codes(std::span<const std::uint32_t> keysyms, std::uint8_t first_code,
                                                   std::uint8_t per_code) {
  std::map<std::uint8_t, ModifierKey> out;
  // A zero width would never advance the loop below, so the table stays empty.
  if (per_code == 0) return out;
  // Each step reads one row of `per_code` symbols; a trailing short row is dropped, e.g. 5 symbols
  // at 2 per code give rows at 0 and 2, while row 4 is skipped.
  for (std::size_t i = 0; i + per_code <= keysyms.size(); i += per_code) {
    const std::size_t code = first_code + i / per_code;
    // Codes past 255 cannot fit a key code, so later rows are ignored.
    if (code > 255) break;
    for (std::size_t j = 0; j < per_code; ++j) {
      if (auto m = modifier_of_keysym(keysyms[i + j])) {
        out.emplace(static_cast<std::uint8_t>(code), *m);
        // The row's first modifier symbol wins, and emplace keeps any code already present.
        break;
      }
    }
  }
  return out;
}

tovra_core::platform::Modifiers modifiers_of(const std::set<std::uint8_t>& held,
                                             const std::map<std::uint8_t, ModifierKey>& codes) {
  tovra_core::platform::Modifiers m;
  for (auto code : held) {
    auto found = codes.find(code);
    // Held keys that are not modifier keys add nothing.
    if (found == codes.end()) continue;
    switch (found->second) {
      case ModifierKey::Shift: m.shift = true; break;
      case ModifierKey::Control: m.control = true; break;
      case ModifierKey::Option: m.option = true; break;
      case ModifierKey::Command: m.command = true; break;
    }
  }
  return m;
}

tovra_core::platform::Modifiers modifiers_of_mask(std::uint16_t mask) {
  // The flags are set by position, so their order must follow Modifiers' member order.
  return {(mask & XCB_MOD_MASK_CONTROL) != 0, (mask & XCB_MOD_MASK_1) != 0, (mask & XCB_MOD_MASK_SHIFT) != 0,
          (mask & XCB_MOD_MASK_4) != 0};
}

}  // namespace tovra_linux::x11
