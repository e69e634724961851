#include "tovra_linux/x11/instance/instance.h"

#include <cstring>
#include <string_view>

#include "tovra_core/runtime/diagnostics.h"
#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {
namespace {

constexpr std::string_view selection_name = "_TOVRA_INSTANCE";
constexpr std::string_view request_name = "_TOVRA_SHOW_SETTINGS";
constexpr std::uint8_t event_type_mask = 0x7f;
constexpr std::uint8_t client_message_format = 32;
// Each try ends in an owner or a hand-over unless the owner went away in between; a
// few tries cover an owner that is just ending.
constexpr int claim_tries = 4;

struct DisconnectDeleter {
  void operator()(xcb_connection_t* c) const noexcept { xcb_disconnect(c); }
};
using OwnedConnection = std::unique_ptr<xcb_connection_t, DisconnectDeleter>;

xcb_window_t root_of(xcb_connection_t* c, int screen_number) {
  auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (; it.rem; --screen_number, xcb_screen_next(&it)) {
    if (screen_number == 0) return it.data->root;
  }
  return XCB_WINDOW_NONE;
}

xcb_window_t selection_owner(xcb_connection_t* c, xcb_atom_t selection) {
  auto reply = own(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
  return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

// The window a WINDOW property of `window` names; NONE when it has none.
xcb_window_t named_window(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property) {
  auto reply = own(xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return XCB_WINDOW_NONE;
  xcb_window_t named;
  std::memcpy(&named, xcb_get_property_value(reply.get()), sizeof named);
  return named;
}

// True when `window` is a Tovra's: its mark names itself.
bool is_tovra(xcb_connection_t* c, xcb_window_t window, xcb_atom_t mark) {
  return window != XCB_WINDOW_NONE && named_window(c, window, mark) == window;
}

// The Tovra running on the display: the selection's owner when it is one, else the
// window the root's mark names when that is one (its selection was taken); else NONE.
xcb_window_t running_tovra(xcb_connection_t* c, xcb_window_t root, xcb_window_t owner, xcb_atom_t mark) {
  if (is_tovra(c, owner, mark)) return owner;
  const xcb_window_t named = named_window(c, root, mark);
  return is_tovra(c, named, mark) ? named : xcb_window_t{XCB_WINDOW_NONE};
}

void set_mark(xcb_connection_t* c, xcb_window_t on, xcb_atom_t mark, xcb_window_t window) {
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, on, mark, XCB_ATOM_WINDOW, 32, 1, &window);
}

// An unmapped, input-only window that no window manager sees; it owns the selection and
// carries the mark.
xcb_window_t create_owner_window(xcb_connection_t* c, xcb_window_t root, xcb_atom_t mark) {
  const xcb_window_t window = xcb_generate_id(c);
  const std::uint32_t override_redirect = 1;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &override_redirect);
  set_mark(c, window, mark, window);
  set_mark(c, root, mark, window);
  return window;
}

// Sends the request to the owner's window and waits until the server has handled it;
// false when the window is gone (the owner ended meanwhile).
bool send_request(xcb_connection_t* c, xcb_window_t owner, xcb_atom_t request) {
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = client_message_format;
  message.window = owner;
  message.type = request;
  // No event mask: the event goes to the client that created the window.
  const auto cookie =
      xcb_send_event_checked(c, 0, owner, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  return !own(xcb_request_check(c, cookie));
}

}  // namespace

Claim Instance::claim(const std::string& display) {
  int screen_number = 0;
  OwnedConnection c(xcb_connect(display.empty() ? nullptr : display.c_str(), &screen_number));
  if (!c || xcb_connection_has_error(c.get())) return {};
  const xcb_window_t root = root_of(c.get(), screen_number);
  if (root == XCB_WINDOW_NONE) return {};

  const auto selection_cookie =
      xcb_intern_atom(c.get(), 0, static_cast<std::uint16_t>(selection_name.size()), selection_name.data());
  const auto request_cookie =
      xcb_intern_atom(c.get(), 0, static_cast<std::uint16_t>(request_name.size()), request_name.data());
  auto selection_reply = own(xcb_intern_atom_reply(c.get(), selection_cookie, nullptr));
  auto request_reply = own(xcb_intern_atom_reply(c.get(), request_cookie, nullptr));
  if (!selection_reply || !request_reply) return {};
  const xcb_atom_t selection = selection_reply->atom;
  const xcb_atom_t request = request_reply->atom;

  for (int attempt = 0; attempt < claim_tries; ++attempt) {
    xcb_grab_server(c.get());
    const xcb_window_t owner = selection_owner(c.get(), selection);
    const xcb_window_t tovra = running_tovra(c.get(), root, owner, selection);
    if (tovra == XCB_WINDOW_NONE) {
      // No Tovra runs: the selection is ours, whoever holds it now.
      const xcb_window_t window = create_owner_window(c.get(), root, selection);
      xcb_set_selection_owner(c.get(), window, selection, XCB_CURRENT_TIME);
      xcb_ungrab_server(c.get());
      if (selection_owner(c.get(), selection) == window) {
        Claim claim;
        claim.instance.reset(new Instance(c.release(), window, selection, request));
        if (owner != XCB_WINDOW_NONE) claim.displaced = owner;
        return claim;
      }
      xcb_destroy_window(c.get(), window);
      continue;
    }
    xcb_ungrab_server(c.get());
    if (send_request(c.get(), tovra, request)) {
      Claim claim;
      claim.handed_over = true;
      return claim;
    }
    if (xcb_connection_has_error(c.get())) return {};
  }
  return {};
}

Instance::Instance(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t selection, xcb_atom_t request)
    : connection_(connection), window_(window), selection_(selection), request_(request) {}

Instance::~Instance() {
  detach();
  xcb_disconnect(connection_);
}

int Instance::take_requests() {
  int requests = 0;
  while (auto event = own(xcb_poll_for_event(connection_))) {
    switch (event->response_type & event_type_mask) {
      case XCB_CLIENT_MESSAGE: {
        const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(*event);
        if (message.window == window_ && message.type == request_) ++requests;
        break;
      }
      case XCB_SELECTION_REQUEST: {
        const auto& asked = reinterpret_cast<const xcb_selection_request_event_t&>(*event);
        xcb_selection_notify_event_t refusal;
        std::memset(&refusal, 0, sizeof refusal);
        refusal.response_type = XCB_SELECTION_NOTIFY;
        refusal.time = asked.time;
        refusal.requestor = asked.requestor;
        refusal.selection = asked.selection;
        refusal.target = asked.target;
        refusal.property = XCB_ATOM_NONE;
        xcb_send_event(connection_, 0, asked.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&refusal));
        xcb_flush(connection_);
        break;
      }
      case XCB_SELECTION_CLEAR: {
        const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(*event);
        if (clear.selection == selection_ && clear.owner == window_) retake();
        break;
      }
      default:
        break;  // errors of the refusals (a requestor that vanished) and the like
    }
  }
  return requests;
}

void Instance::retake() {
  const auto now = std::chrono::steady_clock::now();
  if (now - retake_second_ >= std::chrono::seconds(1)) {
    retake_second_ = now;
    retakes_ = 0;
  }
  if (retakes_++ >= max_retakes_per_second) return;
  if (!retake_reported_) {
    retake_reported_ = true;
    tovra_core::diagnose("another program took the display's Tovra selection; Tovra takes it back");
  }
  xcb_set_selection_owner(connection_, window_, selection_, XCB_CURRENT_TIME);
  xcb_flush(connection_);
}

}  // namespace tovra_linux::x11
