// The tovra program started from a terminal: its answers to the command line, and what
// it says when there is no X11 display to run on. None of these needs an X server.
#include <gtest/gtest.h>

#include "program_run.h"
#include "tovra/startup/command_line.h"
#include "tovra_core/version.h"
#include "x_app.h"

namespace tovra_test {
namespace {

std::string program() { return build_dir() + "/tovra/tovra"; }

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
  const auto help = run_program({program(), "--help"}, clean_environment({}));
  EXPECT_EQ(help.status(), 0);
  EXPECT_EQ(help.out, tovra::startup::usage_text());
  EXPECT_TRUE(help.err.empty()) << help.err;
  EXPECT_EQ(run_program({program(), "-h"}, clean_environment({})).out, tovra::startup::usage_text());

  const auto version = run_program({program(), "--version"}, clean_environment({}));
  EXPECT_EQ(version.status(), 0);
  EXPECT_EQ(version.out, "Tovra " TOVRA_VERSION "\n");
  EXPECT_TRUE(version.err.empty()) << version.err;
}

TEST(CommandLine, AnythingElseGivesTheUsageOnStandardErrorAndStatusTwo) {
  const struct {
    std::vector<std::string> arguments;
    std::string first_line;
  } cases[] = {
      {{"--bogus"}, "tovra: unknown option --bogus"},
      {{"-v"}, "tovra: unknown option -v"},
      {{"settings"}, "tovra: unexpected argument settings"},
      {{"--bogus", "--help"}, "tovra: unknown option --bogus"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{program()};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const auto run = run_program(argv, clean_environment({}));
    EXPECT_EQ(run.status(), 2) << c.first_line;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_EQ(run.err, c.first_line + "\n" + tovra::startup::usage_text());
  }
}

// Without a display server to run on (no X11 display; a Wayland compositor that is not
// sway, even with XWayland; a sway socket that does not answer) the program ends by
// itself with status 1 (no signal, so no core dump) after exactly one line that says
// what is missing.
TEST(CommandLine, WithoutADisplayServerOneLineAndStatusOne) {
  const struct {
    std::map<std::string, std::string> env;
    std::string line;
  } cases[] = {
      {{}, "tovra: no X11 display: DISPLAY is not set; Tovra needs an X11 session"},
      {{{"DISPLAY", ""}}, "tovra: no X11 display: DISPLAY is not set; Tovra needs an X11 session"},
      {{{"WAYLAND_DISPLAY", "wayland-0"}},
       "tovra: this Wayland compositor is not sway (SWAYSOCK is not set); Tovra runs on sway or in an X11 session"},
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":4093"}},
       "tovra: this Wayland compositor is not sway (SWAYSOCK is not set); Tovra runs on sway or in an X11 session"},
      {{{"WAYLAND_DISPLAY", "wayland-0"}, {"SWAYSOCK", "/nonexistent/sway-ipc.sock"}},
       "tovra: cannot reach sway at /nonexistent/sway-ipc.sock (SWAYSOCK); Tovra runs on sway or in an X11 session"},
      {{{"XDG_SESSION_TYPE", "wayland"}},
       "tovra: this Wayland session has no X11 display (XWayland is not running); Tovra needs an X11 session"},
      {{{"DISPLAY", ":4093"}}, "tovra: cannot open the X11 display :4093; Tovra needs an X11 session"},
  };
  for (const auto& c : cases) {
    const auto run = run_program({program()}, clean_environment(c.env));
    ASSERT_TRUE(run.exited()) << c.line << ": ended by signal " << WTERMSIG(run.wait_status);
    EXPECT_EQ(run.status(), 1) << c.line;
    EXPECT_EQ(run.err_lines(), std::vector<std::string>{c.line});
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

}  // namespace
}  // namespace tovra_test
