/*
 * Lower-cases UTF-8 one code point at a time: ASCII inline, other sequences decoded with
 * decode_utf8, looked up first among the multi-code-point mappings, otherwise mapped by
 * lower_simple, then re-encoded. Both lookups are binary searches that need their tables sorted.
 */
#include "tovra_core/text/lower.h"

#include <algorithm>
#include <cstdint>

#include "tovra_core/text/lower_table.h"
#include "tovra_core/text/utf8.h"

namespace tovra_core::text {
namespace {

// Plain UTF-8 encoding by magnitude with no range check, so it expects a code point no greater
// than U+10FFFF.
void encode(char32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

const detail::LowerSpecial* special(char32_t code) {
  const auto* begin = detail::lower_specials;
  const auto* end = begin + detail::lower_special_count;
  const auto* found =
      std::lower_bound(begin, end, code, [](const detail::LowerSpecial& s, char32_t c) { return s.code < c; });
  return found != end && found->code == code ? found : nullptr;
}

}  // namespace

char32_t lower_simple(char32_t code) {
  if (code < 0x80) return (code >= 'A' && code <= 'Z') ? code + ('a' - 'A') : code;
  const auto* begin = detail::lower_runs;
  const auto* end = begin + detail::lower_run_count;
  // The last run starting at or before the code point.
  const auto* after =
      std::upper_bound(begin, end, code, [](char32_t c, const detail::LowerRun& r) { return c < r.first; });
  // A code below every run's first has no mapping.
  if (after == begin) return code;
  const auto& run = *(after - 1);
  // Only every stride-th point of the run maps: with first 10, last 20, stride 2 and delta 5, code
  // 14 becomes 19 while 15 and 21 stay unchanged.
  if (code > run.last || (code - run.first) % run.stride != 0) return code;
  // Widened to signed 64 bits so a negative delta subtracts without unsigned wrap-around.
  return static_cast<char32_t>(static_cast<std::int64_t>(code) + run.delta);
}

std::string to_lower(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    unsigned char lead = static_cast<unsigned char>(utf8.front());
    if (lead < 0x80) {
      out += static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead);
      utf8.remove_prefix(1);
      continue;
    }
    const Utf8Step step = decode_utf8(utf8);
    if (!step.valid) {
      // A malformed sequence is copied byte for byte; its length is at least 1, so the loop always
      // advances.
      out.append(utf8.substr(0, step.length));
    } else if (const auto* s = special(step.code)) {
      for (std::size_t i = 0; i < s->length; ++i) encode(s->lower[i], out);
    } else {
      encode(lower_simple(step.code), out);
    }
    utf8.remove_prefix(step.length);
  }
  return out;
}

}  // namespace tovra_core::text
