/*
 * Strict UTF-8 decoding: decode_utf8 reads one sequence and reports its code point and byte
 * length, and is_utf8 walks a whole text with it, stopping at the first malformed step.
 */
#include "tovra_core/text/utf8.h"

namespace tovra_core::text {
namespace {

constexpr char32_t last_code_point = 0x10FFFF;
constexpr char32_t first_surrogate = 0xD800;
constexpr char32_t last_surrogate = 0xDFFF;

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

Utf8Step decode_utf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  const auto lead = static_cast<unsigned char>(bytes.front());
  if (lead < 0x80) return {true, lead, 1};
  std::size_t following;
  char32_t code;
  char32_t min;
  if ((lead & 0xE0) == 0xC0) {
    following = 1, code = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    following = 2, code = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    following = 3, code = lead & 0x07, min = 0x10000;
  } else {
    // A stray continuation byte (0x80 to 0xBF) or a lead of 0xF8 or above starts no sequence.
    return {false, 0, 1};
  }
  std::size_t length = 1;
  while (length <= following && length < bytes.size() && continuation(static_cast<unsigned char>(bytes[length]))) {
    code = (code << 6) | (static_cast<unsigned char>(bytes[length]) & 0x3F);
    ++length;
  }
  // Too few bytes means a truncated sequence; the minimum rejects overlong forms such as C0 80
  // (code 0, below 0x80), and leads F5 to F7 or F4 90 and up exceed U+10FFFF.
  if (length != following + 1 || code < min || code > last_code_point ||
      (code >= first_surrogate && code <= last_surrogate)) {
    return {false, 0, length};
  }
  return {true, code, length};
}

bool is_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const Utf8Step step = decode_utf8(bytes);
    if (!step.valid) return false;
    bytes.remove_prefix(step.length);
  }
  return true;
}

}  // namespace tovra_core::text
