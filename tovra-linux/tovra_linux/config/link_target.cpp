#include "tovra_linux/config/link_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "tovra_linux/config/config_folder.h"

namespace tovra_linux::config {

namespace {

// The most links followed before giving up, the kernel's own limit.
constexpr int max_links = 40;

}  // namespace

int link_target(const std::string& path, std::string& target) {
  std::string current = path;
  for (int followed = 0; followed <= max_links; ++followed) {
    struct stat info {};
    if (::lstat(current.c_str(), &info) != 0) {
      if (errno != ENOENT) return errno;
      target = current;  // not there yet: it is created here
      return 0;
    }
    if (!S_ISLNK(info.st_mode)) {
      target = current;
      return 0;
    }
    // st_size is the link's length, but a link can change between the two calls, so
    // a buffer filled to the brim is read again larger.
    std::vector<char> buffer(static_cast<std::size_t>(info.st_size) + 2);
    ssize_t length = 0;
    while (true) {
      length = ::readlink(current.c_str(), buffer.data(), buffer.size());
      if (length < 0) return errno;
      if (static_cast<std::size_t>(length) < buffer.size()) break;
      buffer.resize(buffer.size() * 2);
    }
    std::string next(buffer.data(), static_cast<std::size_t>(length));
    if (next.empty()) return ENOENT;
    if (next.front() != '/') next = parent_folder(current) + "/" + next;
    current = std::move(next);
  }
  return ELOOP;
}

}  // namespace tovra_linux::config
