#include "tovra_linux/config/config_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace tovra_linux::config {

namespace {

constexpr mode_t private_folder_mode = 0700;
constexpr const char* config_home_variable = "XDG_CONFIG_HOME";
constexpr const char* home_variable = "HOME";
constexpr const char* config_under_home = "/.config";
// Used when sysconf gives no size for the password entry buffer.
constexpr long fallback_passwd_buffer = 16384;

std::optional<std::string> home_folder() {
  if (const char* home = std::getenv(home_variable); home && home[0] == '/') return std::string(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = fallback_passwd_buffer;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
      found->pw_dir[0] != '/')
    return std::nullopt;
  return std::string(found->pw_dir);
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<std::string> config_home() {
  // The XDG rules ignore a relative XDG_CONFIG_HOME.
  if (const char* xdg = std::getenv(config_home_variable); xdg && xdg[0] == '/') return std::string(xdg);
  if (auto home = home_folder()) return *home + config_under_home;
  return std::nullopt;
}

int ensure_folder(const std::string& path) {
  if (path.empty()) return ENOENT;
  if (is_folder(path)) return 0;
  // Create each missing component in turn, from the top down.
  std::size_t end = 0;
  while (end != std::string::npos) {
    end = path.find('/', end + 1);
    const std::string part = path.substr(0, end);
    if (part.empty() || part.back() == '/') continue;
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
