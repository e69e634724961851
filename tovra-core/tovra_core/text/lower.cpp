#include "tovra_core/text/lower.h"

#include <algorithm>
#include <cstdint>

#include "tovra_core/text/lower_table.h"

namespace tovra_core::text {
namespace {

// Decodes one well-formed UTF-8 sequence at the front of `in`; returns its length, or 0
// when the bytes there do not form one (overlong forms, surrogates and values past
// U+10FFFF included).
std::size_t decode(std::string_view in, char32_t& code) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
  unsigned char lead = byte(0);
  std::size_t length;
  char32_t min;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (in.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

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
  if (after == begin) return code;
  const auto& run = *(after - 1);
  if (code > run.last || (code - run.first) % run.stride != 0) return code;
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
    char32_t code = 0;
    std::size_t length = decode(utf8, code);
    if (length == 0) {
      out += static_cast<char>(lead);
      utf8.remove_prefix(1);
      continue;
    }
    if (const auto* s = special(code)) {
      for (std::size_t i = 0; i < s->length; ++i) encode(s->lower[i], out);
    } else {
      encode(lower_simple(code), out);
    }
    utf8.remove_prefix(length);
  }
  return out;
}

}  // namespace tovra_core::text
