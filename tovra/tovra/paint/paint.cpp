/*
 * Converts theme values into Qt colours, style sheet text and fonts, and reads a widget's palette
 * to pick its brightness. qcolor takes fractional channels, while css prints 0-255 integers with a
 * fractional alpha.
 */
#include "tovra/paint/paint.h"

#include <QFontDatabase>
#include <QWidget>

namespace tovra::paint {

namespace {

// The lightness (0-255) below which a window colour counts as dark.
constexpr int dark_below = 128;

}  // namespace

QColor qcolor(const theme::Argb& c) { return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha); }

QString css(const QColor& c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

QFont text_font(double size, int weight) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // Rounds half up for positive sizes: 12.5 becomes 13, and 12.4 becomes 12.
  font.setPixelSize(static_cast<int>(size + 0.5));
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

theme::Brightness brightness_of(const QWidget* widget) {
  // A window colour of lightness 127 counts as dark; one of 128 counts as light.
  return widget->palette().color(QPalette::Window).lightness() < dark_below ? theme::Brightness::Dark
                                                                             : theme::Brightness::Light;
}

}  // namespace tovra::paint
