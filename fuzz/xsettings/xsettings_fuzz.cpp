// The XSETTINGS blob as any program owning the settings selection can publish it: the
// reader walks settings of every type in either byte order and finds the icon theme
// name among them.
//
// Input: the blob itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "tovra_linux/x11/icons/xsettings.h"
#include "tovra_linux/x11/properties/properties.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly the input's size, so that a read past it is caught.
  const std::string blob(reinterpret_cast<const char*>(data), size);
  if (auto value = tovra_linux::x11::xsettings_string(blob, "Net/IconThemeName")) {
    FUZZ_CHECK(tovra_linux::x11::valid_utf8(*value) == *value);
    // Each byte of a damaged sequence may become a three-byte replacement character.
    FUZZ_CHECK(value->size() <= 3 * size);
  }
  return 0;
}
