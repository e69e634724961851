#include "tovra_linux/browser/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <thread>

extern char** environ;

namespace tovra_linux::browser {
namespace {

std::mutex opener_mutex;
std::string opener = default_opener;

std::string current_opener() {
  std::lock_guard lock(opener_mutex);
  return opener;
}

// Waits for the child on a thread of its own, so that it does not linger as a zombie
// and nobody waits on the caller's side.
void reap_later(pid_t child) {
  try {
    std::thread([child] {
      while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  } catch (...) {
    // Without a thread the child is left for the process's end; the page still opens.
  }
}

}  // namespace

bool open_url(const std::string& address) {
  std::string program = current_opener();
  char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
  pid_t child = 0;
  // glibc's posix_spawnp reports a failed exec (program missing or not executable) as
  // its result, so a false here means nothing was started.
  if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  reap_later(child);
  return true;
}

void set_opener(std::string program) {
  std::lock_guard lock(opener_mutex);
  opener = program.empty() ? default_opener : std::move(program);
}

}  // namespace tovra_linux::browser
