#pragma once
// One Tovra per Wayland display. The running program holds an exclusive lock on the
// file "tovra-<display>.lock" in the user's runtime folder and listens on the UNIX
// socket "tovra-<display>.sock" beside it. The kernel drops the lock when the process
// ends, however it ends, so a crashed or killed Tovra never blocks the next start (its
// socket file is replaced). A later start finds the lock taken, connects to the socket
// (each connection is one request to show the settings window) and ends.
#include <functional>
#include <memory>
#include <string>

#include "tovra_core/runtime/loop.h"
#include "tovra_linux/session_instance.h"

namespace tovra_linux::sway {

class Instance;

// What `Instance::claim` found.
struct Claim {
  // Set when this process is now the display's Tovra.
  std::unique_ptr<Instance> instance;
  // True when another Tovra runs on the display and has been sent the request.
  bool handed_over = false;
  // Neither: the runtime folder cannot hold the lock or the socket, or the Tovra that
  // holds the lock did not answer.
};

class Instance final : public SessionInstance {
 public:
  // Takes the lock for `display` (WAYLAND_DISPLAY) in `runtime_folder`
  // (XDG_RUNTIME_DIR), or hands over to the Tovra that holds it.
  static Claim claim(const std::string& runtime_folder, const std::string& display);

  // Closes the socket and removes its file; the lock goes with its descriptor.
  ~Instance() override;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Accepts every waiting connection and returns how many came from this user.
  int take_requests() override;
  // The listening socket: readable when a request waits for `take_requests`.
  int descriptor() const override { return listener_; }

 private:
  Instance(int lock, int listener, std::string socket_path);

  int lock_;
  int listener_;
  std::string socket_path_;
};

}  // namespace tovra_linux::sway
