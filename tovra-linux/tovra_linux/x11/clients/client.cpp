/*
 * Reads what a client window declares (names, class, types, states, struts, hints, pid) and where
 * it sits on the root, using the kFields table to drive every property request. read_clients sends
 * the first-pass requests for all windows, flushes, and then takes the replies in the same order,
 * so a whole batch costs one round trip. It then derives frame extents for clients that announce
 * none and asks X-Resource for missing pids. FieldReads later sends the rest-pass or stale
 * requests, polls for their replies without blocking, and applies them to a Client. settle
 * recomputes the title, strut and frame after every change.
 */
#include "tovra_linux/x11/clients/client.h"

#include <xcb/res.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>

#include "tovra_linux/x11/properties/properties.h"

namespace tovra_linux::x11 {
namespace {

// Bounds for properties that are never legitimately large, in 32-bit units.
constexpr std::uint32_t kTextLength = 4096;
constexpr std::uint32_t kListLength = 64;
// WM_NORMAL_HINTS: 18 words, flags first, the window gravity last.
constexpr std::uint32_t kSizeHintsLength = 18;
// Bit 9 of the size-hints flags word marks the window gravity as set.
constexpr std::uint32_t kWinGravityHint = 1u << 9;

// Which of a client's two sweeps reads a property.
enum class Pass : bool { First, Rest };

// One followed property of a client: how much of it is read, in which sweep, and where
// its value goes.
struct Field {
  // Member pointer into Atoms, resolved by atom_of; when it is null, `predefined` is used instead.
  xcb_atom_t Atoms::*atom;  // null for the predefined atoms below
  xcb_atom_t predefined;
  std::uint32_t length;
  // Must accept a null reply, because FieldReads::apply passes null when the property is absent
  // (type None).
  void (*apply)(Client&, const xcb_get_property_reply_t*, const Atoms&);
  Pass pass = Pass::First;
};

// read_clients walks this table in the same order when it sends requests and when it reads
// replies, so the counter f matches each First entry to its slot in Cookies::fields.
constexpr Field kFields[] = {
    {&Atoms::_NET_WM_NAME, XCB_ATOM_NONE, kTextLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms& a) { c.net_name = text(r, a.UTF8_STRING); }},
    {nullptr, XCB_ATOM_WM_NAME, kTextLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms& a) { c.icccm_name = text(r, a.UTF8_STRING); }},
    {nullptr, XCB_ATOM_WM_CLASS, kTextLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) {
       auto classes = string_list(r);
       // WM_CLASS holds the instance first, then the class; a missing string becomes empty.
       c.instance = classes.size() > 0 ? classes[0] : std::string();
       c.class_name = classes.size() > 1 ? classes[1] : std::string();
     }},
    {&Atoms::_GTK_APPLICATION_ID, XCB_ATOM_NONE, kTextLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms& a) {
       c.application_id = text(r, a.UTF8_STRING).value_or(std::string());
     }},
    {&Atoms::_NET_WM_WINDOW_TYPE, XCB_ATOM_NONE, kListLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.types = cardinals(r); }},
    {&Atoms::_NET_WM_STATE, XCB_ATOM_NONE, kListLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.states = cardinals(r); }},
    {&Atoms::_NET_WM_DESKTOP, XCB_ATOM_NONE, 1,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.desktop = cardinal(r); }},
    {&Atoms::WM_STATE, XCB_ATOM_NONE, 2,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.wm_state = cardinal(r); }},
    {&Atoms::_NET_FRAME_EXTENTS, XCB_ATOM_NONE, 4,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) {
       auto e = cardinals(r);
       c.extents_announced = e.size() >= 4;
       // With fewer than four values, the extents are zero and not announced, so read_clients
       // hands the client to derive_extents.
       c.extents = e.size() >= 4 ? std::array<std::uint32_t, 4>{e[0], e[1], e[2], e[3]} : std::array<std::uint32_t, 4>{};
     }},
    {&Atoms::_NET_WM_STRUT_PARTIAL, XCB_ATOM_NONE, 12,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.strut_partial = cardinals(r); }, Pass::Rest},
    {&Atoms::_NET_WM_STRUT, XCB_ATOM_NONE, 4,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.strut_full = cardinals(r); }, Pass::Rest},
    {&Atoms::_NET_WM_ALLOWED_ACTIONS, XCB_ATOM_NONE, kListLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.allowed = cardinals(r); }, Pass::Rest},
    {nullptr, XCB_ATOM_WM_NORMAL_HINTS, kSizeHintsLength,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) {
       const auto h = cardinals(r);
       const auto flags = h.size() == kSizeHintsLength ? h[0] : 0;
       // The flags word counts only when all 18 words came back; word 17 is the gravity. An unset
       // flag or a gravity of 0 falls back to north-west.
       c.gravity = (flags & kWinGravityHint) && h[17] != 0 ? h[17] : kNorthWestGravity;
     }, Pass::Rest},
    {&Atoms::HLWM_TILING_WINDOW, XCB_ATOM_NONE, 1,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.tiling = cardinal(r).value_or(0) != 0; }, Pass::Rest},
    {&Atoms::I3_FLOATING_WINDOW, XCB_ATOM_NONE, 1,
     [](Client& c, const xcb_get_property_reply_t* r, const Atoms&) { c.floating = cardinal(r).value_or(0) != 0; }, Pass::Rest},
};

