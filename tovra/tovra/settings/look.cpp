/*
 * Supplies the settings window's colours and fonts. Look picks each colour by brightness, from
 * fixed values, the design palette or the blue accent ramp, and qpalette gathers these colours
 * into a QPalette for the standard Qt controls. icon_font and glyph turn the icon font's family
 * and name map into a font and a one-character string.
 */
#include "tovra/settings/look.h"

#include <QFontDatabase>

#include "tovra/icon_font.h"

namespace tovra::settings {

QFont icon_font(double size) {
  QFont font(QString::fromUtf8(icon_font::family));
  // The size is rounded to the nearest pixel: 13.6 gives 14 and 13.4 gives 13.
  font.setPixelSize(static_cast<int>(size + 0.5));
  return font;
}

QString glyph(std::string_view name, char32_t fallback) {
  // A name missing from the map yields the fallback code point. The result is a string of exactly
  // one character.
  const char32_t code = icon_font::code_point(name).value_or(fallback);
  return QString::fromUcs4(&code, 1);
}

QColor Look::accent_fill() const {
  // Dark gives (76, 194, 255) behind black text, and light gives (0, 103, 192) behind white text.
  return brightness == theme::Brightness::Dark ? accent_ramp().light2 : accent_ramp().dark1;
}
QColor Look::accent_hover() const {
  // Hover moves one step from the fill towards the base: light1 in the dark appearance, base in
  // the light one.
  return brightness == theme::Brightness::Dark ? accent_ramp().light1 : accent_ramp().base;
}
QColor Look::on_accent() const { return brightness == theme::Brightness::Dark ? QColor(0, 0, 0) : QColor(255, 255, 255); }
QColor Look::window() const { return brightness == theme::Brightness::Dark ? QColor(39, 39, 39) : QColor(249, 249, 249); }
QColor Look::pane() const { return brightness == theme::Brightness::Dark ? QColor(32, 32, 32) : QColor(240, 240, 240); }
QColor Look::control() const {
  // A translucent white lies over the background, with alpha 15 in the dark appearance and 178 in
  // the light one.
  return brightness == theme::Brightness::Dark ? QColor(255, 255, 255, 15) : QColor(255, 255, 255, 178);
}
QColor Look::stroke() const {
  return brightness == theme::Brightness::Dark ? QColor(255, 255, 255, 24) : QColor(0, 0, 0, 36);
}

QPalette Look::qpalette() const {
  const bool dark = brightness == theme::Brightness::Dark;
  QPalette p;
  const QColor solid_text = dark ? QColor(255, 255, 255) : QColor(26, 26, 26);
  const QColor disabled_text = dark ? QColor(255, 255, 255, 93) : QColor(0, 0, 0, 92);
  const QColor base = dark ? QColor(45, 45, 45) : QColor(255, 255, 255);
  const QColor button = dark ? QColor(55, 55, 55) : QColor(251, 251, 251);
  // Active and Inactive get the same colours, so the controls of an unfocused window look the same
  // as those of a focused one.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Window, window());
    p.setColor(group, QPalette::WindowText, solid_text);
    p.setColor(group, QPalette::Base, base);
    p.setColor(group, QPalette::AlternateBase, pane());
    p.setColor(group, QPalette::Text, solid_text);
    p.setColor(group, QPalette::Button, button);
    p.setColor(group, QPalette::ButtonText, solid_text);
    p.setColor(group, QPalette::Highlight, accent_fill());
    p.setColor(group, QPalette::HighlightedText, on_accent());
    p.setColor(group, QPalette::ToolTipBase, base);
    p.setColor(group, QPalette::ToolTipText, solid_text);
    p.setColor(group, QPalette::PlaceholderText, secondary());
  }
  // The Disabled group sets only these roles; every other disabled role keeps QPalette's default.
  p.setColor(QPalette::Disabled, QPalette::Window, window());
  p.setColor(QPalette::Disabled, QPalette::Base, base);
  p.setColor(QPalette::Disabled, QPalette::Button, button);
  p.setColor(QPalette::Disabled, QPalette::WindowText, disabled_text);
  p.setColor(QPalette::Disabled, QPalette::Text, disabled_text);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled_text);
  // A translucent highlight is used. pages.cpp uses it as the face of checked but disabled key
  // buttons.
  p.setColor(QPalette::Disabled, QPalette::Highlight, dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 55));
  return p;
}

}  // namespace tovra::settings
