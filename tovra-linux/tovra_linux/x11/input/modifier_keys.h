#pragma once
// Which key codes are modifier keys, from the keyboard mapping's key symbols, and the
// modifier state that a set of held key codes means.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>

#include "tovra_core/platform/input.h"

namespace tovra_linux::x11 {

enum class ModifierKey : std::uint8_t { Shift, Control, Option, Command };

// Key symbols of the modifier keys (X11 keysymdef values).
inline constexpr std::uint32_t kShiftL = 0xffe1, kShiftR = 0xffe2, kControlL = 0xffe3, kControlR = 0xffe4;
inline constexpr std::uint32_t kMetaL = 0xffe7, kMetaR = 0xffe8, kAltL = 0xffe9, kAltR = 0xffea;
inline constexpr std::uint32_t kSuperL = 0xffeb, kSuperR = 0xffec;

// The modifier a key symbol stands for: Alt and Meta are Option, Super is Command.
std::optional<ModifierKey> modifier_of_keysym(std::uint32_t keysym);

// Key code → modifier, from a keyboard mapping of `per_code` symbols per key code
// starting at `first_code`. A code whose symbols name several modifiers takes the first.
std::map<std::uint8_t, ModifierKey> modifier_codes(std::span<const std::uint32_t> keysyms, std::uint8_t first_code,
                                                   std::uint8_t per_code);

// The state the held codes make.
tovra_core::platform::Modifiers modifiers_of(const std::set<std::uint8_t>& held,
                                             const std::map<std::uint8_t, ModifierKey>& codes);

// The state a core event or QueryPointer mask states (Shift, Control, Mod1 as Option,
// Mod4 as Command).
tovra_core::platform::Modifiers modifiers_of_mask(std::uint16_t mask);

}  // namespace tovra_linux::x11
