#pragma once
// A private X desktop for tests: Xvfb (display found through -displayfd), the openbox
// window manager and, on request, the picom compositor, started on first use and
// stopped when the test program ends. Clients are started with DISPLAY pointing at it.
// Every wait is on an X event, a pipe or a child's exit, bounded by a limit.
#include <sys/types.h>
#include <xcb/xcb.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tovra_test {

using namespace std::chrono_literals;

// A child process, killed and reaped when this goes away.
class Process {
 public:
  Process() = default;
  // Starts argv with the extra environment; its standard output is readable by line.
  // `extra_fd3` (if >= 0) becomes the child's descriptor 3.
  Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, int extra_fd3 = -1);
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  ~Process();

  pid_t pid() const { return pid_; }
  bool started() const { return pid_ > 0; }
  // The next stdout line, absent at end of output or after `limit`.
  std::optional<std::string> read_line(std::chrono::milliseconds limit = 10s);
  // Kills it now (SIGKILL) and reaps it.
  void kill_now();
  // Waits for it to exit by itself; its status, or absent after `limit`.
  std::optional<int> wait_exit(std::chrono::milliseconds limit = 10s);

 private:
  void stop(int signal);
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// The path of the test client program (support/x_client.c).
std::string test_client_path();

// Runs a command to its end with the session's DISPLAY; its exit status and output.
struct CommandResult {
  int status = -1;
  std::string out;
};

class XSession {
 public:
  // The shared desktop, started on first use. Fails the calling test (and returns a
  // session whose `ok()` is false) when Xvfb or openbox cannot be started.
  static XSession& shared();
  // A desktop of the calling test's own, for a test that ends its X server; stopped when
  // it goes away.
  static std::unique_ptr<XSession> start_private();
  ~XSession();

  // Ends the X server at once (SIGKILL), as a crash of the server would.
  void kill_server();

  bool ok() const { return ok_; }
  const std::string& display() const { return display_; }
  // The window manager's process (openbox).
  pid_t window_manager_pid() const { return wm_.pid(); }
  std::map<std::string, std::string> env() const { return {{"DISPLAY", display_}}; }

  // Starts a client on this display.
  Process spawn(const std::vector<std::string>& argv) const;
  // Starts the test client (x_client.c) with the given options and waits for its
  // "ready" line; the window ids it printed, in order.
  std::pair<Process, std::vector<xcb_window_t>> spawn_client(const std::vector<std::string>& options) const;
  // Runs a tool (xdotool, wmctrl, xprop) to its end.
  CommandResult run(const std::vector<std::string>& argv, std::chrono::milliseconds limit = 10s) const;

  // Starts picom and waits until it owns the compositing selection; it stops when the
  // returned process goes away (wait with `wait_no_compositor`).
  Process start_compositor();
  bool wait_no_compositor(std::chrono::milliseconds limit = 5s);

  // --- reading X state through the session's own probe connection ---
  xcb_connection_t* probe() const { return probe_; }
  xcb_window_t root() const { return root_; }
  xcb_atom_t atom(const std::string& name) const;
  std::vector<std::uint32_t> cardinals(xcb_window_t window, const std::string& property) const;
  std::optional<std::string> text(xcb_window_t window, const std::string& property) const;
  std::vector<xcb_window_t> client_list() const;
  bool has_state(xcb_window_t window, const std::string& state) const;
  // The outer frame (x, y, width, height) of a client: its area grown by the extents.
  std::optional<std::array<int, 4>> frame(xcb_window_t client) const;

  // Waits until `done` holds, re-checking after every X event the probe sees (property
  // and structure changes of the root and of every client). False after `limit`.
  bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 2s) const;
  // Waits until a client with this exact title is managed; its id.
  std::optional<xcb_window_t> wait_for_title(const std::string& title, std::chrono::milliseconds limit = 5s) const;
  // Brings the session back to a calm state: desktop 0 current, no client left from a
  // previous test (their processes are the tests' own and are gone by then), and the
  // server's own single monitor.
  void settle();

  // RandR 1.5 monitors on the one Xvfb screen (xrandr --setmonitor): `geometry` is
  // "W/MMWxH/MMH+X+Y"; `output` names the output the monitor takes over ("screen" is
  // Xvfb's only one, whose automatic monitor it then replaces) or is "none". True when
  // xrandr succeeded; the server has the change when it returns.
  bool set_monitor(const std::string& name, const std::string& geometry, const std::string& output = "none") const;
  bool delete_monitor(const std::string& name) const;
  // The names of the active monitors, as xrandr lists them.
  std::vector<std::string> monitors() const;

 private:
  XSession();
  void select_all() const;

  bool ok_ = false;
  std::string display_;
  Process xvfb_;
  Process wm_;
  xcb_connection_t* probe_ = nullptr;
  xcb_window_t root_ = 0;
  mutable std::map<std::string, xcb_atom_t> atoms_;
};

}  // namespace tovra_test
