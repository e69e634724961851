#pragma once
// How the settings window's controls look: the palette colours of the current
// appearance, the fixed blue accent ramp of the controls, text fonts, and the Qt
// palette built from them.
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <string_view>

#include "tovra/paint/paint.h"
#include "tovra/theme/design.h"

namespace tovra::settings {

// The controls' accent: a fixed blue with three lighter and three darker steps.
struct AccentRamp {
  QColor base;
  QColor light1, light2, light3;
  QColor dark1, dark2, dark3;
};

inline const AccentRamp& accent_ramp() {
  static const AccentRamp ramp{QColor(0, 120, 212),  QColor(0, 145, 248), QColor(76, 194, 255),
                               QColor(153, 235, 255), QColor(0, 103, 192), QColor(0, 62, 146),
                               QColor(0, 26, 104)};
  return ramp;
}

using paint::css;
using paint::qcolor;
using paint::text_font;

// A glyph of the icon font at a size in points.
QFont icon_font(double size);
// The glyph named in the icon font's name map ("Settings20Regular") as text, or
// `fallback` when the map does not hold the name.
QString glyph(std::string_view name, char32_t fallback);

struct Look {
  theme::Brightness brightness = theme::Brightness::Light;
  theme::Design design;

  // The fill of checked and primary controls: the ramp's first darker step in the
  // light appearance, its second lighter step in the dark one, as such controls
  // usually are; with text in white or black to match.
  QColor accent_fill() const;
  QColor accent_hover() const;
  QColor on_accent() const;
  QColor window() const;     // the content's background
  QColor pane() const;       // the navigation pane's background
  QColor control() const;    // the face of ordinary buttons
  QColor stroke() const;     // control borders
  QColor label() const { return qcolor(design.palette.label); }
  QColor secondary() const { return qcolor(design.palette.secondary_label); }

  // A Qt palette for the standard controls (radio buttons, push buttons, menus) in this
  // appearance with the ramp's accent as highlight.
  QPalette qpalette() const;

  static Look of(theme::Brightness brightness, theme::Design design) { return Look{brightness, std::move(design)}; }
};

}  // namespace tovra::settings
