#pragma once
// How an application's Dock badge text shows on its icon: a counter for a whole
// number, a dot for anything else.
#include <optional>
#include <string>
#include <string_view>

namespace tovra::rows {

struct Badge {
  enum class Kind { Counter, Dot };
  Kind kind = Kind::Dot;
  std::string text;  // the counter's text ("12", "99+"); empty for a dot
  friend bool operator==(const Badge&, const Badge&) = default;
};

// Counters from this value on read "99+".
inline constexpr unsigned long long counter_limit = 100;

// The badge for a badge text, or none when there is no text. The text is trimmed of
// white space at both ends; digits only, with an optional leading "+" and no overflow
// of an unsigned 64-bit value, make a counter; anything else (empty, negative, a
// bullet, a lone "+") makes a dot.
std::optional<Badge> badge_of(const std::optional<std::string>& text);

}  // namespace tovra::rows
