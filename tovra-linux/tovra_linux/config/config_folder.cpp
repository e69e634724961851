/*
 * Finds the configuration home through the XDG helper and creates folders along with their missing
 * parents. Each prefix of the path is created in turn, from the top down, with private
 * permissions.
 */
#include "tovra_linux/config/config_folder.h"

#include <sys/stat.h>

#include <cerrno>

#include "tovra_linux/xdg/base_dirs.h"

namespace tovra_linux::config {

namespace {

constexpr mode_t private_folder_mode = 0700;

bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<std::string> config_home() { return xdg::config_home(); }

int ensure_folder(const std::string& path) {
  if (path.empty()) return ENOENT;
  if (is_folder(path)) return 0;
  // Create each missing component in turn, from the top down.
  std::size_t end = 0;
  while (end != std::string::npos) {
    end = path.find('/', end + 1);
    const std::string part = path.substr(0, end);
    if (part.empty() || part.back() == '/') continue;
    // EEXIST is let through even when the existing entry is not a folder; the check after the loop
    // turns that case into ENOTDIR.
    if (::mkdir(part.c_str(), private_folder_mode) != 0 && errno != EEXIST) return errno;
  }
  return is_folder(path) ? 0 : ENOTDIR;
}

std::string parent_folder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace tovra_linux::config
