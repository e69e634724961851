#include "tovra_linux/x11/clients/client.h"

#include <xcb/res.h>

#include <algorithm>

#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {
namespace {

// Bounds for properties that are never legitimately large, in 32-bit units.
constexpr std::uint32_t kTextLength = 4096;
constexpr std::uint32_t kListLength = 64;

struct Cookies {
  xcb_get_property_cookie_t pid, net_name, name, wm_class, type, transient, state, desktop, wm_state, extents,
      strut_partial, strut;
  xcb_get_geometry_cookie_t geometry;
  xcb_translate_coordinates_cookie_t origin;
};

}  // namespace

bool Client::has_state(xcb_atom_t state) const {
  return std::find(states.begin(), states.end(), state) != states.end();
}

bool Client::has_type(xcb_atom_t type) const { return std::find(types.begin(), types.end(), type) != types.end(); }

std::vector<Client> read_clients(Connection& connection, std::span<const xcb_window_t> windows) {
  auto* c = connection.get();
  const auto& a = connection.atoms();
  std::vector<Cookies> cookies;
  cookies.reserve(windows.size());
  for (auto w : windows) {
    cookies.push_back({request_property(c, w, a._NET_WM_PID, 1), request_property(c, w, a._NET_WM_NAME, kTextLength),
                       request_property(c, w, XCB_ATOM_WM_NAME, kTextLength),
                       request_property(c, w, XCB_ATOM_WM_CLASS, kTextLength),
                       request_property(c, w, a._NET_WM_WINDOW_TYPE, kListLength),
                       request_property(c, w, XCB_ATOM_WM_TRANSIENT_FOR, 1),
                       request_property(c, w, a._NET_WM_STATE, kListLength),
                       request_property(c, w, a._NET_WM_DESKTOP, 1), request_property(c, w, a.WM_STATE, 2),
                       request_property(c, w, a._NET_FRAME_EXTENTS, 4),
                       request_property(c, w, a._NET_WM_STRUT_PARTIAL, 12),
                       request_property(c, w, a._NET_WM_STRUT, 4), xcb_get_geometry(c, w),
                       xcb_translate_coordinates(c, w, connection.root(), 0, 0)});
  }
  std::vector<Client> out;
  out.reserve(windows.size());
  std::vector<std::size_t> without_pid;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    auto& k = cookies[i];
    Client client;
    client.id = windows[i];
    auto pid = read_property(c, k.pid);
    auto net_name = read_property(c, k.net_name);
    auto name = read_property(c, k.name);
    auto wm_class = read_property(c, k.wm_class);
    auto type = read_property(c, k.type);
    auto transient = read_property(c, k.transient);
    auto state = read_property(c, k.state);
    auto desktop = read_property(c, k.desktop);
    auto wm_state = read_property(c, k.wm_state);
    auto extents = read_property(c, k.extents);
    auto strut_partial = read_property(c, k.strut_partial);
    auto strut = read_property(c, k.strut);
    auto geometry = own(xcb_get_geometry_reply(c, k.geometry, nullptr));
    auto origin = own(xcb_translate_coordinates_reply(c, k.origin, nullptr));
    if (!geometry || !origin) continue;  // gone

    if (auto p = cardinal(pid.get()); p && *p > 0 && *p <= 0x7FFFFFFF) client.pid = static_cast<std::int32_t>(*p);
    if (auto t = text(net_name.get(), a.UTF8_STRING)) {
      client.title = *t;
    } else if (auto t2 = text(name.get(), a.UTF8_STRING)) {
      client.title = *t2;
    }
    auto classes = string_list(wm_class.get());
    if (!classes.empty()) client.instance = classes[0];
    if (classes.size() > 1) client.class_name = classes[1];
    client.types = cardinals(type.get());
    client.transient = cardinal(transient.get()).value_or(0) != 0;
    client.states = cardinals(state.get());
    client.desktop = cardinal(desktop.get());
    client.wm_state = cardinal(wm_state.get());
    auto e = cardinals(extents.get());
    if (e.size() >= 4) client.extents = {e[0], e[1], e[2], e[3]};
    client.strut = cardinals(strut_partial.get());
    if (client.strut.size() < 12) client.strut = cardinals(strut.get());
    client.area = {double(origin->dst_x), double(origin->dst_y), double(geometry->width), double(geometry->height)};
    const auto& x = client.extents;
    client.frame = {client.area.x - x[0], client.area.y - x[2], client.area.width + x[0] + x[1],
                    client.area.height + x[2] + x[3]};
    if (!client.pid) without_pid.push_back(out.size());
    out.push_back(std::move(client));
  }

  // Clients that do not state their pid: ask the server which local process owns them.
  if (connection.extensions().res && !without_pid.empty()) {
    std::vector<xcb_res_query_client_ids_cookie_t> ids;
    for (auto index : without_pid) {
      xcb_res_client_id_spec_t spec{out[index].id, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
      ids.push_back(xcb_res_query_client_ids(c, 1, &spec));
    }
    for (std::size_t i = 0; i < without_pid.size(); ++i) {
      auto reply = own(xcb_res_query_client_ids_reply(c, ids[i], nullptr));
      if (!reply) continue;
      for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)) continue;
        if (xcb_res_client_id_value_value_length(it.data) < 1) continue;
        const auto pid = *xcb_res_client_id_value_value(it.data);
        if (pid > 0 && pid <= 0x7FFFFFFF) out[without_pid[i]].pid = static_cast<std::int32_t>(pid);
        break;
      }
    }
  }
  connection.replies_read();
  return out;
}

}  // namespace tovra_linux::x11
