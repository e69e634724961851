/*
 * Routes every diagnostic line through one mutex-guarded sink: write_line hands the line to the
 * installed sink or, when none is set, to standard error; set_diagnostic_sink swaps the sink under
 * the same lock.
 */
#include "tovra_core/runtime/diagnostics.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace tovra_core {
namespace {

std::mutex sink_mutex;
DiagnosticSink& sink() {
  static DiagnosticSink current;
  return current;
}

void write_line(std::string line) {
  std::lock_guard lock(sink_mutex);
  if (sink()) {
    sink()(line);
    return;
  }
  // Only the standard-error path appends the break, so the line and its break leave in a single
  // fwrite.
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

void diagnose(std::string_view text) { write_line("tovra: " + std::string(text)); }

void diagnose_plain(std::string_view text) { write_line(std::string(text)); }

DiagnosticSink set_diagnostic_sink(DiagnosticSink next) {
  std::lock_guard lock(sink_mutex);
  DiagnosticSink previous = std::move(sink());
  sink() = std::move(next);
  return previous;
}

}  // namespace tovra_core
