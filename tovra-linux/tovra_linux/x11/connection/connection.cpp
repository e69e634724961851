#include "tovra_linux/x11/connection/connection.h"

#include <xcb/composite.h>
#include <xcb/randr.h>
#include <xcb/res.h>
#include <xcb/shm.h>
#include <xcb/xinput.h>

#include <cstring>
#include <string>
#include <vector>

#include "tovra_core/runtime/diagnostics.h"
#include "tovra_linux/x11/connection/display_lost.h"
#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {
namespace {

constexpr std::uint8_t kEventTypeMask = 0x7f;
constexpr std::uint32_t kRandrMajor = 1, kRandrMinor = 5;
constexpr std::uint32_t kXinputMajor = 2, kXinputMinor = 2;
constexpr std::uint32_t kResMajor = 1, kResMinor = 2;
constexpr std::uint32_t kCompositeMajor = 0, kCompositeMinor = 4;

xcb_screen_t* nth_screen(xcb_connection_t* connection, int n) {
  auto it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (; it.rem; --n, xcb_screen_next(&it)) {
    if (n == 0) return it.data;
  }
  return nullptr;
}

// The timestamp an event carries, or 0 for the kinds without one.
xcb_timestamp_t time_of(const xcb_generic_event_t& event) {
  switch (event.response_type & kEventTypeMask) {
    case XCB_PROPERTY_NOTIFY: return reinterpret_cast<const xcb_property_notify_event_t&>(event).time;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY: return reinterpret_cast<const xcb_key_press_event_t&>(event).time;
    default: return 0;
  }
}

}  // namespace

bool is_vanishing(std::uint8_t error_code) {
  return error_code == kBadWindow || error_code == kBadMatch || error_code == kBadDrawable;
}

std::unique_ptr<Connection> Connection::open(const std::string& display) {
  int screen_number = 0;
  xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), &screen_number);
  if (!connection) return nullptr;
  if (xcb_connection_has_error(connection) || !nth_screen(connection, screen_number)) {
    xcb_disconnect(connection);
    return nullptr;
  }
  return std::unique_ptr<Connection>(new Connection(connection, screen_number));
}

namespace {

// Each extension's version, asked for at once (their data was prefetched), then the
// answers read.
Extensions read_extensions(xcb_connection_t* c) {
  Extensions out;
  const auto* randr = xcb_get_extension_data(c, &xcb_randr_id);
  const auto* input = xcb_get_extension_data(c, &xcb_input_id);
  const auto* composite = xcb_get_extension_data(c, &xcb_composite_id);
  const auto* shm = xcb_get_extension_data(c, &xcb_shm_id);
  const auto* res = xcb_get_extension_data(c, &xcb_res_id);

  std::optional<xcb_randr_query_version_cookie_t> randr_cookie;
  std::optional<xcb_input_xi_query_version_cookie_t> input_cookie;
  std::optional<xcb_composite_query_version_cookie_t> composite_cookie;
  std::optional<xcb_res_query_version_cookie_t> res_cookie;
  if (randr && randr->present) randr_cookie = xcb_randr_query_version(c, kRandrMajor, kRandrMinor);
  if (input && input->present) input_cookie = xcb_input_xi_query_version(c, kXinputMajor, kXinputMinor);
  if (composite && composite->present)
    composite_cookie = xcb_composite_query_version(c, kCompositeMajor, kCompositeMinor);
  if (res && res->present) res_cookie = xcb_res_query_version(c, kResMajor, kResMinor);
  out.shm = shm && shm->present;

  if (randr_cookie) {
    if (auto r = own(xcb_randr_query_version_reply(c, *randr_cookie, nullptr))) {
      out.randr = r->major_version > kRandrMajor || (r->major_version == kRandrMajor && r->minor_version >= kRandrMinor);
      out.randr_event = randr->first_event;
    }
  }
  if (input_cookie) {
    if (auto r = own(xcb_input_xi_query_version_reply(c, *input_cookie, nullptr))) {
      out.xinput = r->major_version > kXinputMajor ||
                   (r->major_version == kXinputMajor && r->minor_version >= kXinputMinor);
      out.xinput_opcode = input->major_opcode;
    }
  }
  if (composite_cookie) {
    if (auto r = own(xcb_composite_query_version_reply(c, *composite_cookie, nullptr)))
      out.composite = r->major_version > 0 || r->minor_version >= 2;
  }
  if (res_cookie) {
    if (auto r = own(xcb_res_query_version_reply(c, *res_cookie, nullptr)))
      out.res = r->server_major > kResMajor || (r->server_major == kResMajor && r->server_minor >= kResMinor);
  }
  return out;
}

void select_root_events(xcb_connection_t* c, xcb_window_t root, bool randr_events) {
  // The root notifications the model depends on: its properties, its own size, and its
  // children coming and going (the unmanaged windows: menus, tooltips).
  const std::uint32_t root_mask =
      XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &root_mask);
  if (randr_events) {
    xcb_randr_select_input(c, root,
                           XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE |
                               XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE);
  }
}

}  // namespace

