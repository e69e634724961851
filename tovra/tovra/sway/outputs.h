#pragma once
// Outputs on sway: sway 1.7 sends no IPC event when an output is removed, moved or
// rescaled, but every Wayland client learns it from the display's outputs, and Qt
// reports it as a screen added, removed or changed. Each such report asks the sway
// session for the tree again.
#include <QObject>
#include <QScreen>

#include "tovra_linux/sway/session/sway_session.h"

namespace tovra::sway {

class Outputs final : public QObject {
 public:
  // Follows Qt's screens for as long as it lives; `session` must outlive it.
  explicit Outputs(tovra_linux::sway::SwaySession& session);

 private:
  void follow(QScreen* screen);
  tovra_linux::sway::SwaySession& session_;
};

}  // namespace tovra::sway