xcb_atom_t atom_of(const Field& field, const Atoms& atoms) {
  return field.atom ? atoms.*(field.atom) : field.predefined;
}

// Linear search of the table. A None property never matches, even an entry whose atom reads as
// None.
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
  // Translating the window's (0,0) to the root gives the root coordinates of its inside corner,
  // within the border.
  return {{c, xcb_get_geometry(c, window)}, {c, xcb_translate_coordinates(c, window, connection.root(), 0, 0)}};
}

// The client area from the replies, and the window's border width (when asked for);
// absent when the window vanished.
std::optional<tovra_core::platform::Frame> read_place(xcb_connection_t* c, PlaceCookies& cookies,
                                                      std::uint32_t* border = nullptr) {
  // Both replies are taken before either is checked, so neither request is left unread.
  auto geometry = own(xcb_get_geometry_reply(c, cookies.geometry.take(), nullptr));
  auto origin = own(xcb_translate_coordinates_reply(c, cookies.origin.take(), nullptr));
  if (!geometry || !origin) return std::nullopt;
  if (border) *border = geometry->border_width;
  return tovra_core::platform::Frame{double(origin->dst_x), double(origin->dst_y), double(geometry->width),
                                     double(geometry->height)};
}

// How deep a client may lie below its frame before the walk up gives up.
constexpr int kMaxFrameDepth = 8;

// The extents of clients whose window manager announces none: the client's place inside
// its top-level ancestor (the manager's frame, border included). A client that is its
// own top-level window (no frame) keeps extents of 0.
void derive_extents(Connection& connection, std::vector<Client*> clients) {
  auto* c = connection.get();
  std::vector<xcb_window_t> top;
  for (auto* client : clients) top.push_back(client->id);
  // Indices of the clients whose top window may still have a non-root parent.
  std::vector<std::size_t> walking(clients.size());
  for (std::size_t i = 0; i < walking.size(); ++i) walking[i] = i;
  // Each level sends all of its tree queries before reading any, which costs one round trip per
  // level. After 8 levels, a client keeps the highest ancestor it has reached.
  for (int level = 0; level < kMaxFrameDepth && !walking.empty(); ++level) {
    std::vector<xcb_query_tree_cookie_t> cookies;
    for (auto i : walking) cookies.push_back(xcb_query_tree(c, top[i]));
    std::vector<std::size_t> still;
    for (std::size_t k = 0; k < walking.size(); ++k) {
      auto tree = own(xcb_query_tree_reply(c, cookies[k], nullptr));
      // A vanished window or a root parent ends that client's walk, and top keeps its last window.
      if (!tree || tree->parent == XCB_WINDOW_NONE || tree->parent == connection.root()) continue;
      top[walking[k]] = tree->parent;
      still.push_back(walking[k]);
    }
    walking = std::move(still);
  }
  std::vector<PlaceCookies> places;
  for (std::size_t i = 0; i < clients.size(); ++i) places.push_back(request_place(connection, top[i]));
  std::vector<xcb_get_geometry_cookie_t> borders;
  // The border width of the top window, requested separately from its place.
  for (std::size_t i = 0; i < clients.size(); ++i) borders.push_back(xcb_get_geometry(c, top[i]));
  for (std::size_t i = 0; i < clients.size(); ++i) {
    auto border = own(xcb_get_geometry_reply(c, borders[i], nullptr));
    auto frame = read_place(c, places[i]);
    auto& client = *clients[i];
    // A client whose top window is itself has no frame, so its extents stay 0.
    if (!frame || !border || top[i] == client.id) continue;
    const double b = border->border_width;
    const auto& a = client.area;
    auto gap = [](double v) { return static_cast<std::uint32_t>(std::max(0.0, v)); };
    // For example, a frame at x = 100 with width 210 and border 1, around a client area at x = 105
    // with width 200, gives left 105 − 100 + 1 = 6 and right 100 + 210 + 1 − 105 − 200 = 6.
    // Negative gaps clamp to 0.
    client.extents = {gap(a.x - frame->x + b), gap(frame->x + frame->width + b - a.x - a.width),
                      gap(a.y - frame->y + b), gap(frame->y + frame->height + b - a.y - a.height)};
    // Recomputes the frame from the new extents.
    client.settle();
  }
}

