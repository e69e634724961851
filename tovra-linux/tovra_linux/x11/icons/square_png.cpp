#include "tovra_linux/x11/icons/square_png.h"

#include <QBuffer>
#include <QByteArray>

namespace tovra_linux::x11 {

std::vector<std::uint8_t> square_png(const QImage& image, int side) {
  if (image.isNull() || side < 1) return {};
  const QImage fitted = (image.size() == QSize(side, side)
                            ? image
                            : image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation))
                           .convertToFormat(QImage::Format_ARGB32);
  // A copy of a square around the fitted image: what lies outside it comes out as 0,
  // that is, transparent.
  const QImage square = fitted.copy((fitted.width() - side) / 2, (fitted.height() - side) / 2, side, side);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!square.save(&buffer, "PNG")) return {};
  return std::vector<std::uint8_t>(png.begin(), png.end());
}

}  // namespace tovra_linux::x11
