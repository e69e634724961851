#include "tovra/icon_font.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>

#include "tovra_core/runtime/diagnostics.h"

namespace tovra::icon_font {

namespace {

constexpr const char* file_name = "FluentSystemIcons-Regular.ttf";

QStringList candidates() {
  QStringList paths;
#ifdef TOVRA_ICON_FONT_PATH
  paths << QString::fromUtf8(TOVRA_ICON_FONT_PATH);
#endif
  const QString here = QCoreApplication::applicationDirPath();
  paths << QDir(here).filePath(file_name) << QDir(here).filePath(QStringLiteral("fonts/") + file_name);
  return paths;
}

}  // namespace

bool install() {
  for (const QString& path : candidates()) {
    if (!QFile::exists(path)) continue;
    if (QFontDatabase::addApplicationFont(path) >= 0) return true;
  }
  tovra_core::diagnose(std::string("icon font: cannot load ") + file_name + " (run scripts/setup to fetch it)");
  return false;
}

}  // namespace tovra::icon_font
