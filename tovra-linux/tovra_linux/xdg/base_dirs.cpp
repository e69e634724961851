/*
 * Resolves the XDG base directories from environment variables on every call. It falls back to the
 * password database for the home folder and to fixed defaults for the system lists. The *_home
 * functions give the single user folder and the *_dirs functions give the system search list.
 * data_folders and config_folders join both with a subpath, user folder first.
 */
#include "tovra_linux/xdg/base_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace tovra_linux::xdg {
namespace {

// Used when sysconf gives no size for the password entry buffer.
constexpr long kFallbackPasswdBuffer = 16384;
constexpr const char* kDefaultConfigDirs = "/etc/xdg";
constexpr const char* kDefaultDataDirs = "/usr/local/share:/usr/share";

std::optional<std::string> absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  // Only a value starting with '/' counts. Unset, empty or relative values give nothing, and the
  // caller moves on to its fallback.
  if (value && value[0] == '/') return std::string(value);
  return std::nullopt;
}

// The absolute entries of a colon-separated list, or of `fallback` when the variable is
// unset or holds none.
std::vector<std::string> folder_list(const char* name, const char* fallback) {
  auto split = [](const std::string& all) {
    std::vector<std::string> out;
    std::stringstream in(all);
    std::string part;
    // Empty parts from "::" or a trailing colon are dropped along with relative parts, so
    // "/a::rel:/b" gives "/a" and "/b".
    while (std::getline(in, part, ':')) {
      if (!part.empty() && part.front() == '/') out.push_back(part);
    }
    return out;
  };
  const char* value = std::getenv(name);
  auto out = split(value ? value : "");
  // The fallback goes through the same split, so its entries are filtered in the same way.
  return out.empty() ? split(fallback) : out;
}

std::vector<std::string> below_each(std::optional<std::string> home, const std::vector<std::string>& dirs,
                                    std::string_view below) {
  std::vector<std::string> out;
  // An absent home is simply skipped, and the result then holds only the system folders.
  if (home) out.push_back(*home + "/" + std::string(below));
  for (const auto& dir : dirs) out.push_back(dir + "/" + std::string(below));
  return out;
}

}  // namespace

std::optional<std::string> home_folder() {
  if (auto home = absolute_variable("HOME")) return home;
  // sysconf can answer -1 when there is no fixed limit, hence the fallback size.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  if (size <= 0) size = kFallbackPasswdBuffer;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r can succeed with found left null when there is no entry. That case, an error, a
  // null home or a relative home all give no folder.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
      found->pw_dir[0] != '/')
    return std::nullopt;
  return std::string(found->pw_dir);
}

std::optional<std::string> config_home() {
  if (auto set = absolute_variable("XDG_CONFIG_HOME")) return set;
  if (auto home = home_folder()) return *home + "/.config";
  return std::nullopt;
}

std::vector<std::string> config_dirs() { return folder_list("XDG_CONFIG_DIRS", kDefaultConfigDirs); }

std::optional<std::string> data_home() {
  if (auto set = absolute_variable("XDG_DATA_HOME")) return set;
  if (auto home = home_folder()) return *home + "/.local/share";
  return std::nullopt;
}

std::vector<std::string> data_dirs() { return folder_list("XDG_DATA_DIRS", kDefaultDataDirs); }

std::vector<std::string> data_folders(std::string_view below) { return below_each(data_home(), data_dirs(), below); }

std::vector<std::string> config_folders(std::string_view below) {
  return below_each(config_home(), config_dirs(), below);
}

}  // namespace tovra_linux::xdg
