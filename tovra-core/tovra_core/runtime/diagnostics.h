#pragma once
// The one way the program reports a problem: a single line on standard error.
#include <functional>
#include <string_view>

namespace tovra_core {

// Writes "tovra: " + text + "\n" to standard error as one write.
void diagnose(std::string_view text);

// Writes text + "\n" to standard error without the prefix (the login-item failure line
// is the one such line).
void diagnose_plain(std::string_view text);

// Replaces where diagnostic lines go (tests capture them); the sink receives the whole
// line including the prefix, without the line break. An empty function restores
// standard error. Returns the previous sink.
using DiagnosticSink = std::function<void(std::string_view line)>;
DiagnosticSink set_diagnostic_sink(DiagnosticSink sink);

}  // namespace tovra_core
