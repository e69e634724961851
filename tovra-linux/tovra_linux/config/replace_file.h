#pragma once
// Replacing a file atomically: readers and a crash at any moment see either the whole
// old file or the whole new one, never a mix or a truncated file.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace tovra_linux::config {

inline constexpr mode_t private_file_mode = 0600;

// Writes `contents` to a new temporary file in the same folder as `path`, flushes it to
// the disk, then renames it over `path` and flushes the folder. The folder must exist.
// Returns nothing on success; on failure the errno of the step that failed, with `path`
// untouched and the temporary file removed.
std::optional<int> replace_file(const std::string& path, std::string_view contents,
                                mode_t mode = private_file_mode);

}  // namespace tovra_linux::config
