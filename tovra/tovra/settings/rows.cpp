/*
 * Builds the settings rows from Qt widgets. AdaptiveBox keeps both widgets in one QBoxLayout and
 * flips its direction at a width threshold. SettingRow puts that box above an optional description
 * and paints a bottom rule. arrange runs at construction and again on each resize, so the layout
 * follows the current width.
 */
#include "tovra/settings/rows.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

namespace tovra::settings {

QLabel* styled_text(const std::string& words, const theme::Argb& colour, double size, int weight) {
  auto* label = new QLabel(QString::fromStdString(words));
  label->setWordWrap(true);
  label->setFont(text_font(size, weight));
  // Plain text, so markup characters in the words are shown literally rather than parsed.
  label->setTextFormat(Qt::PlainText);
  label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(qcolor(colour))));
  return label;
}

QLabel* text(const std::string& words, const theme::Argb& colour) { return styled_text(words, colour, 14, 400); }

QLabel* muted(const std::string& words, const theme::Argb& colour) { return styled_text(words, colour, 12, 400); }

QWidget* column(std::initializer_list<QWidget*> children, int spacing) {
  auto* widget = new QWidget;
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* child : children) {
    if (child) layout->addWidget(child);
  }
  return widget;
}

AdaptiveBox::AdaptiveBox(QWidget* first, QWidget* second, int stack_below, int side_spacing, int stack_spacing,
                         bool equal, int second_max, QWidget* parent)
    : QWidget(parent), stack_below_(stack_below), side_spacing_(side_spacing), stack_spacing_(stack_spacing),
      equal_(equal) {
  box_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
  box_->setContentsMargins(0, 0, 0, 0);
  box_->setSpacing(side_spacing);
  // A zero minimum lets the label shrink below its text width, so stretch factor 1 gives it
  // whatever the second box leaves.
  first->setMinimumWidth(0);
  box_->addWidget(first, 1);
  // The second widget sits in a box of its own, so its width can be capped and it can
  // keep its own size inside.
  second_box_ = new QWidget(this);
  auto* inner = new QHBoxLayout(second_box_);
  inner->setContentsMargins(0, 0, 0, 0);
  if (second) inner->addWidget(second, equal ? 1 : 0);
  if (!equal) inner->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  second_box_->setMaximumWidth(second_max);
  if (!second) second_box_->hide();
  if (equal) {
    // Two equal halves, whatever their contents would prefer.
    for (QWidget* half : {first, second_box_}) {
      QSizePolicy policy = half->sizePolicy();
      policy.setHorizontalPolicy(QSizePolicy::Ignored);
      half->setSizePolicy(policy);
    }
  }
  box_->addWidget(second_box_, equal ? 1 : 0);
  // Sets the starting direction from the current width; resizeEvent corrects it once the real
  // width arrives.
  arrange(width());
}

void AdaptiveBox::arrange(int width) {
  // With row_stack_below 360, a width of 359 stacks and a width of 360 stays side by side.
  const bool stack = width < stack_below_;
  const auto direction = stack ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
  // Nothing changes on the same side of the threshold. A first call at a wide width also returns
  // here, since the constructor already set left-to-right and side spacing.
  if (box_->direction() == direction && stacked_ == stack) return;
  stacked_ = stack;
  box_->setDirection(direction);
  box_->setSpacing(stack ? stack_spacing_ : side_spacing_);
  // Stacked, the control sits left and top under the label; side by side, it sits right and
  // vertically centred.
  if (auto* inner = static_cast<QHBoxLayout*>(second_box_->layout()); !equal_) {
    inner->setAlignment(stack ? (Qt::AlignLeft | Qt::AlignTop) : (Qt::AlignRight | Qt::AlignVCenter));
  }
  // An empty alignment lets the second box fill its slot side by side; stacked, it is pinned left.
  if (!equal_) box_->setAlignment(second_box_, stack ? Qt::AlignLeft : Qt::Alignment());
}

void AdaptiveBox::resizeEvent(QResizeEvent* event) {
  arrange(event->size().width());
  QWidget::resizeEvent(event);
}

SettingRow::SettingRow(QWidget* label, QWidget* control, QWidget* description, QWidget* parent)
    : QWidget(parent), description_(description) {
  setMinimumHeight(row_min_height);
  auto* layout = new QVBoxLayout(this);
  // The rule is 1 point high and closes the row below its bottom padding.
  layout->setContentsMargins(0, row_padding, 0, row_padding + 1);
  layout->setSpacing(row_description_gap);
  box_ = new AdaptiveBox(label, control, row_stack_below, row_side_spacing, row_stack_spacing, false, row_control_max);
  layout->addWidget(box_);
  if (description) layout->addWidget(description);
  // The trailing stretch keeps the box and description at the top when the row is taller than its
  // content.
  layout->addStretch(0);
}

void SettingRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Grey at alpha 25 of 255, drawn in the extra bottom margin point.
  p.fillRect(QRect(0, height() - 1, width(), 1), QColor(128, 128, 128, 25));
}

SettingRow* setting_row(const std::string& label, QWidget* control, const std::optional<std::string>& description,
                        const theme::Argb& label_colour, const theme::Argb& description_colour) {
  return new SettingRow(text(label, label_colour), control,
                        description ? muted(*description, description_colour) : nullptr);
}

}  // namespace tovra::settings
