#pragma once
// Finding the PNG file of a desktop entry's Icon= value: an absolute path as it stands,
// else the hicolor theme and the pixmaps folder of the XDG data folders.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tovra_linux::x11 {

// The icon themes' base folders in precedence order: ~/.icons, each XDG data folder's
// "icons", then /usr/share/pixmaps.
std::vector<std::string> icon_folders();

// The best PNG for `name` at `size`: the hicolor size folder that equals `size`, else the
// smallest larger one, else the largest smaller one, else a pixmap. Absent when none
// exists. Only PNG files are considered.
std::optional<std::string> find_icon_file(const std::string& name, std::uint32_t size,
                                          const std::vector<std::string>& folders = icon_folders());

}  // namespace tovra_linux::x11
