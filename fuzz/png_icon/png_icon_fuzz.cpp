// Icon files from the icon theme and pixmaps folders: the PNG decoder. Any bytes are
// decoded or refused without harm; a decoded image has the size the file declares and
// survives an encode and decode unchanged.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "tovra_linux/x11/icons/image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tovra_linux::x11;
  const std::span<const std::uint8_t> file(data, size);
  const auto declared = png_size(file);
  const auto image = decode_png(file);
  if (!image) return 0;
  FUZZ_CHECK(declared && declared->first == image->width && declared->second == image->height);
  FUZZ_CHECK(image->pixels.size() == std::size_t(image->width) * image->height * 4);
  const auto again = decode_png(encode_png(*image));
  FUZZ_CHECK(again && again->width == image->width && again->height == image->height &&
             again->pixels == image->pixels);
  return 0;
}
