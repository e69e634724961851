#pragma once
// A drop-down button whose face is any widget (a text, or a column of a label, a
// picture and a caption) with a chevron beside it. A click first runs `opening`, which
// fills the menu, then shows the menu below the button. The menu belongs to the caller
// and outlives the button, so a rebuild while it is open leaves it intact.
#include <QAbstractButton>
#include <QPointer>
#include <functional>

#include "tovra/settings/look.h"

class QMenu;

namespace tovra::settings {

class DropDownButton final : public QAbstractButton {
 public:
  // Takes ownership of `face`. `menu` may be null (then a click only runs `opening`).
  DropDownButton(const Look& look, QWidget* face, QMenu* menu, std::function<void()> opening, QWidget* parent = nullptr);

  QWidget* face() const { return face_; }
  // As large as the face needs: its text may wrap, so its height follows the width.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;
  QMenu* menu() const { return menu_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void open();

  Look look_;
  QWidget* face_;
  QPointer<QMenu> menu_;
  std::function<void()> opening_;
};

}  // namespace tovra::settings