// How many of kFields the first sweep reads.
constexpr std::size_t kFirstCount =
    std::count_if(std::begin(kFields), std::end(kFields), [](const Field& f) { return f.pass == Pass::First; });

struct Cookies {
  PendingProperty pid;
  // One slot per First entry of kFields, filled in table order.
  std::array<PendingProperty, kFirstCount> fields;
  PlaceCookies place;
};

}  // namespace

bool Client::has_state(xcb_atom_t state) const {
  return std::find(states.begin(), states.end(), state) != states.end();
}

bool Client::has_type(xcb_atom_t type) const { return std::find(types.begin(), types.end(), type) != types.end(); }

bool Client::allows(xcb_atom_t action) const {
  return std::find(allowed.begin(), allowed.end(), action) != allowed.end();
}

// Carries the rest-pass fields and the rest_read flag from an earlier Client of the same window,
// so a fresh first-pass read does not lose them. settle runs afterwards because the strut depends
// on them.
void Client::keep_rest(const Client& older) {
  strut_partial = older.strut_partial;
  strut_full = older.strut_full;
  allowed = older.allowed;
  gravity = older.gravity;
  tiling = older.tiling;
  floating = older.floating;
  rest_read = older.rest_read;
  settle();
}

void Client::settle() {
  // A present _NET_WM_NAME wins even when it is empty.
  title = net_name ? *net_name : icccm_name.value_or(std::string());
  // The partial strut is used only when it has all 12 values; otherwise the full strut is used.
  strut = strut_partial.size() >= 12 ? strut_partial : strut_full;
  const auto& x = extents;
  // Extents are ordered left, right, top, bottom. For example, area (10, 20, 100, 50) with extents
  // {2, 3, 30, 4} gives frame (8, −10, 105, 84).
  frame = {area.x - x[0], area.y - x[2], area.width + x[0] + x[1], area.height + x[2] + x[3]};
}

bool is_followed(xcb_atom_t property, const Atoms& atoms) { return field_of(property, atoms) != nullptr; }

// Keeps, in input order and without duplicates, the windows that still exist, are InputOutput and
// are not override-redirect. The root and None are never returned.
std::vector<xcb_window_t> client_windows(Connection& connection, std::span<const xcb_window_t> windows) {
  auto* c = connection.get();
  std::set<xcb_window_t> seen{connection.root(), XCB_WINDOW_NONE};
  std::vector<std::pair<xcb_window_t, Pending<xcb_get_window_attributes_cookie_t>>> asked;
  for (auto w : windows) {
    if (seen.insert(w).second) asked.emplace_back(w, Pending{c, xcb_get_window_attributes(c, w)});
  }
  std::vector<xcb_window_t> out;
  for (auto& [w, cookie] : asked) {
    auto reply = own(xcb_get_window_attributes_reply(c, cookie.take(), nullptr));
    if (reply && !reply->override_redirect && reply->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT) out.push_back(w);
  }
  connection.replies_read();
  return out;
}

std::vector<Client> read_clients(Connection& connection, std::span<const xcb_window_t> windows) {
  auto* c = connection.get();
  const auto& a = connection.atoms();
  std::vector<Cookies> cookies;
  cookies.reserve(windows.size());
  for (auto w : windows) {
    auto& k = cookies.emplace_back();
    k.pid = request_property(c, w, a._NET_WM_PID, 1);
    std::size_t f = 0;
    for (const auto& field : kFields) {
      if (field.pass == Pass::First) k.fields[f++] = request_property(c, w, atom_of(field, a), field.length);
    }
    k.place = request_place(connection, w);
  }
  // Sends every queued request before the first blocking reply wait.
  xcb_flush(c);
  std::vector<Client> out;
  out.reserve(windows.size());
  std::vector<std::size_t> without_pid;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    auto& k = cookies[i];
    Client client;
    client.id = windows[i];
    // Every reply is taken, even for a window that turns out gone, so the replies stay in step
    // with the requests.
    auto pid = read_property(c, std::move(k.pid));
    std::size_t f = 0;
    for (const auto& field : kFields) {
      if (field.pass == Pass::First) field.apply(client, read_property(c, std::move(k.fields[f++])).get(), a);
    }
    auto area = read_place(c, k.place, &client.border);
    if (!area) continue;  // gone
    // A pid of 0, or one above the signed 32-bit maximum, is ignored; for example, 0x80000000 is
    // rejected.
    if (auto p = cardinal(pid.get()); p && *p > 0 && *p <= 0x7FFFFFFF) client.pid = static_cast<std::int32_t>(*p);
    client.area = *area;
    client.settle();
    // Records the client's index in out before it is appended.
    if (!client.pid) without_pid.push_back(out.size());
    out.push_back(std::move(client));
  }

  std::vector<Client*> unannounced;
  for (auto& client : out) {
    // The pointers stay valid because out no longer grows.
    if (!client.extents_announced) unannounced.push_back(&client);
  }
  if (!unannounced.empty()) derive_extents(connection, std::move(unannounced));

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
        // Only the first value carrying a local pid is considered, and the loop stops there even
        // when that pid is out of range.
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

