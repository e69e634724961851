#pragma once
// A connection to sway's IPC socket (the path in SWAYSOCK). Messages go out whole;
// what comes back is read without blocking when the socket is readable (the loop's fd
// watch), except for `request`, the one blocking round trip, used at start-up only.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovra_linux/config/file_descriptor.h"
#include "tovra_linux/sway/ipc/message.h"

namespace tovra_linux::sway {

class IpcSocket {
 public:
  // Connects to the socket at `path`; null when nothing accepts there.
  static std::unique_ptr<IpcSocket> connect(const std::string& path);

  int fd() const { return fd_.get(); }

  // Sends one message; false when the socket is gone.
  bool send(MessageType type, std::string_view payload);
  // Sends one message and waits for its reply. Events and other replies that arrive
  // first are kept for `read_available`, in order. Absent when the socket is gone.
  std::optional<Message> request(MessageType type, std::string_view payload);
  // Every message that has arrived, without blocking. Sets `closed()` once sway hung up.
  std::vector<Message> read_available();
  bool closed() const { return closed_; }

 private:
  explicit IpcSocket(config::FileDescriptor fd) : fd_(std::move(fd)) {}
  // Reads what is there (waiting for it when `wait`); false when the socket is gone.
  bool fill(bool wait);

  config::FileDescriptor fd_;
  MessageReader reader_;
  std::deque<Message> kept_;
  bool closed_ = false;
};

}  // namespace tovra_linux::sway
