#include "tovra_linux/sway/instance/instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tovra_linux::sway {
namespace {

// A start that finds the lock taken by a Tovra that is not listening yet (it took the
// lock a moment ago) tries again this often, this far apart: a second at most.
constexpr int kConnectAttempts = 100;
constexpr long kConnectPauseNs = 10'000'000;

bool fill_address(sockaddr_un& address, const std::string& path) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Connects to the running Tovra's socket and leaves one request there.
bool hand_over(const std::string& path) {
  sockaddr_un address;
  if (!fill_address(address, path)) return false;
  for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (connected) return true;
    const timespec pause{0, kConnectPauseNs};
    ::nanosleep(&pause, nullptr);
  }
  return false;
}

}  // namespace

Claim Instance::claim(const std::string& runtime_folder, const std::string& display) {
  Claim claim;
  if (runtime_folder.empty() || display.empty() || display.find('/') != std::string::npos) return claim;
  const std::string base = runtime_folder + "/tovra-" + display;
  const std::string socket_path = base + ".sock";
  const int lock = ::open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock < 0) return claim;
  if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock);
    claim.handed_over = errno == EWOULDBLOCK && hand_over(socket_path);
    return claim;
  }
  sockaddr_un address;
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // The socket file of a Tovra that ended without removing it is replaced.
  ::unlink(socket_path.c_str());
  if (listener < 0 || !fill_address(address, socket_path) ||
      ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener, SOMAXCONN) != 0) {
    if (listener >= 0) ::close(listener);
    ::close(lock);
    return claim;
  }
  claim.instance.reset(new Instance(lock, listener, socket_path));
  return claim;
}

Instance::Instance(int lock, int listener, std::string socket_path)
    : lock_(lock), listener_(listener), socket_path_(std::move(socket_path)) {}

Instance::~Instance() {
  detach();
  ::unlink(socket_path_.c_str());
  ::close(listener_);
  ::close(lock_);
}

int Instance::take_requests() {
  int requests = 0;
  for (;;) {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) break;
    // Only a start of this user's counts: the runtime folder is the user's own, but a
    // socket is checked by its peer, not by where it lies.
    ucred peer{};
    socklen_t size = sizeof peer;
    const bool same_user =
        ::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
    ::close(connection);
    if (same_user) ++requests;
  }
  return requests;
}

}  // namespace tovra_linux::sway
