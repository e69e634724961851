#pragma once
// The four modifier keys a chord is made of, in their fixed order. Read as
// `key::stored_name`, `key::label`. On Linux, Option is Alt and Command is Super.
#include <array>
#include <cstdint>
#include <string_view>

namespace tovra_core::shortcut {

enum class Key : std::uint8_t {
  Control = 0,
  Option = 1,
  Shift = 2,
  Command = 3,
};

// Every key, in order.
inline constexpr std::array<Key, 4> all_keys = {Key::Control, Key::Option, Key::Shift, Key::Command};

namespace key {

// The key's name in a stored chord text ("control", "option", "shift", "command").
std::string_view stored_name(Key key);

// The key's label on screen ("Ctrl", "Opt", "Shift", "Cmd").
std::string_view label(Key key);

}  // namespace key
}  // namespace tovra_core::shortcut
