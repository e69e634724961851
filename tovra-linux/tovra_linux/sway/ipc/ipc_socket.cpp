/*
 * Carries sway IPC messages over a UNIX stream socket. send encodes a whole message and writes it
 * out. fill reads bytes into a MessageReader. request blocks until the reply of its type arrives
 * and parks every other message in kept_. read_available hands out kept_ first, then whatever is
 * readable without waiting. Once a write or read fails, closed_ stays set and send refuses.
 */
#include "tovra_linux/sway/ipc/ipc_socket.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace tovra_linux::sway {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;

}  // namespace

std::unique_ptr<IpcSocket> IpcSocket::connect(const std::string& path) {
  sockaddr_un address{};
  // The path must leave room for its terminating NUL, which the zeroed address supplies.
  if (path.empty() || path.size() >= sizeof address.sun_path) return nullptr;
  config::FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd) return nullptr;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.data(), path.size());
  if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return nullptr;
  return std::unique_ptr<IpcSocket>(new IpcSocket(std::move(fd)));
}

bool IpcSocket::send(MessageType type, std::string_view payload) {
  if (closed_) return false;
  const std::string bytes = encode_message(type, payload);
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a hung-up peer into an error instead of SIGPIPE; partial writes continue
    // from `sent`.
    const auto n = ::send(fd_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool IpcSocket::fill(bool wait) {
  std::array<char, kReadChunk> chunk{};
  for (;;) {
    const auto n = ::recv(fd_.get(), chunk.data(), chunk.size(), wait ? 0 : MSG_DONTWAIT);
    if (n > 0) {
      reader_.feed(std::span<const char>(chunk.data(), static_cast<std::size_t>(n)));
      // A waiting read returns after one chunk, because a second blocking recv could wait forever;
      // a non-waiting read drains until EAGAIN.
      if (wait) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // recv returning 0 means the peer closed.
    closed_ = true;  // sway hung up, or the socket failed
    return false;
  }
}

std::optional<Message> IpcSocket::request(MessageType type, std::string_view payload) {
  if (!send(type, payload)) return std::nullopt;
  for (;;) {
    while (auto message = reader_.next()) {
      // A reply is matched by type alone; events and other replies are kept in arrival order.
      if (!message->event() && message->type == static_cast<std::uint32_t>(type)) return message;
      kept_.push_back(std::move(*message));
    }
    if (reader_.broken() || !fill(true)) {
      closed_ = true;
      return std::nullopt;
    }
  }
}

std::vector<Message> IpcSocket::read_available() {
  // Kept messages go first so callers see them in the order they arrived.
  std::vector<Message> messages(std::make_move_iterator(kept_.begin()), std::make_move_iterator(kept_.end()));
  kept_.clear();
  if (!closed_) fill(false);
  while (auto message = reader_.next()) messages.push_back(std::move(*message));
  if (reader_.broken()) closed_ = true;
  return messages;
}

}  // namespace tovra_linux::sway
