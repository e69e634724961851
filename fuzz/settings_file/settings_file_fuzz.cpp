// The settings file's text: any bytes parse without harm, and what is read back is
// written and read again unchanged, with no line of the written text malformed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "tovra_linux/config/settings_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tovra_linux::config;
  const ParsedSettings parsed = parse_settings(std::string_view(reinterpret_cast<const char*>(data), size));
  const ParsedSettings again = parse_settings(format_settings(parsed.values));
  FUZZ_CHECK(again.malformed_lines == 0);
  FUZZ_CHECK(again.values == parsed.values);
  return 0;
}
