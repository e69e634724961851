#include "tovra_linux/config/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tovra_linux/config/file_descriptor.h"

namespace tovra_linux::config {

namespace {

constexpr std::size_t chunk_size = 4096;

FileContents failed(int error) { return {std::nullopt, error, false}; }

}  // namespace

FileContents read_file(const std::string& path, std::size_t limit) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return failed(errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return failed(errno);
  if (S_ISDIR(info.st_mode)) return failed(EISDIR);
  if (!S_ISREG(info.st_mode)) return failed(EINVAL);

  std::string text;
  char chunk[chunk_size];
  while (true) {
    const ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
    if (got < 0) {
      if (errno == EINTR) continue;
      return failed(errno);
    }
    if (got == 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
    if (text.size() > limit) return {std::nullopt, 0, true};
  }
  return {std::move(text), 0, false};
}

}  // namespace tovra_linux::config
