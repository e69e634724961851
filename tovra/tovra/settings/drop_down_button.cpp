/*
 * Builds a button whose content is a caller-supplied widget placed in a horizontal layout, with a
 * chevron glyph painted in a right margin that the layout keeps free for it. The size hints and
 * height-for-width all come from that layout, so the button grows with a face whose text wraps. A
 * click runs the `opening` callback first and then pops the menu up under the button's bottom-left
 * corner. The menu is held through a QPointer, so a menu deleted elsewhere is skipped instead of
 * shown.
 */
#include "tovra/settings/drop_down_button.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

#include "tovra/icon_font.h"

namespace tovra::settings {

namespace {
constexpr int padding_x = 11;
constexpr int padding_y = 6;
constexpr int chevron_box = 12;
constexpr char32_t chevron_down_fallback = 0xF2A1;
}  // namespace

DropDownButton::DropDownButton(const Look& look, QWidget* face, QMenu* menu, std::function<void()> opening,
                               QWidget* parent)
    : QAbstractButton(parent), look_(look), face_(face), menu_(menu), opening_(std::move(opening)) {
  setCursor(Qt::PointingHandCursor);
  auto* row = new QHBoxLayout(this);
  // The right margin is padding_x + chevron_box + 8 = 31, so the face never runs under the
  // chevron, which paintEvent draws in the 12-wide box ending 11 from the right edge.
  row->setContentsMargins(padding_x, padding_y, padding_x + chevron_box + 8, padding_y);
  row->setSpacing(0);
  face_->setParent(this);
  // Mouse events on the face pass through to the button, so pressing anywhere on it presses the
  // button.
  face_->setAttribute(Qt::WA_TransparentForMouseEvents);
  row->addWidget(face_);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  connect(this, &QAbstractButton::clicked, this, [this] { open(); });
}

QSize DropDownButton::sizeHint() const { return layout()->sizeHint(); }
QSize DropDownButton::minimumSizeHint() const { return layout()->minimumSize(); }
bool DropDownButton::hasHeightForWidth() const { return layout()->hasHeightForWidth(); }
int DropDownButton::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

void DropDownButton::open() {
  if (opening_) opening_();
  // The QPointer reads null once the menu is deleted. The popup's top-left is the button's
  // bottom-left, mapped to screen coordinates.
  if (menu_) menu_->popup(mapToGlobal(QPoint(0, height())));
}

void DropDownButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  if (!isEnabled()) p.setOpacity(0.45);
  // Inset by half a pixel so the 1-pixel stroke falls on whole pixels instead of straddling the
  // widget's edge.
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QColor fill = look_.control();
  // The pressed fill wins over hover, and the hover fill shows only while the button is enabled.
  if (isDown()) {
    fill = qcolor(look_.design.palette.pressed);
  } else if (underMouse() && isEnabled()) {
    fill = qcolor(look_.design.palette.hover);
  }
  p.setPen(QPen(look_.stroke(), 1));
  p.setBrush(fill);
  p.drawRoundedRect(r, 4, 4);
  p.setPen(look_.secondary());
  p.setFont(icon_font(chevron_box));
  const QRect chevron(width() - padding_x - chevron_box, 0, chevron_box, height());
  p.drawText(chevron, Qt::AlignCenter, glyph("ChevronDown12Regular", chevron_down_fallback));
}

}  // namespace tovra::settings
