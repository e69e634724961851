/*
 * Runs a private X desktop for the tests and the child processes behind it. Process forks and
 * execs a command, pipes its standard output back to be read line by line, and signals and reaps
 * the child when it is stopped, reassigned or destroyed. XSession starts Xvfb, learns its display
 * number through a pipe, opens a probe connection that watches the root window, then starts
 * openbox and waits until a throwaway window of its own is managed. Every later wait goes through
 * wait_until, which reselects events on all clients, drains the event queue and rechecks a
 * predicate. The property readers query the server through the same probe connection, with
 * interned atoms cached per name.
 */
#include "linux/support/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace tovra_test {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because a negative timeout makes poll wait forever; a deadline already 30 ms
// past yields 0, so poll returns at once.
std::chrono::milliseconds left_until(Clock::time_point deadline) {
  return std::max(std::chrono::milliseconds(0),
                  std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()));
}

// Waits up to `limit` for `fd` to become readable.
bool readable(int fd, std::chrono::milliseconds limit) {
  pollfd p{fd, POLLIN, 0};
  // A timeout (0) and an error (-1) both count as not readable.
  return poll(&p, 1, static_cast<int>(limit.count())) > 0;
}

// Takes ownership of a reply that libxcb allocated with malloc, so it is freed on every return
// path; a null reply is held without calling free.
template <class T>
std::unique_ptr<T, decltype(&std::free)> owned(T* p) {
  return {p, &std::free};
}

}  // namespace

// The path may not exist; execvp then fails and the child exits with 127.
std::string test_client_path() {
  // The test client is built next to the test program.
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && std::filesystem::exists(self.parent_path() / "tovra_x_client", ec))
    return (self.parent_path() / "tovra_x_client").string();
  const char* build = std::getenv("TOVRA_BUILD_DIR");
  return std::string(build ? build : ".") + "/tests/linux/tovra_x_client";
}

// On a pipe failure pid_ stays -1, so started() is false and stop() does nothing.
Process::Process(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env, int extra_fd3) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return;
  std::vector<std::string> args = argv;
  std::vector<char*> raw;
  for (auto& a : args) raw.push_back(a.data());
  raw.push_back(nullptr);
  // Taken before the fork so the child can tell whether its parent died before the death signal
  // was armed.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // The child dies with the test program, so no server outlives a crashed test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent exited before prctl ran, no signal would ever come, and getppid no longer
    // matches.
    if (getppid() != parent) _exit(127);
    // dup2 leaves the new descriptor without close-on-exec, so stdout survives exec while both
    // original pipe ends close.
    dup2(out[1], STDOUT_FILENO);
    if (extra_fd3 >= 0) {
      if (extra_fd3 != 3) dup2(extra_fd3, 3);
      // Also clears close-on-exec when extra_fd3 already was 3 and no dup2 ran; Xvfb writes its
      // display number to this descriptor.
      fcntl(3, F_SETFD, 0);
    }
    int null = open("/dev/null", O_RDWR);
    if (null >= 0) dup2(null, STDIN_FILENO);
    setpgid(0, 0);
    // Applied only in the child, so the test program's own environment is unchanged; existing
    // values are overwritten.
    for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
    execvp(raw[0], raw.data());
    _exit(127);
  }
  // Without closing the parent's copy of the write end, reads would never see end of file after
  // the child exits.
  close(out[1]);
  out_ = out[0];
  if (pid_ < 0) pid_ = -1;
}

// The source is left empty so its destructor neither signals nor closes anything.
Process::Process(Process&& other) noexcept : pid_(other.pid_), out_(other.out_), buffer_(std::move(other.buffer_)) {
  other.pid_ = -1;
  other.out_ = -1;
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    // The child held until now is terminated and reaped before this object takes over the other
    // one.
    stop(SIGTERM);
    pid_ = other.pid_;
    out_ = other.out_;
    buffer_ = std::move(other.buffer_);
    other.pid_ = -1;
    other.out_ = -1;
  }
  return *this;
}

Process::~Process() { stop(SIGTERM); }

