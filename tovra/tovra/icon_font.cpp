#include "tovra/icon_font.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QJsonObject>
#include <mutex>

#include "tovra_core/runtime/diagnostics.h"

namespace tovra::icon_font {

namespace {

constexpr const char* file_name = "FluentSystemIcons-Regular.ttf";

constexpr const char* map_name = "FluentSystemIcons-Regular.json";

// Where a file of the font may be: in the build tree this program was built from, then
// next to the executable.
QStringList candidates(const char* name = file_name) {
  QStringList paths;
#ifdef TOVRA_ICON_FONT_PATH
  paths << QFileInfo(QString::fromUtf8(TOVRA_ICON_FONT_PATH)).dir().filePath(QString::fromUtf8(name));
#endif
  const QString here = QCoreApplication::applicationDirPath();
  paths << QDir(here).filePath(QString::fromUtf8(name)) << QDir(here).filePath(QStringLiteral("fonts/") + name);
  return paths;
}

// "ic_fluent_text_align_justify_20_regular" -> "TextAlignJustify20Regular"; any other
// name unchanged.
QString map_key(std::string_view name) {
  constexpr std::string_view prefix = "ic_fluent_";
  if (name.substr(0, prefix.size()) != prefix) return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  QString key;
  bool upper = true;
  for (char c : name.substr(prefix.size())) {
    if (c == '_') {
      upper = true;
      continue;
    }
    key += upper ? QChar(c).toUpper() : QChar(c);
    upper = false;
  }
  return key;
}

const QJsonObject& name_map() {
  static QJsonObject map;
  static std::once_flag once;
  std::call_once(once, [] {
    for (const QString& path : candidates(map_name)) {
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      const auto document = QJsonDocument::fromJson(file.readAll());
      if (document.isObject()) {
        map = document.object();
        return;
      }
    }
  });
  return map;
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

std::optional<char32_t> code_point(std::string_view name) {
  const auto value = name_map().value(map_key(name));
  if (!value.isDouble()) return std::nullopt;
  const double code = value.toDouble();
  if (code <= 0 || code > 0x10FFFF) return std::nullopt;
  return static_cast<char32_t>(code);
}

QString glyph(std::string_view name, char32_t fallback) {
  const char32_t code = code_point(name).value_or(fallback);
  return QString::fromUcs4(&code, 1);
}

}  // namespace tovra::icon_font
