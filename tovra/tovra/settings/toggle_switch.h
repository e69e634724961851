#pragma once
// A toggle switch: a rounded track with a round knob, on (accent fill, knob at the
// right) or off (outlined track, knob at the left). A click flips `isChecked` and emits
// `toggled`, as any checkable button; disabled, it is drawn faded and ignores clicks.
#include <QAbstractButton>

#include "tovra/settings/look.h"

namespace tovra::settings {

class ToggleSwitch final : public QAbstractButton {
 public:
  ToggleSwitch(const Look& look, bool on, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look look_;
};

}  // namespace tovra::settings
