#include "tovra_linux/x11/clients/snapshot.h"

#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {

const Client* Snapshot::find(xcb_window_t id) const {
  auto found = by_id.find(id);
  return found == by_id.end() ? nullptr : &found->second;
}

bool Snapshot::on_current_desktop(const Client& client) const {
  return !client.desktop || *client.desktop == kAllDesktops || *client.desktop == current_desktop;
}

Snapshot take_snapshot(Connection& connection) {
  auto* c = connection.get();
  const auto& a = connection.atoms();
  const auto root = connection.root();
  auto check = request_property(c, root, a._NET_SUPPORTING_WM_CHECK, 1);
  auto list = request_property(c, root, a._NET_CLIENT_LIST);
  auto stacking = request_property(c, root, a._NET_CLIENT_LIST_STACKING);
  auto active = request_property(c, root, a._NET_ACTIVE_WINDOW, 1);
  auto current = request_property(c, root, a._NET_CURRENT_DESKTOP, 1);
  auto count = request_property(c, root, a._NET_NUMBER_OF_DESKTOPS, 1);
  auto names = request_property(c, root, a._NET_DESKTOP_NAMES, 4096);

  Snapshot s;
  auto check_reply = read_property(c, check);
  auto list_reply = read_property(c, list);
  auto stacking_reply = read_property(c, stacking);
  auto active_reply = read_property(c, active);
  auto current_reply = read_property(c, current);
  auto count_reply = read_property(c, count);
  auto names_reply = read_property(c, names);
  s.window_manager = cardinal(check_reply.get()).value_or(0) != 0;
  s.clients = cardinals(list_reply.get());
  s.stacking = cardinals(stacking_reply.get());
  s.active = cardinal(active_reply.get()).value_or(XCB_WINDOW_NONE);
  s.current_desktop = cardinal(current_reply.get()).value_or(0);
  s.desktop_count = std::max<std::uint32_t>(1, std::min<std::uint32_t>(cardinal(count_reply.get()).value_or(1), 64));
  s.desktop_names = string_list(names_reply.get());
  for (auto& client : read_clients(connection, s.clients)) {
    const auto id = client.id;
    s.by_id.emplace(id, std::move(client));
  }
  connection.replies_read();
  return s;
}

}  // namespace tovra_linux::x11
