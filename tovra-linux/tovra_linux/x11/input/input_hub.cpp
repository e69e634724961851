/*
 * Follows keyboard modifiers and the pointer position through XInput raw events on the root and
 * hands them to registered handlers. observe_input and observe_modifiers start the hub on first
 * use and return a Registration whose destruction removes the handler; pointer events are selected
 * only while some handler wants PointerMoved. Raw key events update the held modifier keycodes and
 * are delivered at once. Raw motion feeds track_, and on_idle, which runs after the connection's
 * events, takes arrived device and pointer replies, delivers the tracked place and sends the next
 * pointer query, so the event path never waits on a reply.
 */
#include "tovra_linux/x11/input/input_hub.h"

#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "tovra_linux/x11/connection/arrived.h"
#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {

using tovra_core::platform::Input;
using tovra_core::platform::InputMask;
using tovra_core::platform::Modifiers;
using tovra_core::platform::Point;

// The handle observers keep. Through a weak_ptr to the hub's alive flag, its destructor removes
// the handler only while the hub still exists; after the hub is gone it does nothing.
class InputHub::Registration final : public tovra_core::platform::Observer {
 public:
  Registration(InputHub& hub, std::uint64_t id) : hub_(hub), alive_(hub.alive_), id_(id) {}
  ~Registration() override {
    if (auto alive = alive_.lock(); alive && *alive) hub_.remove(id_);
  }

 private:
  InputHub& hub_;
  std::weak_ptr<bool> alive_;
  std::uint64_t id_;
};

InputHub::InputHub(Connection& connection) : connection_(connection) {}

// Clearing the flag first makes any Registration that outlives the hub skip remove; the listeners
// were added only if start ran.
InputHub::~InputHub() {
  *alive_ = false;
  if (started_) {
    connection_.remove_listener(listener_);
    connection_.remove_listener(idle_);
  }
}

// Runs once, on the first add. The keyboard-mapping and pointer queries are sent before the
// selection, and their replies are taken afterwards, so they share one round trip.
void InputHub::start() {
  if (started_) return;
  started_ = true;
  auto* c = connection_.get();
  const auto* setup = xcb_get_setup(c);
  // Keycodes run from min to max inclusive: 8..255 gives 248, which fits the uint8.
  const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  auto mapping_cookie = xcb_get_keyboard_mapping(c, setup->min_keycode, count);
  auto pointer_cookie = xcb_query_pointer(c, connection_.root());

  // Keys only at first; the pointer selection follows the handlers through
  // follow_pointer_observers.
  select(false);

  if (auto mapping = own(xcb_get_keyboard_mapping_reply(c, mapping_cookie, nullptr))) {
    const auto* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const auto length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    // codes_ maps keycodes to the ModifierKey kind, which on_raw_key looks up for each raw key.
    codes_ = modifier_codes(std::span<const std::uint32_t>(syms, static_cast<std::size_t>(length)),
                            setup->min_keycode, mapping->keysyms_per_keycode);
  }
  if (auto pointer = own(xcb_query_pointer_reply(c, pointer_cookie, nullptr))) {
    // Modifiers already down at start will send no press, so they are seeded from the pointer's
    // mask and cleared when a key of their kind is released.
    seeded_ = modifiers_of_mask(pointer->mask);
  }
  // The bounds come from the root's size and are updated on a root ConfigureNotify in on_event.
  track_.set_bounds(connection_.screen()->width_in_pixels, connection_.screen()->height_in_pixels);
  query_devices();
  connection_.replies_read();
  listener_ = connection_.add_listener([this](const xcb_generic_event_t& e) { on_event(e); });
  idle_ = connection_.add_idle([this] { on_idle(); });
}

