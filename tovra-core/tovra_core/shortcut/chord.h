#pragma once
// A shortcut made only of modifier keys. A chord with no keys is valid and means "no
// keys"; an absent chord is `std::optional<Chord>`.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovra_core/shortcut/key.h"

namespace tovra_core::shortcut {

struct Chord {
  bool control = false;
  bool option = false;
  bool shift = false;
  bool command = false;

  friend bool operator==(const Chord&, const Chord&) = default;

  // The chord of exactly these keys (a key named twice is simply set).
  static Chord of(std::initializer_list<Key> keys);

  // Parses a stored chord text: the empty text is the chord with no keys; otherwise
  // the text must be key names ("control", "option", "shift", "command") joined by
  // "+", case-sensitive, without white space. Absent for anything else, including an
  // empty part (a leading, trailing or doubled "+").
  static std::optional<Chord> from_stored(std::string_view text);

  // The stored text: the names of the set keys in key order joined by "+"; the empty
  // text for no keys. `from_stored` reads it back as the same chord.
  std::string stored() const;

  // True when the key is part of the chord.
  bool has(Key key) const;

  // The set keys, in key order (for their labels on screen).
  std::vector<Key> keys() const;

  // True when no key is set.
  bool empty() const { return !control && !option && !shift && !command; }

  // Sets or clears one key.
  void set(Key key, bool on);
};

}  // namespace tovra_core::shortcut
