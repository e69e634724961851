/*
 * A process-wide atomic flag lets only one call print the loss line; exchange makes racing threads
 * agree on which call came first.
 */
#include "tovra_linux/x11/connection/display_lost.h"

#include <atomic>

#include "tovra_core/runtime/diagnostics.h"

namespace tovra_linux::x11 {

namespace {
std::atomic<bool> reported{false};
}  // namespace

bool report_display_lost() {
  if (reported.exchange(true)) return false;
  tovra_core::diagnose("the connection to the X server was lost; Tovra ends");
  return true;
}

bool display_lost() { return reported.load(); }

}  // namespace tovra_linux::x11
