#pragma once
// An advisory lock on a lock file (flock), serialising writers of a file that is
// replaced by renaming: every writer that takes the lock reads the file, changes it and
// renames the new file into place before the next one reads.
#include <chrono>
#include <string>

#include "tovra_linux/config/file_descriptor.h"

namespace tovra_linux::config {

class FileLock {
 public:
  // Opens (creating it with mode 0600 if missing) the lock file at `path` and takes an
  // exclusive lock on it, waiting at most `limit` for another holder to let go, so that
  // a stuck holder never stalls the program for long. The lock file is never removed:
  // removing it would let two writers lock two different files.
  FileLock(const std::string& path, std::chrono::milliseconds limit);

  // 0 when the lock is held; else the errno of the step that failed (EWOULDBLOCK when
  // another holder kept it past the limit).
  int error() const { return error_; }

  // The lock ends when the holder goes away (closing the file releases it).

 private:
  FileDescriptor fd_;
  int error_ = 0;
};

}  // namespace tovra_linux::config
