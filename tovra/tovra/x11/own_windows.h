#pragma once
// The backend's service for the program's own windows (tovra_linux::x11::OwnWindowService)
// as the views hold it: the platform hands it to `run`, the Model carries it, and each
// window the program makes is given it (attach), so that code holding only a window
// finds it again. Empty on another display server and without an X server; every call
// made through an empty one does nothing and reports false.
#include <QWidget>

namespace tovra_linux::x11 {
class OwnWindowService;
}

namespace tovra::x11 {

class OwnWindows {
 public:
  OwnWindows() = default;
  explicit OwnWindows(tovra_linux::x11::OwnWindowService* service) : service_(service) {}

  // The service, told about Qt's connection (on which the windows are made); null when
  // empty or when Qt does not run on its X11 plugin.
  tovra_linux::x11::OwnWindowService* service() const;

  friend bool operator==(const OwnWindows&, const OwnWindows&) = default;

 private:
  tovra_linux::x11::OwnWindowService* service_ = nullptr;
};

// Gives the top-level window the service for the rest of its life. Does nothing for
// null.
void attach(QWidget* window, OwnWindows own);

// The service given to the window of `widget` (its top-level window); empty for null
// or a window that was given none.
OwnWindows own_windows_of(const QWidget* widget);

}  // namespace tovra::x11
