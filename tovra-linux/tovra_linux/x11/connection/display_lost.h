#pragma once
// The end of the X server, said once per process: several connections notice it (ours
// and the toolkit's), in any order and on any thread, and the user sees one line.
namespace tovra_linux::x11 {

// Writes "tovra: the connection to the X server was lost; Tovra ends" the first time it
// is called in the process; later calls write nothing. True for the first call.
bool report_display_lost();

// True once the loss was reported.
bool display_lost();

}  // namespace tovra_linux::x11
