#pragma once
// The desktop on sway, through its IPC socket: one record per output, workspace and
// window (the Tree), kept current by sway's window, workspace and output events. A
// window event that names what changed (title, focus, full screen, close) updates that
// record from the event itself; one that moves a window between containers (new,
// move, floating), a workspace or output event, and the reply to one of our commands,
// ask for the tree once (never more than one request in flight), and its reply replaces
// the records. A command's outcome is read once more kCommandSettle later: sway sends no
// event when the client has drawn itself at the size a command gave it. Each batch that changed something is reported as the model's Change
// values. Nothing is polled: the socket is read when the loop says it is readable.
//
// Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "tovra_core/platform/change.h"
#include "tovra_core/runtime/loop.h"
#include "tovra_linux/sway/ipc/ipc_socket.h"
#include "tovra_linux/sway/tree/tree.h"

namespace tovra_linux::sway {

// How long after a command's reply its outcome is read a second time.
inline constexpr tovra_core::runtime::Duration kCommandSettle = tovra_core::runtime::milliseconds(250);

class SwaySession {
 public:
  // Connects to the socket at `path`, subscribes to the events, reads the tree (the one
  // blocking round trip) and watches the socket on `loop`. Null when sway does not
  // answer there. `own_pid` is this process: its windows change nothing in the reports.
  static std::unique_ptr<SwaySession> open(tovra_core::runtime::Loop& loop, const std::string& path,
                                           std::int32_t own_pid);
  ~SwaySession();
  SwaySession(const SwaySession&) = delete;
  SwaySession& operator=(const SwaySession&) = delete;

  const Tree& tree() const { return tree_; }
  std::int32_t own_pid() const { return own_pid_; }
  // False once sway closed the socket (it quit); the tree then stays as last read.
  bool connected() const { return !socket_->closed(); }

  // Runs sway commands (";" or "," separated), without waiting; the tree is read again
  // once sway has carried them out. A command sway refuses is reported in one line.
  void command(std::string_view commands);

  // Reads the tree again (once, without waiting). For what sway reports by no event of
  // its own: an output enabled, disabled or scaled reaches every Wayland client as an
  // output of the display, and the program passes that on here.
  void reread() { want_tree(); }

  using Observer = std::function<void(std::span<const tovra_core::platform::Change>)>;
  std::uint64_t add_observer(Observer observer);
  void remove_observer(std::uint64_t id);

  // Called after every new reading of the tree, whatever it changed (the program's own
  // windows included).
  std::uint64_t add_tree_listener(std::function<void()> listener);
  void remove_tree_listener(std::uint64_t id);

  // Reads what has arrived and handles it; the loop's watch calls it.
  void drain();

 private:
  SwaySession(tovra_core::runtime::Loop& loop, std::unique_ptr<IpcSocket> socket, std::int32_t own_pid);
  void handle(const Message& message);
  void on_window_event(const std::string& change, const WindowRecord& event);
  void want_tree();
  // Replaces the records and reports what changed.
  void replace(Tree tree);

  tovra_core::runtime::Loop& loop_;
  std::unique_ptr<IpcSocket> socket_;
  std::int32_t own_pid_;
  tovra_core::runtime::WatchId watch_ = 0;
  tovra_core::runtime::TimerId settle_timer_ = 0;  // the second reading after a command
  Tree tree_;
  bool tree_in_flight_ = false;
  bool tree_again_ = false;
  std::map<std::uint64_t, Observer> observers_;
  std::map<std::uint64_t, std::function<void()>> tree_listeners_;
  std::uint64_t next_observer_ = 1;
};

}  // namespace tovra_linux::sway