// Safe to call repeatedly: afterwards pid_ and out_ are -1, so later calls only reset them.
void Process::stop(int signal) {
  if (pid_ > 0) {
    ::kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
}

void Process::kill_now() { stop(SIGKILL); }

// Output still unread is discarded. On timeout the child keeps running and stays owned; death by a
// signal gives -1.
std::optional<int> Process::wait_exit(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return std::nullopt;
  // The child's stdout closes when it exits: wait on that instead of polling waitpid.
  const auto deadline = Clock::now() + limit;
  while (out_ >= 0) {
    if (!readable(out_, left_until(deadline))) return std::nullopt;
    char chunk[4096];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    // End of file, or a read error, means the child closed its output, so the waitpid below
    // returns promptly.
    if (n <= 0) break;
  }
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Bytes after the first newline stay in buffer_ for the next call; a final line without a newline
// is never returned.
std::optional<std::string> Process::read_line(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (true) {
    if (auto end = buffer_.find('\n'); end != std::string::npos) {
      auto line = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      return line;
    }
    if (out_ < 0 || !readable(out_, left_until(deadline))) return std::nullopt;
    char chunk[4096];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0) return std::nullopt;
    buffer_.append(chunk, static_cast<std::size_t>(n));
  }
}

// Built on the first call and destroyed at program exit; every call checks ok() so each test that
// uses a failed desktop fails.
XSession& XSession::shared() {
  static XSession session;
  EXPECT_TRUE(session.ok()) << "could not start Xvfb and openbox";
  return session;
}

std::unique_ptr<XSession> XSession::start_private() {
  std::unique_ptr<XSession> session(new XSession());
  EXPECT_TRUE(session->ok()) << "could not start Xvfb and openbox";
  return session;
}

void XSession::kill_server() { xvfb_.kill_now(); }

XSession::XSession() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  // With -displayfd Xvfb picks a free display and writes its number and a newline to descriptor 3,
  // which is fds[1] in the child.
  xvfb_ = Process({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"}, {},
                  fds[1]);
  // Once the parent's write end is closed, a read sees end of file if Xvfb dies before writing.
  close(fds[1]);
  std::string number;
  const auto deadline = Clock::now() + 20s;
  while (number.find('\n') == std::string::npos && readable(fds[0], left_until(deadline))) {
    char chunk[32];
    const ssize_t n = read(fds[0], chunk, sizeof chunk);
    if (n <= 0) break;
    number.append(chunk, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  // For example, "1\n" becomes the display ":1".
  if (number.find('\n') == std::string::npos) return;
  display_ = std::string(":").append(number, 0, number.find('\n'));

  int screen = 0;
  probe_ = xcb_connect(display_.c_str(), &screen);
  if (xcb_connection_has_error(probe_)) return;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(probe_)).data->root;
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // Root property and substructure events wake wait_until when openbox updates root properties or
  // top-level windows change.
  xcb_change_window_attributes(probe_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(probe_);

  wm_ = spawn({"openbox", "--sm-disable"});
  // openbox sets both root properties once it runs; ok_ stays false if they do not appear within
  // 20 seconds.
  ok_ = wait_until([this] { return !cardinals(root_, "_NET_SUPPORTING_WM_CHECK").empty() &&
                                   !cardinals(root_, "_NET_NUMBER_OF_DESKTOPS").empty(); },
                   20s);
  // openbox announces itself before its start-up is over, and a window mapped until then
  // may never be managed (its map request is lost). The desktop is ready once a window
  // of our own has been managed; one that is not within a second is replaced by another.
  const auto ready_by = Clock::now() + 30s;
  bool managed = false;
  while (ok_ && !managed && Clock::now() < ready_by) {
    const xcb_window_t ready = xcb_generate_id(probe_);
    xcb_create_window(probe_, XCB_COPY_FROM_PARENT, ready, root_, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(probe_, ready);
    xcb_flush(probe_);
    auto listed = [this, ready] {
      const auto list = client_list();
      return std::find(list.begin(), list.end(), ready) != list.end();
    };
    managed = wait_until(listed, 1s);
    xcb_destroy_window(probe_, ready);
    xcb_flush(probe_);
    // The destroyed window must leave _NET_CLIENT_LIST so that no test sees it as a client.
    if (managed) wait_until([&] { return !listed(); }, 5s);
  }
  ok_ = ok_ && managed;
}

XSession::~XSession() {
  // The window manager stops before the probe connection closes, and the server goes last.
  wm_ = Process();
  if (probe_) xcb_disconnect(probe_);
  xvfb_ = Process();
}

Process XSession::spawn(const std::vector<std::string>& argv) const { return Process(argv, env()); }

// Each line before "ready" is a decimal window id; if the client exits early, read_line ends the
// loop with the ids so far.
std::pair<Process, std::vector<xcb_window_t>> XSession::spawn_client(const std::vector<std::string>& options) const {
  std::vector<std::string> argv{test_client_path()};
  argv.insert(argv.end(), options.begin(), options.end());
  Process p = spawn(argv);
  std::vector<xcb_window_t> ids;
  while (auto line = p.read_line()) {
    if (*line == "ready") break;
    ids.push_back(static_cast<xcb_window_t>(std::stoul(*line)));
  }
  return {std::move(p), ids};
}

// The limit applies to each line read and to the exit wait separately; a timeout or death by a
// signal gives status -1.
CommandResult XSession::run(const std::vector<std::string>& argv, std::chrono::milliseconds limit) const {
  Process p(argv, env());
  CommandResult result;
  while (auto line = p.read_line(limit)) result.out += *line + "\n";
  result.status = p.wait_exit(limit).value_or(-1);
  return result;
}

// The process is returned even when picom never took the selection within 10 seconds.
Process XSession::start_compositor() {
  Process p = spawn({"picom", "--backend", "xrender", "--no-fading-openclose"});
  const auto selection = atom("_NET_WM_CM_S0");
  wait_until(
      [&] {
        auto owner = owned(xcb_get_selection_owner_reply(probe_, xcb_get_selection_owner(probe_, selection), nullptr));
        return owner && owner->owner != XCB_WINDOW_NONE;
      },
      10s);
  return p;
}

bool XSession::wait_no_compositor(std::chrono::milliseconds limit) {
  const auto selection = atom("_NET_WM_CM_S0");
  return wait_until(
      [&] {
        auto owner = owned(xcb_get_selection_owner_reply(probe_, xcb_get_selection_owner(probe_, selection), nullptr));
        return owner && owner->owner == XCB_WINDOW_NONE;
      },
      limit);
}

// Atoms that fail to intern are cached as XCB_ATOM_NONE too.
xcb_atom_t XSession::atom(const std::string& name) const {
  if (auto found = atoms_.find(name); found != atoms_.end()) return found->second;
  auto reply = owned(xcb_intern_atom_reply(
      probe_, xcb_intern_atom(probe_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
  const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  atoms_[name] = a;
  return a;
}

// Any type in format 32 (ATOM, WINDOW, CARDINAL) is read; a missing property has format 0 and
// gives an empty list. The value length is in bytes, hence the division by 4.
std::vector<std::uint32_t> XSession::cardinals(xcb_window_t window, const std::string& property) const {
  auto reply = owned(xcb_get_property_reply(
      probe_, xcb_get_property(probe_, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 20), nullptr));
  if (!reply || reply->format != 32) return {};
  const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

// Any 8-bit type is accepted, so STRING and UTF8_STRING both read as raw bytes; a missing property
// gives nothing.
std::optional<std::string> XSession::text(xcb_window_t window, const std::string& property) const {
  auto reply = owned(xcb_get_property_reply(
      probe_, xcb_get_property(probe_, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16), nullptr));
  if (!reply || reply->format != 8 || reply->type == XCB_ATOM_NONE) return std::nullopt;
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::vector<xcb_window_t> XSession::client_list() const { return cardinals(root_, "_NET_CLIENT_LIST"); }

bool XSession::has_state(xcb_window_t window, const std::string& state) const {
  const auto wanted = atom(state);
  for (auto a : cardinals(window, "_NET_WM_STATE")) {
    if (a == wanted) return true;
  }
  return false;
}

// Extents are left, right, top, bottom. A 300 × 200 client at (105, 130) with extents 5, 5, 25, 5
// gives the frame (100, 105, 310, 230); without extents the frame is the client itself.
std::optional<std::array<int, 4>> XSession::frame(xcb_window_t client) const {
  auto geometry = owned(xcb_get_geometry_reply(probe_, xcb_get_geometry(probe_, client), nullptr));
  auto origin = owned(xcb_translate_coordinates_reply(probe_, xcb_translate_coordinates(probe_, client, root_, 0, 0), nullptr));
  if (!geometry || !origin) return std::nullopt;
  auto e = cardinals(client, "_NET_FRAME_EXTENTS");
  if (e.size() < 4) e = {0, 0, 0, 0};
  return std::array<int, 4>{origin->dst_x - int(e[0]), origin->dst_y - int(e[2]), geometry->width + int(e[0] + e[1]),
                            geometry->height + int(e[2] + e[3])};
}

// Run on every wait so clients managed since the last check are watched too; the mask set is this
// connection's own.
void XSession::select_all() const {
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  for (auto w : client_list()) xcb_change_window_attributes(probe_, w, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(probe_);
}

bool XSession::wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit) const {
  const auto deadline = Clock::now() + limit;
  while (true) {
    select_all();
    // Drop what has arrived, then check: any later change brings a new event.
    while (auto e = owned(xcb_poll_for_event(probe_))) {
    }
    if (done()) return true;
    // `done` reads replies, and reading a reply moves every event that came before it
    // from the socket into libxcb's queue, where it never makes the descriptor readable
    // again. Such an event may be the very change waited for: check again at once
    // instead of sleeping on the descriptor.
    bool queued = false;
    while (auto e = owned(xcb_poll_for_queued_event(probe_))) queued = true;
    const auto left = left_until(deadline);
    if (left.count() == 0) return false;
    // When nothing was queued, sleeps until the socket is readable or the deadline passes; a wake
    // without a useful event just loops again.
    if (!queued) readable(xcb_get_file_descriptor(probe_), left);
  }
}

// Both title properties are compared, and the first match in client-list order wins; absent when
// none appears within the limit.
std::optional<xcb_window_t> XSession::wait_for_title(const std::string& title, std::chrono::milliseconds limit) const {
  std::optional<xcb_window_t> found;
  wait_until(
      [&] {
        for (auto w : client_list()) {
          if (text(w, "_NET_WM_NAME") == title || text(w, "WM_NAME") == title) {
            found = w;
            return true;
          }
        }
        return false;
      },
      limit);
  return found;
}

bool XSession::set_monitor(const std::string& name, const std::string& geometry, const std::string& output) const {
  return run({"xrandr", "--setmonitor", name, geometry, output}).status == 0;
}

bool XSession::delete_monitor(const std::string& name) const {
  return run({"xrandr", "--delmonitor", name}).status == 0;
}

std::vector<std::string> XSession::monitors() const {
  // " 0: +*L 640/190x800/254+0+0  screen": the name follows the flags.
  std::vector<std::string> names;
  std::istringstream lines(run({"xrandr", "--listmonitors"}).out);
  std::string line;
  std::getline(lines, line);  // "Monitors: N"
  while (std::getline(lines, line)) {
    auto at = line.find(": ");
    if (at == std::string::npos) continue;
    // Skips the '+' and '*' flags: " 1: +left 640/..." gives "left".
    at = line.find_first_not_of("+*", at + 2);
    if (at == std::string::npos) continue;
    names.push_back(line.substr(at, line.find(' ', at) - at));
  }
  return names;
}

void XSession::settle() {
  // Only Xvfb's automatic monitor, "screen", is kept.
  for (const auto& name : monitors()) {
    if (name != "screen") delete_monitor(name);
  }
  // The wait result is ignored; settle returns after the wait's default limit even if the desktop
  // never switches.
  run({"wmctrl", "-s", "0"});
  wait_until([this] {
    auto d = cardinals(root_, "_NET_CURRENT_DESKTOP");
    return !d.empty() && d[0] == 0;
  });
}

}  // namespace tovra_test
