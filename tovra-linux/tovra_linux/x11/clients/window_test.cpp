#include "tovra_linux/x11/clients/window_test.h"

namespace tovra_linux::x11 {

bool is_application_window(const Client& client, const Atoms& atoms) {
  if (client.types.empty()) return true;
  // The first type the window names that we know decides, as the EWMH orders preference.
  for (auto type : client.types) {
    if (type == atoms._NET_WM_WINDOW_TYPE_NORMAL || type == atoms._NET_WM_WINDOW_TYPE_DIALOG) return true;
    if (type != XCB_ATOM_NONE) return false;
  }
  return false;
}

bool qualifies(const Client& client, const Atoms& atoms) {
  return is_application_window(client, atoms) && !client.has_state(atoms._NET_WM_STATE_SKIP_TASKBAR) &&
         !client.has_state(atoms._NET_WM_STATE_ABOVE) && client.frame.width >= kMinWidth &&
         client.frame.height >= kMinHeight;
}

}  // namespace tovra_linux::x11
