#pragma once
// The command line. Tovra takes no arguments for its work; it answers "--help" and
// "--version", and refuses everything else, so that a mistyped option is never taken
// for a start.
#include <optional>
#include <string>
#include <vector>

namespace tovra::startup {

enum class Request { Start, Help, Version, Unknown };

struct CommandLine {
  Request request = Request::Start;
  std::string unknown;  // the first argument that is not understood, for Unknown
};

// Reads the arguments after the program name: none starts Tovra; "-h" or "--help"
// asks for the usage, "--version" for the version (the first of these wins); anything
// else, options and plain words alike, is Unknown.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// The usage text in the user's language, ending in a line break.
std::string usage_text();

// "Tovra " followed by the version.
std::string version_text();

// Answers a request that is not a start: the usage or the version on standard output
// (status 0), or a "tovra: " line naming the unknown argument followed by the usage on
// standard error (status 2). Absent for Start, with nothing written.
std::optional<int> answer(const CommandLine& command_line);

}  // namespace tovra::startup
