// A desktop entry file's text: any bytes parse without harm, and an entry that is read
// has a name. The first byte picks the user's locale, so localized names are read too.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "fuzz_check.h"
#include "tovra_linux/x11/applications/desktop_entry.h"

namespace {
constexpr std::string_view kLocales[] = {"", "de", "de_CH.UTF-8", "sr_RS@latin", "pt_BR.UTF-8@euro", "C"};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view locale = kLocales[data[0] % std::size(kLocales)];
  const auto entry = tovra_linux::x11::parse_desktop_entry(
      std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), "fuzz", "/fuzz.desktop", locale);
  if (entry) FUZZ_CHECK(!entry->name.empty());
  return 0;
}
