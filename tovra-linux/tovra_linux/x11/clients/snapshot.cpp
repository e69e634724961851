#include "tovra_linux/x11/clients/snapshot.h"

#include <algorithm>

#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {

const Client* Snapshot::find(xcb_window_t id) const {
  auto found = by_id.find(id);
  return found == by_id.end() ? nullptr : &found->second;
}

bool Snapshot::on_current_desktop(const Client& client) const {
  return !client.desktop || *client.desktop == kAllDesktops || *client.desktop == current_desktop;
}

std::uint32_t desktop_count(const xcb_get_property_reply_t* reply) {
  return std::clamp<std::uint32_t>(cardinal(reply).value_or(1), 1, kMaxDesktops);
}

Snapshot read_root(Connection& connection) {
  auto* c = connection.get();
  const auto& a = connection.atoms();
  const auto root = connection.root();
  auto check = request_property(c, root, a._NET_SUPPORTING_WM_CHECK, 1);
  auto list = request_property(c, root, a._NET_CLIENT_LIST, kMaxClients);
  auto stacking = request_property(c, root, a._NET_CLIENT_LIST_STACKING, kMaxClients);
  auto active = request_property(c, root, a._NET_ACTIVE_WINDOW, 1);
  auto current = request_property(c, root, a._NET_CURRENT_DESKTOP, 1);
  auto count = request_property(c, root, a._NET_NUMBER_OF_DESKTOPS, 1);
  auto names = request_property(c, root, a._NET_DESKTOP_NAMES, 4096);

  Snapshot s;
  auto check_reply = read_property(c, std::move(check));
  auto list_reply = read_property(c, std::move(list));
  auto stacking_reply = read_property(c, std::move(stacking));
  auto active_reply = read_property(c, std::move(active));
  auto current_reply = read_property(c, std::move(current));
  auto count_reply = read_property(c, std::move(count));
  auto names_reply = read_property(c, std::move(names));
  s.window_manager = cardinal(check_reply.get()).value_or(0) != 0;
  s.clients = cardinals(list_reply.get());
  s.clients_cut = list_reply && list_reply->bytes_after > 0;
  s.stacking = cardinals(stacking_reply.get());
  s.active = cardinal(active_reply.get()).value_or(XCB_WINDOW_NONE);
  s.current_desktop = cardinal(current_reply.get()).value_or(0);
  s.desktop_count = desktop_count(count_reply.get());
  s.desktop_names = string_list(names_reply.get());
  connection.replies_read();
  return s;
}

}  // namespace tovra_linux::x11
