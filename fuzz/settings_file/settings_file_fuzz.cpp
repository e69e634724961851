// The settings file's text: any bytes parse without harm, and what is read back is
// written and read again unchanged, with no line of the written text malformed. A save
// into the text (update_settings) reads back as the text's values with the changes on
// top, and keeps the text's malformed lines.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "tovra_linux/config/settings_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tovra_linux::config;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedSettings parsed = parse_settings(text);
  const ParsedSettings again = parse_settings(format_settings(parsed.values));
  FUZZ_CHECK(again.malformed_lines == 0);
  FUZZ_CHECK(again.values == parsed.values);

  // One key the text may hold (its first value's key) and one it does not.
  Values changes{{"tovra fuzz key", "a=b\n#c"}};
  if (!parsed.values.empty()) changes[parsed.values.begin()->first] = "changed";
  const ParsedSettings saved = parse_settings(update_settings(text, changes));
  Values expected = parsed.values;
  for (const auto& [key, value] : changes) expected[key] = value;
  FUZZ_CHECK(saved.values == expected);
  FUZZ_CHECK(saved.malformed_lines == parsed.malformed_lines);
  return 0;
}
