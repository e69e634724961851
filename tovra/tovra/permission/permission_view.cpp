/*
 * Builds the view shown in the panel while the Accessibility permission is missing: a title, an
 * explanation, a grant button, a button that opens the system settings, a note and a quit button,
 * stacked in one padded column. Fonts and colours come from the theme palette, and the colours
 * reach Qt through style sheets. The buttons act on the runtime's Permissions handle or on the app
 * loop, and height_for gives the column's height for a width.
 */
#include "tovra/permission/permission_view.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "tovra/words/translation.h"

namespace tovra::permission {

namespace {

constexpr int padding = 16;

QString css_color(const theme::Argb& c) {
  // Channels from 0 to 1 become integers from 0 to 255, while alpha stays a fraction with three
  // decimals, as CSS rgba expects: red 1 with alpha 0.5 gives rgba(255,…,0.500).
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg(qRound(c.red * 255))
      .arg(qRound(c.green * 255))
      .arg(qRound(c.blue * 255))
      .arg(c.alpha, 0, 'f', 3);
}

QFont font_of(const theme::TextStyle& style) {
  // Always the system font, whatever family the style names.
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(static_cast<int>(style.size + 0.5));
  font.setWeight(static_cast<QFont::Weight>(style.weight));
  return font;
}

QLabel* text(const QString& content, const theme::TextStyle& style, QWidget* parent) {
  auto* label = new QLabel(content, parent);
  // Word wrap makes the label's height depend on its width, which is what the layout's
  // height-for-width in height_for relies on.
  label->setWordWrap(true);
  label->setFont(font_of(style));
  // The transparent background lets the parent show through.
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css_color(style.color)));
  return label;
}

QPushButton* button(const QString& content, bool accent, const theme::Palette& palette, QWidget* parent) {
  auto* b = new QPushButton(content, parent);
  b->setFont(font_of(palette.text(500, palette.label, 13)));
  b->setCursor(Qt::PointingHandCursor);
  if (accent) {
    // The accent button has no hover rule, so hover keeps the accent background; pressing switches
    // it to the palette's focused_hover colour.
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; "
                                    "padding: 5px 12px; } QPushButton:pressed { background: %3; }")
                         .arg(css_color(palette.accent), css_color(palette.on_accent), css_color(palette.focused_hover)));
  } else {
    // The palette's pressed colour serves for the border and for both the hover and the pressed
    // backgrounds.
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                    "border-radius: 6px; padding: 5px 12px; } QPushButton:hover { background: %4; } "
                                    "QPushButton:pressed { background: %5; }")
                         .arg(css_color(palette.hover), css_color(palette.label), css_color(palette.pressed),
                              css_color(palette.pressed), css_color(palette.pressed)));
  }
  return b;
}

}  // namespace

PermissionView::PermissionView(tovra_core::runtime::App& app, const theme::Design& design, const words::Words& terms,
                               tovra_core::runtime::Handle<tovra_core::permissions::Permissions> permissions,
                               QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("tovra_permission_view"));
  const auto& palette = design.palette;
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(padding, padding, padding, padding);
  // Zero spacing leaves only the explicit addSpacing gaps between rows.
  column->setSpacing(0);
  column->addWidget(text(words::qlocal("tovra::permission", title_text), palette.text(600, palette.label, 15), this));
  column->addSpacing(6);
  column->addWidget(text(words::qlocal(words::context, terms.access_explanation),
                         palette.text(400, palette.secondary_label, 13), this));
  column->addSpacing(16);
  auto* grant = button(words::qlocal("tovra::permission", grant_text), true, palette, this);
  column->addWidget(grant);
  column->addSpacing(8);
  auto* open = button(words::qlocal(words::context, terms.open_settings), false, palette, this);
  column->addWidget(open);
  column->addSpacing(16);
  column->addWidget(
      text(words::qlocal("tovra::permission", note_text), palette.text(400, palette.secondary_label, 11), this));
  column->addSpacing(8);
  auto* quit = button(words::qlocal("tovra::permission", quit_text), false, palette, this);
  column->addWidget(quit);

  using tovra_core::permissions::Permission;
  using tovra_core::permissions::Permissions;
  // At the runtime's next checkpoint: a grant rebuilds the panel, which removes this view.
  QObject::connect(grant, &QPushButton::clicked, this, [&app, permissions] {
    // The handlers hold the App by reference, so it must outlive this view.
    app.post([&app, permissions] {
      app.update(permissions, [](Permissions& p, Permissions::Cx& cx) { p.request(Permission::Accessibility, cx); });
    });
  });
  QObject::connect(open, &QPushButton::clicked, this, [&app, permissions] {
    // Opening the settings only reads the Permissions state, so it needs no update or checkpoint.
    app.read(permissions, [](const Permissions& p) { p.open_settings(Permission::Accessibility); });
  });
  // Ends the app's loop with exit code 0.
  QObject::connect(quit, &QPushButton::clicked, this, [&app] { app.loop().quit(0); });
}

int PermissionView::height_for(int width) const {
  // Takes the layout's height for the given width when it supports height-for-width; otherwise it
  // falls back to the size hint's height, which ignores the width.
  return layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
}

}  // namespace tovra::permission
