/*
 * Converts modifier-key chords to and from their stored text and answers per-key queries; both
 * directions go through key::stored_name, and keys() fixes the order that stored() writes in.
 */
#include "tovra_core/shortcut/chord.h"

namespace tovra_core::shortcut {

namespace {

constexpr char separator = '+';

// Linear, exact and case-sensitive; an empty part matches no key.
std::optional<Key> key_named(std::string_view name) {
  for (Key key : all_keys) {
    if (key::stored_name(key) == name) return key;
  }
  return std::nullopt;
}

}  // namespace

Chord Chord::of(std::initializer_list<Key> keys) {
  Chord chord;
  for (Key key : keys) chord.set(key, true);
  return chord;
}

std::optional<Chord> Chord::from_stored(std::string_view text) {
  Chord chord;
  if (text.empty()) return chord;
  // Each pass reads up to the next '+' (or the rest when none remains), so "control+shift" takes
  // two passes and "control+" fails on its empty second part; a repeated name just sets the key
  // again.
  while (true) {
    const auto end = text.find(separator);
    const auto key = key_named(text.substr(0, end));
    if (!key) return std::nullopt;
    chord.set(*key, true);
    if (end == std::string_view::npos) return chord;
    text.remove_prefix(end + 1);
  }
}

std::string Chord::stored() const {
  std::string text;
  // Order comes from all_keys, not from the parsed text: "shift+control" is stored back as
  // "control+shift".
  for (Key key : keys()) {
    if (!text.empty()) text += separator;
    text += key::stored_name(key);
  }
  return text;
}

bool Chord::has(Key key) const {
  switch (key) {
    case Key::Control:
      return control;
    case Key::Option:
      return option;
    case Key::Shift:
      return shift;
    case Key::Command:
      return command;
  }
  // Reached only for a value outside the four enumerators.
  return false;
}

std::vector<Key> Chord::keys() const {
  std::vector<Key> set_keys;
  for (Key key : all_keys) {
    if (has(key)) set_keys.push_back(key);
  }
  return set_keys;
}

void Chord::set(Key key, bool on) {
  switch (key) {
    case Key::Control:
      control = on;
      break;
    case Key::Option:
      option = on;
      break;
    case Key::Shift:
      shift = on;
      break;
    case Key::Command:
      command = on;
      break;
  }
}

}  // namespace tovra_core::shortcut
