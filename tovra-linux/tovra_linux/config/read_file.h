#pragma once
// Reading a whole small file.
#include <cstddef>
#include <optional>
#include <string>

namespace tovra_linux::config {

struct FileContents {
  // The file's bytes; absent when it could not be read or is larger than the limit.
  std::optional<std::string> text;
  // The errno when it could not be read: ENOENT when it does not exist, EISDIR when the
  // path is a folder. 0 otherwise.
  int error = 0;
  // True when the file holds more than the limit (text is absent, error 0).
  bool too_large = false;
};

// Reads the regular file at `path`, at most `limit` bytes.
FileContents read_file(const std::string& path, std::size_t limit);

}  // namespace tovra_linux::config
