#pragma once
// The icon a desktop entry's Icon= value names, found as the desktop finds it: in the
// user's icon theme and the themes it inherits from, then hicolor, then the pixmaps
// folders; PNG, SVG and XPM files. The lookup and the decoding are Qt's (QIcon's theme
// support and its image plugins).
#include <QImage>
#include <optional>
#include <string>

namespace tovra_linux::x11 {

// The name of the user's icon theme: the XSETTINGS value when the desktop publishes one,
// else what Qt's platform theme reports when it knows more than hicolor (a KDE or GNOME
// session, or a Qt theme plugin), else gtk-icon-theme-name of the GTK 3 or GTK 4
// settings.ini in the XDG config folders, else "hicolor".
std::string icon_theme_name(const std::optional<std::string>& xsettings);

// The icon `name` (a theme icon name, or an absolute file path) at about `size` device
// pixels, from `theme` with its Inherits chain and hicolor, else from the XDG data
// folders' "pixmaps". The image may be smaller than `size` when only smaller files
// exist. Absent when nothing is found or it cannot be decoded, and always absent
// without a QGuiApplication (Qt's icon loading needs one). Themes are searched in
// ~/.icons and each XDG data folder's "icons", read from the environment at each call.
std::optional<QImage> theme_icon(const std::string& name, int size, const std::string& theme);

}  // namespace tovra_linux::x11
