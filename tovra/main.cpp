// The process entry: the command line, the choice of display server (sway or X11) and
// the one-Tovra-per-display check first (each may end the process here), then
// the Qt application on that display server, the runtime on its event loop, the Linux
// platform of that display server, and the program's own start. Returns the status that "Quit Tovra" (or a fatal loss of the display) ends the
// loop with; 0 for a normal quit.
#include <QApplication>

#include <memory>
#include <optional>

#include "tovra/qt_loop.h"
#include "tovra/root/run.h"
#include "tovra/root/root.h"
#include "tovra/startup/second_start.h"
#include "tovra/startup/start.h"
#include "tovra/words/translation.h"
#include "tovra/sway/outputs.h"
#include "tovra/sway/own_window_placement.h"
#include "tovra/x11/display_loss.h"
#include "tovra/x11/screen_scale.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/version.h"
#include "tovra_linux/sway/own/own_windows.h"
#include "tovra_linux/sway/session/sway_session.h"
#include "tovra_linux/sway/sway_platform.h"
#include "tovra_linux/x11/backend/x11_platform.h"
#include "tovra_linux/x11/connection/display_lost.h"

int main(int argc, char** argv) {
  auto start = tovra::startup::begin(argc, argv);
  if (start.exit_status) return *start.exit_status;

  const bool on_sway = start.server == tovra::startup::DisplayServer::Sway;
  std::optional<tovra::startup::QtPlatform> qt_platform(std::in_place, start.server);
  QApplication application(argc, argv);
  qt_platform.reset();
  QApplication::setApplicationName(QStringLiteral("Tovra"));
  QApplication::setApplicationVersion(QString::fromUtf8(tovra_core::version));
  QApplication::setDesktopFileName(QStringLiteral("tovra"));
  // The user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), else English.
  tovra::words::use_language();
  // The program has no main window; closing or replacing panel windows must never end it.
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt and the backend both notice a lost X server; the user sees one line.
  if (!on_sway)
    tovra::x11::merge_display_loss_reports(&tovra_linux::x11::report_display_lost, &tovra_linux::x11::display_lost);

  tovra::QtLoop loop;
  tovra_core::runtime::App app(loop);
  std::unique_ptr<tovra_linux::LinuxPlatform> platform;
  // On sway: the service that places the program's own windows, fed by their moves.
  std::unique_ptr<tovra_linux::sway::OwnWindows> own_windows;
  std::unique_ptr<tovra::sway::OwnWindowPlacement> placement;
  std::unique_ptr<tovra::sway::Outputs> outputs;
  if (on_sway) {
    // sway's layout coordinates are Qt's logical pixels already.
    auto sway = std::make_unique<tovra_linux::sway::SwayPlatform>(app, start.swaysock);
    if (auto* session = sway->session()) {
      own_windows = std::make_unique<tovra_linux::sway::OwnWindows>(*session);
      placement = std::make_unique<tovra::sway::OwnWindowPlacement>(*own_windows);
      outputs = std::make_unique<tovra::sway::Outputs>(*session);
    }
    platform = std::move(sway);
  } else {
    auto x11 = std::make_unique<tovra_linux::x11::X11Platform>(app);
    // The model works in Qt's logical pixels: each monitor's scale is Qt's own.
    x11->set_scale_source(tovra::x11::screen_scale);
    platform = std::move(x11);
  }
  auto root = tovra::root::run(app, *platform);
  std::optional<tovra::startup::SecondStarts> second_starts;
  if (start.instance) second_starts.emplace(app, *start.instance, root->core().settings);
  const int status = QApplication::exec();
  second_starts.reset();
  root.reset();
  outputs.reset();
  placement.reset();
  own_windows.reset();
  return status;
}