// Queues one rest-pass property read per window and rest field. The last read of each window is
// marked Last, so applying it sets rest_read.
void FieldReads::send_rest(std::span<const xcb_window_t> windows) {
  auto* c = connection_.get();
  const auto& a = connection_.atoms();
  for (auto window : windows) {
    for (const auto& field : kFields) {
      if (field.pass != Pass::Rest) continue;
      Read& read = reads_.emplace_back();
      read.window = window;
      read.field = atom_of(field, a);
      read.sweep = Sweep::Part;
      // The request is held by sequence as a void cookie, so requests of different reply types
      // share one Pending type.
      read.requests[0] = {c, xcb_void_cookie_t{xcb_get_property(c, 0, window, read.field, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                                                 field.length).sequence}};
    }
    // This checks that the window actually received reads before marking the last one.
    if (!reads_.empty() && reads_.back().window == window) reads_.back().sweep = Sweep::Last;
  }
  xcb_flush(c);
}

void FieldReads::send(const StaleFields& stale) {
  auto* c = connection_.get();
  const auto& a = connection_.atoms();
  auto held = [c](auto cookie) { return Pending<xcb_void_cookie_t>{c, xcb_void_cookie_t{cookie.sequence}}; };
  for (const auto& [window, field] : stale) {
    Read read;
    read.window = window;
    read.field = field;
    // kPlace stands for the window's placement and needs two requests. Atoms not in kFields are
    // skipped.
    if (field == kPlace) {
      read.requests[0] = held(xcb_get_geometry(c, window));
      read.requests[1] = held(xcb_translate_coordinates(c, window, connection_.root(), 0, 0));
    } else if (const auto* f = field_of(field, a)) {
      read.requests[0] = held(xcb_get_property(c, 0, window, field, XCB_GET_PROPERTY_TYPE_ANY, 0, f->length));
    } else {
      continue;
    }
    reads_.push_back(std::move(read));
  }
  xcb_flush(c);
}

// Polls without blocking and returns false at the first unanswered request. Requests already
// answered are no longer held, so a later call resumes where this one stopped. An error leaves the
// reply null.
bool FieldReads::arrived(Read& read) {
  auto* c = connection_.get();
  for (std::size_t i = 0; i < read.requests.size(); ++i) {
    auto& request = read.requests[i];
    if (!request.held()) continue;
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(c, request.sequence(), &reply, &error)) return false;
    request.take();
    read.replies[i].reset(reply);
    std::free(error);
  }
  return true;
}

// Returns false when a reply is missing (the window is gone or the request failed), leaving the
// client unchanged. A property of type None reaches the field's apply as null, which clears it.
bool FieldReads::apply(Read& read, Client& client) {
  const auto& a = connection_.atoms();
  if (read.field == kPlace) {
    const auto* geometry = static_cast<const xcb_get_geometry_reply_t*>(read.replies[0].get());
    const auto* origin = static_cast<const xcb_translate_coordinates_reply_t*>(read.replies[1].get());
    if (!geometry || !origin) return false;
    client.area = {double(origin->dst_x), double(origin->dst_y), double(geometry->width), double(geometry->height)};
    client.border = geometry->border_width;
  } else {
    const auto* reply = static_cast<const xcb_get_property_reply_t*>(read.replies[0].get());
    if (!reply) return false;
    field_of(read.field, a)->apply(client, reply->type == XCB_ATOM_NONE ? nullptr : reply, a);
  }
  // Only the window's final rest-pass read marks the rest as read.
  if (read.sweep == Sweep::Last) client.rest_read = true;
  client.settle();
  return true;
}

}  // namespace tovra_linux::x11