// Each call replaces the whole XI selection on the root: raw keys (and pointer events when asked)
// from master devices, and hierarchy changes from every device.
void InputHub::select(bool pointer) {
  auto* c = connection_.get();
  std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
  if (pointer) {
    mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
            XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
  }
  // Devices coming and going are followed too, to know which move the pointer relatively.
  struct Selection {
    xcb_input_event_mask_t head;
    std::uint32_t mask;
  };
  // Each header declares one 32-bit mask word following it.
  const Selection selections[] = {{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask},
                                  {{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_HIERARCHY}};
  // Without padding the array is the header-then-mask layout xcb_input_xi_select_events reads as
  // consecutive entries.
  static_assert(sizeof(Selection) == sizeof(xcb_input_event_mask_t) + sizeof(std::uint32_t));
  xcb_input_xi_select_events(c, connection_.root(), 2, &selections[0].head);
  xcb_flush(c);
  pointer_selected_ = pointer;
}

// Masks are compared for equality, so only a handler registered with exactly PointerMoved counts.
bool InputHub::pointer_wanted() const {
  for (const auto& [id, entry] : handlers_) {
    if (entry.first == InputMask::PointerMoved) return true;
  }
  return false;
}

// Runs after every add and remove, and reselects only when the wanted state changes.
void InputHub::follow_pointer_observers() {
  const bool wanted = pointer_wanted();
  if (wanted == pointer_selected_) return;
  select(wanted);
  // Unselected, the pointer moves unseen: the next observer starts from a fresh query,
  // and the first place it is handed is delivered whatever the last one was.
  moved_ = false;
  last_point_.reset();
  track_.forget();
  pointer_query_ = {};
  if (wanted) query_pointer();
}

std::unique_ptr<tovra_core::platform::Observer> InputHub::add(InputMask mask,
                                                              std::function<void(const Input&)> handler) {
  if (!available()) return nullptr;
  start();
  // Ids only grow and are never reused, so a stale Registration cannot remove a later handler.
  const auto id = next_++;
  handlers_.emplace(id, std::make_pair(mask, std::move(handler)));
  follow_pointer_observers();
  return std::make_unique<Registration>(*this, id);
}

void InputHub::remove(std::uint64_t id) {
  handlers_.erase(id);
  follow_pointer_observers();
}

std::unique_ptr<tovra_core::platform::Observer> InputHub::observe_input(InputMask mask,
                                                                        std::function<void(const Input&)> handler) {
  return add(mask, std::move(handler));
}

std::unique_ptr<tovra_core::platform::Observer> InputHub::observe_modifiers(std::function<void(bool command)> handler) {
  // Only Modifiers inputs reach the handler, reduced to the command flag.
  return add(InputMask::FlagsChanged, [handler = std::move(handler)](const Input& input) {
    if (auto* m = std::get_if<Modifiers>(&input)) handler(m->command);
  });
}

// A blocking round trip, unlike anything on the event path.
bool InputHub::command_held() {
  auto* c = connection_.get();
  auto pointer = own(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_.root()), nullptr));
  connection_.replies_read();
  return pointer && modifiers_of_mask(pointer->mask).command;
}

void InputHub::on_event(const xcb_generic_event_t& event) {
  // The top bit marks events sent by SendEvent; it is masked off so those are handled like the
  // rest.
  const auto type = event.response_type & 0x7f;
  if (type == XCB_CONFIGURE_NOTIFY) {
    const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
    if (configure.window == connection_.root()) track_.set_bounds(configure.width, configure.height);
    return;
  }
  if (type != XCB_GE_GENERIC) return;
  const auto& ge = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
  if (ge.extension != connection_.extensions().xinput_opcode) return;
  switch (ge.event_type) {
    case XCB_INPUT_RAW_KEY_PRESS:
    case XCB_INPUT_RAW_KEY_RELEASE:
      on_raw_key(reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event),
                 ge.event_type == XCB_INPUT_RAW_KEY_PRESS);
      return;
    case XCB_INPUT_RAW_MOTION:
      on_raw_motion(reinterpret_cast<const xcb_input_raw_motion_event_t&>(event));
      return;
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE:
      // A button does not move the pointer, but it marks moved_ so the next idle sends a query.
      moved_ = true;
      return;
    case XCB_INPUT_HIERARCHY:
      // The device list is rebuilt from scratch; until its reply arrives, motion is handled as
      // from an unknown device.
      relative_.clear();
      query_devices();
      return;
    default:
      return;
  }
}

void InputHub::on_raw_key(const xcb_input_raw_key_press_event_t& raw, bool press) {
  const auto code = static_cast<std::uint8_t>(raw.detail);
  // Keys that are not modifiers deliver nothing.
  if (!codes_.count(code)) return;
  if (press) {
    held_.insert(code);
  } else {
    held_.erase(code);
    // A modifier held before we started is released once any key of its kind is.
    switch (codes_[code]) {
      case ModifierKey::Shift: seeded_.shift = false; break;
      case ModifierKey::Control: seeded_.control = false; break;
      case ModifierKey::Option: seeded_.option = false; break;
      case ModifierKey::Command: seeded_.command = false; break;
    }
  }
  auto m = modifiers_of(held_, codes_);
  // Seeded modifiers stay set until released, even with no key of theirs in held_.
  m.shift |= seeded_.shift, m.control |= seeded_.control, m.option |= seeded_.option, m.command |= seeded_.command;
  const Input input = m;
  // Handlers run from a copy so one that adds or removes observers cannot break the loop; the
  // count check skips any removed meanwhile.
  auto handlers = handlers_;
  for (auto& [id, entry] : handlers) {
    if (entry.first == InputMask::FlagsChanged && handlers_.count(id)) entry.second(input);
  }
}

