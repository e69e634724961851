/*
 * Turns an optional badge text into a Badge. The text is trimmed, then an optional "+" followed by
 * digits is parsed as an unsigned 64-bit number. Success gives a counter, shown as "99+" from 100
 * on, and any failure gives a dot.
 */
#include "tovra/rows/badge.h"

#include <charconv>
#include <cstdint>

namespace tovra::rows {

namespace {

// These are the six ASCII white-space characters, checked without depending on locale.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::uint64_t> whole_number(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    // Every character must be a digit here, so from_chars can fail only by overflow or not
    // consuming the whole text.
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Values above 2^64 − 1 report out of range and become a dot.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Badge> badge_of(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const auto number = whole_number(trim(*text));
  if (!number) return Badge{Badge::Kind::Dot, {}};
  // For example, " +007 " parses to 7 and reads "7", while "100" reads "99+".
  return Badge{Badge::Kind::Counter, *number < counter_limit ? std::to_string(*number) : std::string("99+")};
}

}  // namespace tovra::rows
