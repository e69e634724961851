/*
 * Chooses an icon theme name from XSettings, Qt's platform theme or GTK settings files. It renders
 * a named or absolute-path icon to a QImage through Qt's loader, which is pointed at the current
 * XDG folders on every call. Qt's reported theme is captured once, before configure_loader
 * overwrites it, which is why theme_icon touches it first.
 */
#include "tovra_linux/x11/icons/icon_theme.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QSettings>
#include <QStringList>
#include <filesystem>

#include "tovra_linux/xdg/base_dirs.h"

namespace tovra_linux::x11 {
namespace {

constexpr const char* kFallbackTheme = "hicolor";
constexpr const char* kGtkSettingsFiles[] = {"gtk-3.0/settings.ini", "gtk-4.0/settings.ini"};
constexpr const char* kGtkThemeKey = "Settings/gtk-icon-theme-name";

QStringList to_list(const std::vector<std::string>& folders) {
  QStringList out;
  for (const auto& folder : folders) out << QString::fromStdString(folder);
  return out;
}

// The theme Qt's platform theme reports, taken before this module first sets its own.
const std::string& qt_reported_theme() {
  // As a function-local static it is read on the first call only, so later setThemeName calls
  // never change it.
  static const std::string reported = QIcon::themeName().toStdString();
  return reported;
}

std::optional<std::string> gtk_settings_theme() {
  for (const char* file : kGtkSettingsFiles) {
    for (const auto& path : xdg::config_folders(file)) {
      std::error_code ec;
      // Missing files are skipped silently. The first non-empty key wins, with gtk-3.0 tried
      // before gtk-4.0 and each in config-folder order.
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      const QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
      const auto value = settings.value(kGtkThemeKey).toString();
      if (!value.isEmpty()) return value.toStdString();
    }
  }
  return std::nullopt;
}

// Points Qt's icon loader at the current XDG folders and theme; Qt drops its cache when
// one of them changes, so each is set only when it differs.
void configure_loader(const std::string& theme) {
  auto themes = to_list(xdg::data_folders("icons"));
  // ~/.icons goes first, ahead of every XDG data icons folder.
  if (auto home = xdg::home_folder()) themes.prepend(QString::fromStdString(*home + "/.icons"));
  const auto pixmaps = to_list(xdg::data_folders("pixmaps"));
  if (QIcon::themeSearchPaths() != themes) QIcon::setThemeSearchPaths(themes);
  if (QIcon::fallbackSearchPaths() != pixmaps) QIcon::setFallbackSearchPaths(pixmaps);
  if (QIcon::fallbackThemeName() != kFallbackTheme) QIcon::setFallbackThemeName(kFallbackTheme);
  const auto name = QString::fromStdString(theme);
  if (QIcon::themeName() != name) QIcon::setThemeName(name);
}

}  // namespace

std::string icon_theme_name(const std::optional<std::string>& xsettings) {
  if (xsettings && !xsettings->empty()) return *xsettings;
  // Qt's theme is consulted only when a QGuiApplication exists. A report of hicolor is passed
  // over, so the GTK settings still get a say.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    const auto& reported = qt_reported_theme();
    if (!reported.empty() && reported != kFallbackTheme) return reported;
  }
  if (auto gtk = gtk_settings_theme()) return *gtk;
  return kFallbackTheme;
}

std::optional<QImage> theme_icon(const std::string& name, int size, const std::string& theme) {
  if (name.empty() || size <= 0 || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    return std::nullopt;
  // Called for its side effect: it records Qt's own theme before configure_loader replaces it.
  qt_reported_theme();
  configure_loader(theme);
  const auto qname = QString::fromStdString(name);
  // A leading slash loads that file directly. Any other name goes through the theme lookup.
  const QIcon icon = name.front() == '/' ? QIcon(qname) : QIcon::fromTheme(qname);
  if (icon.isNull()) return std::nullopt;
  // One device pixel per pixel: the caller asks in device pixels already.
  const QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
  if (image.isNull()) return std::nullopt;
  return image;
}

}  // namespace tovra_linux::x11
