#pragma once
// A headless sway of the test's own: started as an unprivileged user (sway refuses to
// run as root) with a runtime folder that user owns, rendering with pixman, without
// input devices, on a configuration of the test's own. Clients of the test (running as
// root) reach its Wayland and IPC sockets through `environment()`. Ready means sway ran
// the configuration's exec line; everything is waited for on an event (inotify, a
// child's exit), never with a sleep. The server and its clients are killed on
// destruction.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace tovra_test {

class SwayServer {
 public:
  // The uid and gid sway runs as ("nobody").
  static constexpr uid_t kUser = 65534;

  // With `parent`, this sway runs nested in the parent's session (wlroots' Wayland
  // backend): each of its outputs is a window there (output "WL-1" and so on), and
  // killing that window unplugs the output, which a headless output cannot be.
  explicit SwayServer(const std::string& extra_config = {}, const SwayServer* parent = nullptr) {
    char folder[] = "/tmp/tovra-sway-XXXXXX";
    if (!mkdtemp(folder)) return;
    base_ = folder;
    ::chmod(base_.c_str(), 0755);
    runtime_ = base_ + "/runtime";
    ::mkdir(runtime_.c_str(), 0700);
    if (::chown(runtime_.c_str(), kUser, kUser) != 0) return;
    const std::string config = base_ + "/sway.conf";
    std::ofstream(config) << "output HEADLESS-1 resolution 1280x800 position 0 0\n"
                          << "output WL-1 resolution 1280x800 position 0 0\n"
                          << "default_border pixel 2\n"
                          << extra_config << "\n"
                          << "exec sh -c 'touch \"$XDG_RUNTIME_DIR/ready\"'\n";
    ::chmod(config.c_str(), 0644);
    const int watch = inotify_init1(IN_CLOEXEC);
    inotify_add_watch(watch, runtime_.c_str(), IN_CREATE | IN_ATTRIB | IN_CLOSE_WRITE);
    std::vector<std::string> env = base_environment();
    env.push_back("HOME=/tmp");
    env.push_back("XDG_RUNTIME_DIR=" + runtime_);
    if (parent) {
      env.push_back("WLR_BACKENDS=wayland");
      env.push_back("WAYLAND_DISPLAY=" + parent->runtime() + "/" + parent->display_);
    } else {
      env.push_back("WLR_BACKENDS=headless");
    }
    env.push_back("WLR_RENDERER=pixman");
    env.push_back("WLR_LIBINPUT_NO_DEVICES=1");
    pid_ = spawn({"setpriv", "--reuid", std::to_string(kUser), "--regid", std::to_string(kUser), "--clear-groups",
                  "sway", "-c", config},
                 env, base_ + "/sway.log");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(runtime_ + "/ready") && std::chrono::steady_clock::now() < deadline) {
      pollfd fd{watch, POLLIN, 0};
      if (poll(&fd, 1, 1000) > 0) {
        char events[4096];
        [[maybe_unused]] auto n = read(watch, events, sizeof events);
      }
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
    }
    ::close(watch);
    for (const auto& entry : std::filesystem::directory_iterator(runtime_)) {
      const auto name = entry.path().filename().string();
      if (name.rfind("sway-ipc.", 0) == 0) socket_ = entry.path().string();
      if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) display_ = name;
    }
  }
  SwayServer(const SwayServer&) = delete;
  SwayServer& operator=(const SwayServer&) = delete;
  ~SwayServer() {
    for (pid_t client : clients_) {
      kill(client, SIGTERM);
      waitpid(client, nullptr, 0);
    }
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    if (!base_.empty()) std::filesystem::remove_all(base_, ignored);
  }

  bool ok() const { return pid_ > 0 && !socket_.empty() && !display_.empty(); }
  const std::string& socket() const { return socket_; }
  const std::string& runtime() const { return runtime_; }
  // The folder of the configuration and sway.log.
  const std::string& folder() const { return base_; }

  // The environment of a client of this sway: the test's own without any display
  // variable, plus XDG_RUNTIME_DIR, WAYLAND_DISPLAY and SWAYSOCK.
  std::vector<std::string> environment() const {
    auto env = base_environment();
    env.push_back("XDG_RUNTIME_DIR=" + runtime_);
    env.push_back("WAYLAND_DISPLAY=" + display_);
    env.push_back("SWAYSOCK=" + socket_);
    return env;
  }

  // Starts a client that lives as long as this server (killed first).
  pid_t start(const std::vector<std::string>& argv) {
    const pid_t pid = spawn(argv, environment(), "/dev/null");
    if (pid > 0) clients_.push_back(pid);
    return pid;
  }

  // Runs `swaymsg` with the arguments and waits for it; its standard output.
  std::string swaymsg(const std::vector<std::string>& args) const {
    const std::string out = base_ + "/swaymsg.out";
    std::vector<std::string> argv{"swaymsg", "-s", socket_};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = spawn(argv, environment(), out);
    if (pid > 0) waitpid(pid, nullptr, 0);
    std::ifstream in(out);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs a program of this session to its end (grim, wtype); its exit status.
  int run(const std::vector<std::string>& argv) const {
    const pid_t pid = spawn(argv, environment(), "/dev/null");
    int status = -1;
    if (pid > 0) waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  static std::vector<std::string> base_environment() {
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
      const std::string text = *entry;
      const std::string name = text.substr(0, text.find('='));
      if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "SWAYSOCK" || name == "I3SOCK" ||
          name == "XDG_RUNTIME_DIR" || name == "XDG_SESSION_TYPE" || name == "QT_QPA_PLATFORM")
        continue;
      env.push_back(text);
    }
    return env;
  }

  static pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                     const std::string& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<std::string> args_copy = argv;
    std::vector<std::string> env_copy = env;
    std::vector<char*> args;
    for (auto& a : args_copy) args.push_back(a.data());
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env_copy) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  std::string base_;
  std::string runtime_;
  std::string socket_;
  std::string display_;
  pid_t pid_ = -1;
  std::vector<pid_t> clients_;
};

}  // namespace tovra_test
