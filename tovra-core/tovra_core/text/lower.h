#pragma once
// Full Unicode lower-casing of UTF-8 text: every code point's simple lower-case mapping,
// plus the mappings to several code points that hold in every language and context
// (U+0130 becomes "i" followed by U+0307). Context- and language-dependent rules (the
// Greek final sigma, Turkish and Lithuanian) are not applied.
#include <string>
#include <string_view>

namespace tovra_core::text {

// Lower-cases UTF-8 text. Bytes that are not well-formed UTF-8 are copied unchanged,
// so no input is lost or rejected.
std::string to_lower(std::string_view utf8);

// The simple lower-case mapping of one code point (the code point itself when it has
// none, or when it lower-cases to several code points).
char32_t lower_simple(char32_t code);

}  // namespace tovra_core::text
