/*
 * Builds the icon search folders from HOME and the XDG variables, then probes the filesystem for a
 * PNG. The probe tries the hicolor size folders first and then a bare file in each folder.
 */
#include "tovra_linux/x11/icons/icon_files.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace tovra_linux::x11 {
namespace {

constexpr std::uint32_t kSizes[] = {16, 22, 24, 32, 36, 48, 64, 72, 96, 128, 192, 256, 512};

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::vector<std::string> icon_folders() {
  std::vector<std::string> out;
  const char* home = std::getenv("HOME");
  if (home && *home) out.push_back(std::string(home) + "/.icons");
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && *data_home) out.push_back(std::string(data_home) + "/icons");
  else if (home && *home) out.push_back(std::string(home) + "/.local/share/icons");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // An unset or empty XDG_DATA_DIRS falls back to the two standard folders. Empty entries between
  // colons are skipped.
  std::stringstream in(dirs && *dirs ? dirs : "/usr/local/share:/usr/share");
  std::string dir;
  while (std::getline(in, dir, ':')) {
    if (!dir.empty()) out.push_back(dir + "/icons");
  }
  out.push_back("/usr/share/pixmaps");
  return out;
}

std::optional<std::string> find_icon_file(const std::string& name, std::uint32_t size,
                                          const std::vector<std::string>& folders) {
  if (name.empty()) return std::nullopt;
  if (name.front() == '/') {
    // An absolute name counts only when it ends in .png and the file exists; no themed lookup is
    // tried for it.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".png" && exists(name)) return name;
    return std::nullopt;
  }
  // Preference order of the size folders: exact, then larger ascending, then smaller descending.
  std::vector<std::uint32_t> order;
  // Example: size 40 gives 48 up to 512, then 36, 32, 24, 22, 16. A size above 512 gives only the
  // descending run.
  for (auto s : kSizes) if (s >= size) order.push_back(s);
  for (auto it = std::rbegin(kSizes); it != std::rend(kSizes); ++it) if (*it < size) order.push_back(*it);
  // Size is the outer loop, so a better size in a later folder beats a worse size in an earlier
  // folder.
  for (auto s : order) {
    for (const auto& folder : folders) {
      const auto dim = std::to_string(s);
      auto path = folder + "/hicolor/" + dim + "x" + dim + "/apps/" + name + ".png";
      if (exists(path)) return path;
    }
  }
  for (const auto& folder : folders) {
    auto path = folder + "/" + name + ".png";
    if (exists(path)) return path;
  }
  return std::nullopt;
}

}  // namespace tovra_linux::x11
