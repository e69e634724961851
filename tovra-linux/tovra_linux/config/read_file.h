#pragma once
// Reading a whole small file without ever blocking on it: only regular files are
// opened, so a FIFO, a device or a socket in the file's place is refused at once.
#include <cstddef>
#include <optional>
#include <string>

namespace tovra_linux::config {

struct FileContents {
  // The file's bytes; absent when it could not be read whole.
  std::optional<std::string> text;
  // The errno when it could not be read: ENOENT when it does not exist, EISDIR when the
  // path is a folder. 0 otherwise.
  int error = 0;
  // True when the file holds more than the limit (text is absent, error 0).
  bool too_large = false;
  // True when the path names something other than a regular file or a folder (a FIFO,
  // a device, a socket); it was not opened for reading (text is absent, error 0).
  bool not_regular = false;

  // There is no file at the path: the one failure after which writing a new file loses
  // nothing.
  bool missing() const;
};

// Reads the regular file at `path` (following symbolic links), at most `limit` bytes.
FileContents read_file(const std::string& path, std::size_t limit);

// Why a read failed, for a diagnostic line: the system's error text ("Permission
// denied"), "not a regular file", or "larger than LIMIT bytes". Empty for a read that
// succeeded.
std::string failure_reason(const FileContents& contents, std::size_t limit);

}  // namespace tovra_linux::config