Connection::Connection(xcb_connection_t* connection, int screen_number)
    : connection_(connection), screen_(nth_screen(connection, screen_number)), screen_number_(screen_number) {
  // Ask for everything at once, then read the answers.
  xcb_prefetch_extension_data(connection_, &xcb_randr_id);
  xcb_prefetch_extension_data(connection_, &xcb_input_id);
  xcb_prefetch_extension_data(connection_, &xcb_composite_id);
  xcb_prefetch_extension_data(connection_, &xcb_shm_id);
  xcb_prefetch_extension_data(connection_, &xcb_res_id);
  atoms_ = intern_atoms(connection_);
  extensions_ = read_extensions(connection_);
  select_root_events(connection_, root(), extensions_.randr);
  xcb_flush(connection_);
}

Connection::~Connection() {
  *alive_ = false;
  if (loop_ && watch_) loop_->unwatch_fd(watch_);
  xcb_disconnect(connection_);
}

void Connection::attach(tovra_core::runtime::Loop& loop) {
  loop_ = &loop;
  watch_ = loop.watch_fd(xcb_get_file_descriptor(connection_), [this] { drain(); });
}

bool Connection::lost() const { return xcb_connection_has_error(connection_) != 0; }

void Connection::report_lost() {
  if (lost_reported_) return;
  lost_reported_ = true;
  report_display_lost();
  if (loop_) {
    if (watch_) loop_->unwatch_fd(watch_);
    watch_ = 0;
    loop_->quit(1);
  }
}

bool Connection::drain() {
  drain_posted_ = false;
  // Requests queued since the last turn go out in one write (see replies_read).
  xcb_flush(connection_);
  // One read of the socket, then what it brought: a further read would find nothing, and
  // anything still unread keeps the descriptor readable for the next turn.
  auto event = held_event_ ? std::move(held_event_) : own(xcb_poll_for_event(connection_));
  for (;;) {
    for (; event; event = own(xcb_poll_for_queued_event(connection_))) dispatch(*event);
    if (lost()) {
      report_lost();
      return false;
    }
    // Replies may have arrived without any event: the idle work collects them.
    auto idles = idles_;
    for (auto& [id, idle] : idles) {
      if (idles_.count(id)) idle();
    }
    // Looking for replies reads the socket too, and may have queued more events.
    event = own(xcb_poll_for_queued_event(connection_));
    if (!event) return true;
    if (loop_) {
      // The work this batch posted (a hold's move request) runs first; the events read
      // meanwhile are handed on by a drain posted to the loop.
      held_event_ = std::move(event);
      replies_read();
      return true;
    }
  }
}

void Connection::replies_read() {
  if (!loop_) {
    xcb_flush(connection_);  // no turn to come: out now
    return;
  }
  if (drain_posted_) return;
  drain_posted_ = true;
  loop_->post([alive = std::weak_ptr<bool>(alive_), this] {
    if (auto a = alive.lock(); a && *a) drain();
  });
}

void Connection::dispatch(const xcb_generic_event_t& event) {
  if (event.response_type == 0) {
    const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
    if (!is_vanishing(error.error_code)) {
      tovra_core::diagnose("X error " + std::to_string(error.error_code) + " on request " +
                           std::to_string(error.major_code) + "." + std::to_string(error.minor_code));
    }
    return;
  }
  if (auto t = time_of(event)) {
    last_time_ = t;
  } else if ((event.response_type & kEventTypeMask) == XCB_GE_GENERIC && extensions_.xinput &&
             reinterpret_cast<const xcb_ge_generic_event_t&>(event).extension == extensions_.xinput_opcode) {
    // Every XInput 2 device event (the raw key and pointer events of the input hub) has
    // its time at the same place: the freshest timestamp while a key or chord is pressed.
    last_time_ = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event).time;
  }
  // A listener may remove itself or another while we deliver: walk a snapshot of ids.
  std::vector<std::uint64_t> ids;
  ids.reserve(listeners_.size());
  for (const auto& [id, listener] : listeners_) ids.push_back(id);
  for (auto id : ids) {
    auto found = listeners_.find(id);
    if (found == listeners_.end()) continue;
    auto listener = found->second;
    listener(event);
  }
}

std::uint64_t Connection::add_listener(Listener listener) {
  const auto id = next_listener_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void Connection::remove_listener(std::uint64_t id) {
  listeners_.erase(id);
  idles_.erase(id);
}

std::uint64_t Connection::add_idle(std::function<void()> idle) {
  const auto id = next_listener_++;
  idles_.emplace(id, std::move(idle));
  return id;
}

void Connection::send_root_message(xcb_window_t window, xcb_atom_t type, std::uint32_t d0, std::uint32_t d1,
                                   std::uint32_t d2, std::uint32_t d3, std::uint32_t d4) {
  xcb_client_message_event_t message;
  std::memset(&message, 0, sizeof message);
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = type;
  message.data.data32[0] = d0;
  message.data.data32[1] = d1;
  message.data.data32[2] = d2;
  message.data.data32[3] = d3;
  message.data.data32[4] = d4;
  xcb_send_event(connection_, 0, root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection_);
}

void Connection::sync() {
  own(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  replies_read();
}

}  // namespace tovra_linux::x11
