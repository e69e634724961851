#pragma once
// Where the user's configuration lives, following the XDG base directory rules.
#include <optional>
#include <string>

namespace tovra_linux::config {

// $XDG_CONFIG_HOME when it is set to an absolute path; otherwise ".config" in the
// user's home folder ($HOME, or the password database when HOME is unset). Absent when
// no home folder can be found. Read from the environment at each call.
std::optional<std::string> config_home();

// Creates the folder and any missing parents with mode 0700 (existing folders are left
// as they are). 0 on success, else the errno of the step that failed (ENOTDIR when a
// part of the path is not a folder).
int ensure_folder(const std::string& path);

// The folder part of a path ("/a/b" for "/a/b/c"); "." for a bare name.
std::string parent_folder(const std::string& path);

}  // namespace tovra_linux::config
