#pragma once
// Runs a program to its end with an environment of the test's choosing, and keeps what
// it wrote to standard output and standard error, and how it ended.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace tovra_test {

struct Finished {
  int wait_status = -1;  // as waitpid gives it; -1 when the program did not end in time
  std::string out;
  std::string err;

  bool exited() const { return wait_status >= 0 && WIFEXITED(wait_status); }
  // The exit status, or -1 when the program was killed by a signal or did not end.
  int status() const { return exited() ? WEXITSTATUS(wait_status) : -1; }
  // The lines of standard error, without their line breaks.
  std::vector<std::string> err_lines() const {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < err.size()) {
      const auto end = err.find('\n', begin);
      lines.push_back(err.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
      if (end == std::string::npos) break;
      begin = end + 1;
    }
    return lines;
  }
};

// The test's own environment without the variables that name a display or a session,
// with `set` added on top (an empty value still sets the variable).
inline std::vector<std::string> clean_environment(const std::map<std::string, std::string>& set) {
  static const char* const session_variables[] = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "SWAYSOCK"};
  std::vector<std::string> env;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool dropped = set.count(name) > 0;
    for (const char* variable : session_variables) dropped = dropped || name == variable;
    if (!dropped) env.push_back(text);
  }
  for (const auto& [name, value] : set) env.push_back(name + "=" + value);
  return env;
}

// Runs `argv` with exactly `env`; kills it after `limit`.
inline Finished run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                            std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  Finished finished;
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return finished;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return finished;
  }
  std::vector<std::string> args = argv, vars = env;
  std::vector<char*> raw_args, raw_env;
  for (auto& a : args) raw_args.push_back(a.data());
  raw_args.push_back(nullptr);
  for (auto& v : vars) raw_env.push_back(v.data());
  raw_env.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, STDIN_FILENO);
    execve(raw_args[0], raw_args.data(), raw_env.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  if (pid < 0) {
    close(out[0]);
    close(err[0]);
    return finished;
  }
  const auto deadline = std::chrono::steady_clock::now() + limit;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&finished.out, &finished.err};
  int open_pipes = 2;
  while (open_pipes > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) <= 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char chunk[4096];
      const ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        sinks[i]->append(chunk, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  if (open_pipes > 0) ::kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (open_pipes == 0) finished.wait_status = status;
  for (auto& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  return finished;
}

}  // namespace tovra_test
