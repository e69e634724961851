#pragma once
// Decoding UTF-8 one sequence at a time, strictly: overlong forms, surrogates and values
// past U+10FFFF are not well-formed.
#include <cstddef>
#include <string_view>

namespace tovra_core::text {

// What one decoding step found at the front of some bytes.
struct Utf8Step {
  bool valid = false;      // the bytes start with a well-formed sequence
  char32_t code = 0;       // its code point; 0 when not valid
  std::size_t length = 0;  // bytes covered: the whole sequence when valid; otherwise the
                           // lead byte and the continuation bytes that follow it, at most
                           // as many as the lead byte announces (at least 1)
};

// Decodes the sequence at the front of `bytes`; an empty input gives a step of length 0.
Utf8Step decode_utf8(std::string_view bytes);

// True when all of `bytes` is well-formed UTF-8 (the empty text included).
bool is_utf8(std::string_view bytes);

}  // namespace tovra_core::text
