/*
 * Turns the arguments after the program name into a single Request. Requests other than a start
 * are answered by writing text to standard output or standard error and returning an exit status.
 * The caller treats a returned status as "exit now" and no status as "start".
 */
#include "tovra/startup/command_line.h"

#include <cstdio>

#include "tovra/words/translation.h"
#include "tovra_core/runtime/diagnostics.h"
#include "tovra_core/version.h"

namespace tovra::startup {
namespace {

constexpr int status_answered = 0;
constexpr int status_usage_error = 2;

void write(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  // Flushed at once, so the text is out before the process exits with the returned status.
  std::fflush(stream);
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    // Only the first argument counts, because every branch returns. For example, "--version
    // --help" gives Version, and "x --help" gives Unknown for "x".
    if (argument == "-h" || argument == "--help") return {Request::Help, {}};
    if (argument == "--version") return {Request::Version, {}};
    return {Request::Unknown, argument};
  }
  // With no arguments the result is the default, a Start.
  return {};
}

std::string usage_text() {
  return words::early_local("tovra::startup",
                            "Usage: tovra [--help | --version]\n"
                            "\n"
                            "Tovra keeps a panel at the edge of every screen that lists the open windows,\n"
                            "and moves, resizes and snaps windows while a modifier shortcut is held. It runs\n"
                            "on the X11 display named by DISPLAY. Starting it again while it runs opens the\n"
                            "settings window of the running Tovra.\n"
                            "\n"
                            "Options:\n"
                            "  -h, --help  show this help and exit\n"
                            "  --version   show the version and exit\n")
      .toStdString();
}

std::string version_text() { return std::string("Tovra ") + tovra_core::version; }

std::optional<int> answer(const CommandLine& command_line) {
  switch (command_line.request) {
    case Request::Start:
      return std::nullopt;
    case Request::Help:
      write(stdout, usage_text());
      return status_answered;
    case Request::Version:
      write(stdout, version_text() + "\n");
      return status_answered;
    case Request::Unknown:
      // A leading '-' marks an option: "-x" gives "unknown option -x", while "foo" gives
      // "unexpected argument foo".
      tovra_core::diagnose((command_line.unknown.starts_with('-') ? "unknown option " : "unexpected argument ") +
                           command_line.unknown);
      write(stderr, usage_text());
      return status_usage_error;
  }
  // Reached only for a value outside the enumerators, which is then treated like Start.
  return std::nullopt;
}

}  // namespace tovra::startup
