// The process entry: the Qt application on the X11 display, the runtime on its event
// loop, the Linux backend, then the program's own start. Returns the status that
// "Quit Tovra" (or a fatal loss of the display) ends the loop with; 0 for a normal quit.
#include <QApplication>

#include "tovra/qt_loop.h"
#include "tovra/run.h"
#include "tovra/root/root.h"
#include "tovra/x11/screen_scale.h"
#include "tovra_core/runtime/app.h"
#include "tovra_linux/linux_platform.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tovra"));
  // The program has no main window; closing or replacing panel windows must never end it.
  QApplication::setQuitOnLastWindowClosed(false);

  tovra::QtLoop loop;
  tovra_core::runtime::App app(loop);
  tovra_linux::LinuxPlatform platform(app);
  // The model works in Qt's logical pixels: each monitor's scale is Qt's own.
  platform.set_scale_source(tovra::x11::screen_scale);
  auto root = tovra::run(app, platform);
  const int status = QApplication::exec();
  root.reset();
  return status;
}
