#include "tovra_linux/x11/clients/client.h"

#include <xcb/res.h>

#include <algorithm>

#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {
namespace {

// Bounds for properties that are never legitimately large, in 32-bit units.
constexpr std::uint32_t kTextLength = 4096;
constexpr std::uint32_t kListLength = 64;

// One followed property of a client: how much of it is read, and where its value goes.
struct Field {
  xcb_atom_t Atoms::*atom;  // null for the predefined atoms below
  xcb_atom_t predefined;
  std::uint32_t length;
  void (*apply)(Client&, const xcb_get_property_reply_t*, const Atoms&);
};

const Field kFields[] = {
    {&Atoms::_NET_WM_NAME, XCB_ATOM_NONE, kTextLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms& a) { c.net_name = text(r, a.UTF8_STRING); }},
    {nullptr, XCB_ATOM_WM_NAME, kTextLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms& a) { c.icccm_name = text(r, a.UTF8_STRING); }},
    {nullptr, XCB_ATOM_WM_CLASS, kTextLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) {
       auto classes = string_list(r);
       c.instance = classes.size() > 0 ? classes[0] : std::string();
       c.class_name = classes.size() > 1 ? classes[1] : std::string();
     }},
    {&Atoms::_GTK_APPLICATION_ID, XCB_ATOM_NONE, kTextLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms& a) {
       c.application_id = text(r, a.UTF8_STRING).value_or(std::string());
     }},
    {&Atoms::_NET_WM_WINDOW_TYPE, XCB_ATOM_NONE, kListLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.types = cardinals(r); }},
    {nullptr, XCB_ATOM_WM_TRANSIENT_FOR, 1,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.transient = cardinal(r).value_or(0) != 0; }},
    {&Atoms::_NET_WM_STATE, XCB_ATOM_NONE, kListLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.states = cardinals(r); }},
    {&Atoms::_NET_WM_DESKTOP, XCB_ATOM_NONE, 1,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.desktop = cardinal(r); }},
    {&Atoms::WM_STATE, XCB_ATOM_NONE, 2,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.wm_state = cardinal(r); }},
    {&Atoms::_NET_FRAME_EXTENTS, XCB_ATOM_NONE, 4,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) {
       auto e = cardinals(r);
       c.extents = e.size() >= 4 ? std::array<std::uint32_t, 4>{e[0], e[1], e[2], e[3]} : std::array<std::uint32_t, 4>{};
     }},
    {&Atoms::_NET_WM_STRUT_PARTIAL, XCB_ATOM_NONE, 12,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.strut_partial = cardinals(r); }},
    {&Atoms::_NET_WM_STRUT, XCB_ATOM_NONE, 4,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.strut_full = cardinals(r); }},
};

xcb_atom_t atom_of(const Field& field, const Atoms& atoms) {
  return field.atom ? atoms.*(field.atom) : field.predefined;
}

const Field* field_of(xcb_atom_t property, const Atoms& atoms) {
  if (property == XCB_ATOM_NONE) return nullptr;
  for (const auto& field : kFields) {
    if (atom_of(field, atoms) == property) return &field;
  }
  return nullptr;
}

// The requests that place a client: its size, and its origin on the root.
struct PlaceCookies {
  Pending<xcb_get_geometry_cookie_t> geometry;
  Pending<xcb_translate_coordinates_cookie_t> origin;
};

PlaceCookies request_place(Connection& connection, xcb_window_t window) {
  auto* c = connection.get();
  return {{c, xcb_get_geometry(c, window)}, {c, xcb_translate_coordinates(c, window, connection.root(), 0, 0)}};
}

// The client area from the replies; absent when the window vanished.
std::optional<tovra_core::platform::Frame> read_place(xcb_connection_t* c, PlaceCookies& cookies) {
  auto geometry = own(xcb_get_geometry_reply(c, cookies.geometry.take(), nullptr));
  auto origin = own(xcb_translate_coordinates_reply(c, cookies.origin.take(), nullptr));
  if (!geometry || !origin) return std::nullopt;
  return tovra_core::platform::Frame{double(origin->dst_x), double(origin->dst_y), double(geometry->width),
                                     double(geometry->height)};
}

struct Cookies {
  PendingProperty pid;
  std::vector<PendingProperty> fields;  // in the order of kFields
  PlaceCookies place;
};

}  // namespace

bool Client::has_state(xcb_atom_t state) const {
  return std::find(states.begin(), states.end(), state) != states.end();
}

bool Client::has_type(xcb_atom_t type) const { return std::find(types.begin(), types.end(), type) != types.end(); }

void Client::settle() {
  title = net_name ? *net_name : icccm_name.value_or(std::string());
  strut = strut_partial.size() >= 12 ? strut_partial : strut_full;
  const auto& x = extents;
  frame = {area.x - x[0], area.y - x[2], area.width + x[0] + x[1], area.height + x[2] + x[3]};
}

bool is_followed(xcb_atom_t property, const Atoms& atoms) { return field_of(property, atoms) != nullptr; }

std::vector<Client> read_clients(Connection& connection, std::span<const xcb_window_t> windows) {
  auto* c = connection.get();
  const auto& a = connection.atoms();
  std::vector<Cookies> cookies;
  cookies.reserve(windows.size());
  for (auto w : windows) {
    Cookies k{request_property(c, w, a._NET_WM_PID, 1), {}, {}};
    for (const auto& field : kFields) k.fields.push_back(request_property(c, w, atom_of(field, a), field.length));
    k.place = request_place(connection, w);
    cookies.push_back(std::move(k));
  }
  std::vector<Client> out;
  out.reserve(windows.size());
  std::vector<std::size_t> without_pid;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    auto& k = cookies[i];
    Client client;
    client.id = windows[i];
    auto pid = read_property(c, std::move(k.pid));
    for (std::size_t f = 0; f < std::size(kFields); ++f) kFields[f].apply(client, read_property(c, std::move(k.fields[f])).get(), a);
    auto area = read_place(c, k.place);
    if (!area) continue;  // gone
    if (auto p = cardinal(pid.get()); p && *p > 0 && *p <= 0x7FFFFFFF) client.pid = static_cast<std::int32_t>(*p);
    client.area = *area;
    client.settle();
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

void update_clients(Connection& connection, std::map<xcb_window_t, Client>& clients, const StaleFields& stale) {
  auto* c = connection.get();
  const auto& a = connection.atoms();
  struct Read {
    Client* client;
    const Field* field;  // null for the place
    PendingProperty property;
    PlaceCookies place;
  };
  std::vector<Read> reads;
  for (const auto& [window, property] : stale) {
    auto found = clients.find(window);
    if (found == clients.end()) continue;
    if (property == kPlace) {
      reads.push_back({&found->second, nullptr, {}, request_place(connection, window)});
    } else if (const auto* field = field_of(property, a)) {
      reads.push_back({&found->second, field, request_property(c, window, property, field->length), {}});
    }
  }
  for (auto& read : reads) {
    if (read.field) {
      auto reply = own(xcb_get_property_reply(c, read.property.take(), nullptr));
      if (!reply) continue;  // gone: keep the record
      read.field->apply(*read.client, reply->type == XCB_ATOM_NONE ? nullptr : reply.get(), a);
    } else if (auto area = read_place(c, read.place)) {
      read.client->area = *area;
    }
    read.client->settle();
  }
  connection.replies_read();
}

}  // namespace tovra_linux::x11
