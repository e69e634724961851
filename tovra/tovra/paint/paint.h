#pragma once
// The theme's values in Qt's terms, for every view that paints: a colour, its CSS form
// for style sheets, the system text font at a size, and the brightness a widget shows.
#include <QColor>
#include <QFont>
#include <QString>

#include "tovra/theme/color.h"
#include "tovra/theme/design.h"

class QWidget;

namespace tovra::paint {

QColor qcolor(const theme::Argb& c);
// "rgba(r,g,b,a)" with the alpha to three places.
QString css(const QColor& c);

// The system text font at a size in points (logical pixels here) and a numeric weight.
QFont text_font(double size, int weight);

// Dark when the widget's window colour is dark (lightness below the middle), else light.
theme::Brightness brightness_of(const QWidget* widget);

}  // namespace tovra::paint
