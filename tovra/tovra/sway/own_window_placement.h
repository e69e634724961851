#pragma once
// The program's frameless windows (panels, preview, overlays) on sway. A Wayland client
// cannot place its own windows, so this follows each one's requested geometry and has
// the backend's service (tovra_linux::sway::OwnWindows) place it by command: it gives
// each such window a title of that service's own when it is first shown (a title the
// user never sees: the windows have no decorations and no task bar lists them), and
// hands over its position on every move and resize. Windows with decorations (the
// settings window) are left to sway.
#include <QObject>

#include <cstdint>

#include "tovra_linux/sway/own/own_windows.h"

namespace tovra::sway {

class OwnWindowPlacement final : public QObject {
 public:
  // Installs itself on the application for as long as it lives; `own` must outlive it.
  explicit OwnWindowPlacement(tovra_linux::sway::OwnWindows& own);
  ~OwnWindowPlacement() override;

  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  tovra_linux::sway::OwnWindows& own_;
  std::uint64_t next_ = 1;
};

}  // namespace tovra::sway