void InputHub::on_raw_motion(const xcb_input_raw_motion_event_t& raw) {
  moved_ = true;
  const auto device = relative_.find(raw.sourceid);
  // Unknown or absolute devices give no usable delta: track_ learns only that motion happened at
  // this sequence, and an unknown device triggers a device query, which query_devices never
  // duplicates.
  if (device == relative_.end() || !device->second) {
    track_.moved_unknown(raw.full_sequence);
    if (device == relative_.end()) query_devices();
    return;
  }
  // The values of the axes present, in axis order; `axisvalues` holds them after the
  // server's transformation and acceleration, which is what the pointer moved by.
  const auto* mask = xcb_input_raw_button_press_valuator_mask(&raw);
  const int words = xcb_input_raw_button_press_valuator_mask_length(&raw);
  const auto* values = xcb_input_raw_button_press_axisvalues(&raw);
  Point delta{0, 0};
  int index = 0;
  // Only axes 0 and 1 (x, y). Values are packed for set mask bits only, so index advances per
  // present axis: with only bit 1 set, values[0] is y.
  for (int axis = 0; axis < 2 && axis < words * 32; ++axis) {
    if (!(mask[axis / 32] & (1u << (axis % 32)))) continue;
    // A 32.32 fixed-point value: integral 2 with frac 2^31 gives 2.5, and integral -1 with frac
    // 2^31 gives -0.5.
    const double value = values[index].integral + values[index].frac / 4294967296.0;
    (axis == 0 ? delta.x : delta.y) = value;
    ++index;
  }
  track_.moved_by(raw.full_sequence, delta);
}

void InputHub::query_pointer() {
  auto* c = connection_.get();
  const auto cookie = xcb_query_pointer(c, connection_.root());
  pointer_query_ = Pending<xcb_query_pointer_cookie_t>(c, cookie);
  // track_ gets the query's sequence, as it gets each motion's full_sequence.
  track_.query_sent(cookie.sequence);
  xcb_flush(c);
}

void InputHub::take_pointer_reply() {
  // One query in flight at a time; its reply is taken once it has arrived (this runs
  // after every drain), never waited for.
  const auto reply = arrived<xcb_query_pointer_reply_t>(connection_.get(), pointer_query_);
  if (reply && *reply) track_.answered({double((*reply)->root_x), double((*reply)->root_y)});
}

void InputHub::query_devices() {
  // Only one device query at a time; requests while one is held are dropped.
  if (devices_query_.held()) return;
  auto* c = connection_.get();
  devices_query_ = Pending<xcb_input_xi_query_device_cookie_t>(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL));
  xcb_flush(c);
}

void InputHub::take_devices_reply() {
  const auto arrival = arrived<xcb_input_xi_query_device_reply_t>(connection_.get(), devices_query_);
  if (!arrival || !*arrival) return;
  const auto& reply = *arrival;
  // A device moves the pointer relatively when both of its first two axes (x, y) are
  // relative; any other is followed by the queries alone.
  relative_.clear();
  for (auto info = xcb_input_xi_query_device_infos_iterator(reply.get()); info.rem;
       xcb_input_xi_device_info_next(&info)) {
    int relative_axes = 0;
    for (auto k = xcb_input_xi_device_info_classes_iterator(info.data); k.rem; xcb_input_device_class_next(&k)) {
      if (k.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_VALUATOR) continue;
      const auto* valuator = reinterpret_cast<const xcb_input_valuator_class_t*>(k.data);
      // Valuators 0 and 1 are the x and y axes.
      if (valuator->number < 2 && valuator->mode == XCB_INPUT_VALUATOR_MODE_RELATIVE) ++relative_axes;
    }
    relative_[info.data->deviceid] = relative_axes == 2;
  }
}

void InputHub::on_idle() {
  take_devices_reply();
  take_pointer_reply();
  if (!pointer_wanted()) return;
  // The place the events read so far lead to: at once when no query is in flight, else
  // with its reply, which corrects it. One place per round trip keeps a window manager
  // from being sent moves faster than the server answers; sent after every batch, they
  // queue up at the manager and the last one lands later.
  if (const auto place = track_.place(); place && !pointer_query_.held()) deliver(*place);
  // A new query is sent only after motion since the last one, with none in flight.
  if (!moved_ || pointer_query_.held()) return;
  moved_ = false;
  query_pointer();
}

void InputHub::deliver(Point point) {
  // Repeats are not delivered; last_point_ is reset on reselection so the first place after it
  // always is.
  if (last_point_ && *last_point_ == point) return;
  last_point_ = point;
  const Input input = point;
  auto handlers = handlers_;
  for (auto& [id, entry] : handlers) {
    if (entry.first == InputMask::PointerMoved && handlers_.count(id)) entry.second(input);
  }
}

}  // namespace tovra_linux::x11
