#pragma once
// One line when the X server goes away. Qt's X11 plugin notices the loss on its own
// connection, writes a warning of its own and ends the process; the backend notices it
// on its connection and writes the program's line; whichever comes first, the user must
// see exactly one line.
namespace tovra::x11 {

// Installs a Qt message handler that replaces Qt's warning about a broken X11
// connection by a call of `report` (which writes the program's line unless it was
// written already) and, once `lost` is true, drops every further Qt message, since
// nothing Qt says after the loss is of use. Other messages go to the handler that was
// installed before. Call once, after the QApplication exists.
void merge_display_loss_reports(bool (*report)(), bool (*lost)());

}  // namespace tovra::x11
