#pragma once
// The building blocks of the settings pages: texts in the controls' body and caption
// styles, columns, and the settings row with its label, control, optional description
// and bottom rule, which stacks its control under the label when narrow.
#include <QWidget>
#include <initializer_list>
#include <optional>
#include <string>

#include "tovra/settings/look.h"

class QBoxLayout;
class QLabel;

namespace tovra::settings {

// Row metrics, in points.
inline constexpr int row_min_height = 64;
inline constexpr int row_padding = 14;
inline constexpr int row_stack_below = 360;   // narrower rows stack label and control
inline constexpr int row_control_max = 280;
inline constexpr int row_side_spacing = 12;
inline constexpr int row_stack_spacing = 10;
inline constexpr int row_description_gap = 8;

// A word-wrapped text in the body style (14 points, weight 400).
QLabel* text(const std::string& words, const theme::Argb& colour);
// A word-wrapped text in the caption style (12 points, weight 400).
QLabel* muted(const std::string& words, const theme::Argb& colour);
// A text at a size and weight.
QLabel* styled_text(const std::string& words, const theme::Argb& colour, double size, int weight);

// A vertical column of the widgets with that spacing between them; null entries are
// skipped.
QWidget* column(std::initializer_list<QWidget*> children, int spacing);

// Two widgets side by side, or stacked when the box is narrower than `stack_below`. With
// `equal` both columns take half the width; otherwise the first takes what the second
// leaves, and the second sits in a box at most `second_max` wide.
class AdaptiveBox final : public QWidget {
 public:
  AdaptiveBox(QWidget* first, QWidget* second, int stack_below, int side_spacing, int stack_spacing, bool equal,
              int second_max = QWIDGETSIZE_MAX, QWidget* parent = nullptr);
  bool stacked() const { return stacked_; }
  void arrange(int width);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QBoxLayout* box_;
  QWidget* second_box_;
  int stack_below_, side_spacing_, stack_spacing_;
  bool equal_;
  bool stacked_ = false;
};

// One settings row: at least 64 points high, 14 points of padding above and below, the
// label and control (stacked under 360 points), the description 8 points below them,
// and a 1-point rule in grey at the bottom. A null control gives a row of the label
// alone.
class SettingRow final : public QWidget {
 public:
  SettingRow(QWidget* label, QWidget* control, QWidget* description, QWidget* parent = nullptr);
  AdaptiveBox* box() const { return box_; }
  QWidget* description() const { return description_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AdaptiveBox* box_;
  QWidget* description_;
};

// A settings row from texts: the label as `text` in `label_colour`, the description (if
// any) as `muted` in `description_colour`.
SettingRow* setting_row(const std::string& label, QWidget* control, const std::optional<std::string>& description,
                        const theme::Argb& label_colour, const theme::Argb& description_colour);

}  // namespace tovra::settings
