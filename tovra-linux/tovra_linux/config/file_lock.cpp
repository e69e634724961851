#include "tovra_linux/config/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>

namespace tovra_linux::config {

namespace {

constexpr mode_t lock_file_mode = 0600;
// How often a held lock is tried again while waiting.
constexpr std::chrono::milliseconds retry_interval{5};

}  // namespace

FileLock::FileLock(const std::string& path, std::chrono::milliseconds limit)
    : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, lock_file_mode)) {
  if (!fd_) {
    error_ = errno;
    return;
  }
  // Tried without blocking, so that the wait is bounded; a settings save is rare and
  // short, so a holder normally lets go within a few tries.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      error_ = errno;
      fd_ = FileDescriptor();
      return;
    }
    std::this_thread::sleep_for(retry_interval);
  }
}

}  // namespace tovra_linux::config
