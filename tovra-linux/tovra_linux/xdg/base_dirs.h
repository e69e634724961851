#pragma once
// The XDG base directories: where the user's and the system's configuration and data
// live. Every folder list of the backend (desktop entries, icon themes, pixmaps, the
// settings file, the GTK settings) starts here. Read from the environment at each call;
// relative paths in the variables are ignored, as the XDG rules require.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovra_linux::xdg {

// $HOME when it is an absolute path, else the password database's home folder. Absent
// when neither gives one.
std::optional<std::string> home_folder();

// $XDG_CONFIG_HOME, else "<home>/.config". Absent without a home folder.
std::optional<std::string> config_home();

// $XDG_CONFIG_DIRS, else "/etc/xdg", in precedence order.
std::vector<std::string> config_dirs();

// $XDG_DATA_HOME, else "<home>/.local/share". Absent without a home folder.
std::optional<std::string> data_home();

// $XDG_DATA_DIRS, else "/usr/local/share" and "/usr/share", in precedence order.
std::vector<std::string> data_dirs();

// "<folder>/<below>" for the data home, then for each data folder, in precedence order.
std::vector<std::string> data_folders(std::string_view below);

// "<folder>/<below>" for the config home, then for each config folder.
std::vector<std::string> config_folders(std::string_view below);

}  // namespace tovra_linux::xdg
