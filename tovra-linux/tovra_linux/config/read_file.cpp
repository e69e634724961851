#include "tovra_linux/config/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tovra_linux/config/error_text.h"
#include "tovra_linux/config/file_descriptor.h"

namespace tovra_linux::config {

namespace {

constexpr std::size_t chunk_size = 4096;

FileContents failed(int error) { return {std::nullopt, error, false, false}; }
FileContents not_regular() { return {std::nullopt, 0, false, true}; }

// The type check before and after opening: a folder reads as EISDIR, anything else that
// is not a regular file is refused.
std::optional<FileContents> refuse(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return failed(EISDIR);
  if (!S_ISREG(info.st_mode)) return not_regular();
  return std::nullopt;
}

}  // namespace

bool FileContents::missing() const { return !text && error == ENOENT; }

FileContents read_file(const std::string& path, std::size_t limit) {
  // The type is checked before the file is opened: opening a FIFO for reading waits for
  // a writer, and opening a device can have effects of its own.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return failed(errno);
  if (auto refused = refuse(info)) return *refused;
  // O_NONBLOCK keeps the open from waiting should the path be replaced by a FIFO between
  // the check and the open; it changes nothing for a regular file.
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) return failed(errno);
  if (::fstat(fd.get(), &info) != 0) return failed(errno);
  if (auto refused = refuse(info)) return *refused;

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
    if (text.size() > limit) return {std::nullopt, 0, true, false};
  }
  return {std::move(text), 0, false, false};
}

std::string failure_reason(const FileContents& contents, std::size_t limit) {
  if (contents.too_large) return "larger than " + std::to_string(limit) + " bytes";
  if (contents.not_regular) return "not a regular file";
  if (contents.error) return error_text(contents.error);
  return {};
}

}  // namespace tovra_linux::config
