/*
 * Loads the bundled icon font into the application's font database and looks up glyph code points
 * by name in a JSON map resource. The map is read once, into a function-local static, on the first
 * `code_point` call. A resource that cannot be opened yields an empty object, so every lookup then
 * answers none.
 */
#include "tovra/icon_font.h"

#include <QFile>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "tovra_core/runtime/diagnostics.h"

namespace tovra::icon_font {

namespace {

constexpr const char* font_resource = ":/fonts/FluentSystemIcons-Regular.ttf";
constexpr const char* name_map_resource = ":/fonts/FluentSystemIcons-Regular.json";

// The name map: a JSON object from glyph name to code point.
QJsonObject read_name_map() {
  QFile file(QString::fromUtf8(name_map_resource));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

}  // namespace

bool install() {
  if (QFontDatabase::addApplicationFont(QString::fromUtf8(font_resource)) >= 0) return true;
  tovra_core::diagnose(std::string("icon font: cannot load ") + font_resource);
  return false;
}

std::optional<char32_t> code_point(std::string_view name) {
  static const QJsonObject map = read_name_map();
  const QJsonValue value = map.value(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  // Only non-negative numbers up to the last Unicode code point are accepted; the cast drops any
  // fraction.
  if (number < 0 || number > 0x10FFFF) return std::nullopt;
  return static_cast<char32_t>(number);
}

}  // namespace tovra::icon_font
