// The process entry: the command line, the X11 display and the one-Tovra-per-display
// check first (each may end the process here), then the Qt application on that
// display, the runtime on its event loop, the Linux backend, and the program's own
// start. Returns the status that "Quit Tovra" (or a fatal loss of the display) ends the
// loop with; 0 for a normal quit.
#include <QApplication>

#include <optional>

#include "tovra/qt_loop.h"
#include "tovra/run.h"
#include "tovra/root/root.h"
#include "tovra/startup/second_start.h"
#include "tovra/startup/start.h"
#include "tovra/words/translation.h"
#include "tovra/x11/display_loss.h"
#include "tovra/x11/screen_scale.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/version.h"
#include "tovra_linux/linux_platform.h"
#include "tovra_linux/x11/connection/display_lost.h"

int main(int argc, char** argv) {
  auto start = tovra::startup::begin(argc, argv);
  if (start.exit_status) return *start.exit_status;

  std::optional<tovra::startup::X11QtPlatform> x11_platform(std::in_place);
  QApplication application(argc, argv);
  x11_platform.reset();
  QApplication::setApplicationName(QStringLiteral("Tovra"));
  QApplication::setApplicationVersion(QString::fromUtf8(tovra_core::version));
  QApplication::setDesktopFileName(QStringLiteral("tovra"));
  // The user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), else English.
  tovra::words::use_language();
  // The program has no main window; closing or replacing panel windows must never end it.
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt and the backend both notice a lost X server; the user sees one line.
  tovra::x11::merge_display_loss_reports(&tovra_linux::x11::report_display_lost, &tovra_linux::x11::display_lost);

  tovra::QtLoop loop;
  tovra_core::runtime::App app(loop);
  tovra_linux::LinuxPlatform platform(app);
  // The model works in Qt's logical pixels: each monitor's scale is Qt's own.
  platform.set_scale_source(tovra::x11::screen_scale);
  auto root = tovra::run(app, platform);
  tovra::startup::SecondStarts second_starts(app, *start.instance, root->core().settings);
  const int status = QApplication::exec();
  root.reset();
  return status;
}
