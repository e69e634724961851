#include "tovra_linux/config/replace_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "tovra_linux/config/config_folder.h"
#include "tovra_linux/config/file_descriptor.h"

namespace tovra_linux::config {

namespace {

// Appended to ".<name>." to make the temporary file's template.
constexpr std::string_view temporary_suffix = ".XXXXXX";

// A temporary file that is removed unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (!kept_) ::unlink(path_.c_str());
  }
  const std::string& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  std::string path_;
  bool kept_ = false;
};

int write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t wrote = ::write(fd, data.data(), data.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

std::string file_name(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes the rename itself durable. A folder that cannot be flushed leaves the new file in
// place all the same, so a failure here is not reported.
void flush_folder(const std::string& folder) {
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

}  // namespace

std::optional<int> replace_file(const std::string& path, std::string_view contents, mode_t mode) {
  const std::string folder = parent_folder(path);
  std::string name_template = folder + "/." + file_name(path);
  name_template += temporary_suffix;
  std::vector<char> name(name_template.begin(), name_template.end());
  name.push_back('\0');

  FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd) return errno;
  TemporaryFile temporary(name.data());

  if (::fchmod(fd.get(), mode) != 0) return errno;
  if (int error = write_all(fd.get(), contents)) return error;
  if (::fsync(fd.get()) != 0) return errno;
  if (int error = fd.close()) return error;
  if (::rename(temporary.path().c_str(), path.c_str()) != 0) return errno;
  temporary.keep();
  flush_folder(folder);
  return std::nullopt;
}

}  // namespace tovra_linux::config
