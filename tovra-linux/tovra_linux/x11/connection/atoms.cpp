/*
 * Interns every atom named in TOVRA_X11_ATOMS: all requests are sent before any reply is read, so
 * the whole list costs one round trip.
 */
#include "tovra_linux/x11/connection/atoms.h"

#include <cstring>
#include <vector>

#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {

Atoms intern_atoms(xcb_connection_t* connection) {
  Atoms atoms;
  struct Slot {
    const char* name;
    xcb_atom_t* field;
  };
  std::vector<Slot> slots;
// Each slot pairs an atom's name, turned into a string, with the Atoms field that receives it.
#define TOVRA_X11_ATOM_SLOT(name) slots.push_back({#name, &atoms.name});
  TOVRA_X11_ATOMS(TOVRA_X11_ATOM_SLOT)
#undef TOVRA_X11_ATOM_SLOT
  std::vector<xcb_intern_atom_cookie_t> cookies;
  cookies.reserve(slots.size());
  for (const auto& slot : slots) {
    // only_if_exists is 0, so the server creates an atom it does not have yet.
    cookies.push_back(xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(slot.name)), slot.name));
  }
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // A failed reply leaves the field at XCB_ATOM_NONE.
    if (auto reply = own(xcb_intern_atom_reply(connection, cookies[i], nullptr))) *slots[i].field = reply->atom;
  }
  return atoms;
}

}  // namespace tovra_linux::x11
