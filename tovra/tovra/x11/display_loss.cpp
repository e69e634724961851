#include "tovra/x11/display_loss.h"

#include <QString>
#include <QtGlobal>
#include <atomic>

namespace tovra::x11 {

namespace {

// What Qt's X11 plugin says (in any of its wordings) before it ends the process.
constexpr const char* broken_connection = "The X11 connection broke";

std::atomic<bool (*)()> report_hook{nullptr};
std::atomic<bool (*)()> lost_hook{nullptr};
QtMessageHandler previous = nullptr;

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const auto lost = lost_hook.load();
  if (lost && lost()) return;
  if (message.startsWith(QLatin1String(broken_connection))) {
    if (const auto report = report_hook.load()) report();
    return;  // Qt ends the process with status 1 right after this
  }
  if (previous) previous(type, context, message);
}

}  // namespace

void merge_display_loss_reports(bool (*report)(), bool (*lost)()) {
  report_hook = report;
  lost_hook = lost;
  previous = qInstallMessageHandler(handle);
}

}  // namespace tovra::x11
