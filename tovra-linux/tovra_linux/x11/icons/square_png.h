#pragma once
// The form the Platform hands icons over in: a square PNG.
#include <QImage>
#include <vector>
#include <cstdint>

namespace tovra_linux::x11 {

// `image` scaled smoothly to fit side × side, keeping its aspect ratio, centred on a
// transparent square, encoded as PNG. Empty for a null image or a side below 1.
std::vector<std::uint8_t> square_png(const QImage& image, int side);

}  // namespace tovra_linux::x11
