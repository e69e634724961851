#include "tovra_linux/x11/input/input_hub.h"

#include <xcb/xcbext.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <vector>

#include "tovra_linux/x11/connection/reply.h"

namespace tovra_linux::x11 {

using tovra_core::platform::Input;
using tovra_core::platform::InputMask;
using tovra_core::platform::Modifiers;
using tovra_core::platform::Point;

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

InputHub::~InputHub() {
  *alive_ = false;
  if (started_) {
    connection_.remove_listener(listener_);
    connection_.remove_listener(idle_);
  }
}

void InputHub::start() {
  if (started_) return;
  started_ = true;
  auto* c = connection_.get();
  const auto* setup = xcb_get_setup(c);
  const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  auto mapping_cookie = xcb_get_keyboard_mapping(c, setup->min_keycode, count);
  auto pointer_cookie = xcb_query_pointer(c, connection_.root());

  select(false);

  if (auto mapping = own(xcb_get_keyboard_mapping_reply(c, mapping_cookie, nullptr))) {
    const auto* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const auto length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    codes_ = modifier_codes(std::span<const std::uint32_t>(syms, static_cast<std::size_t>(length)),
                            setup->min_keycode, mapping->keysyms_per_keycode);
  }
  if (auto pointer = own(xcb_query_pointer_reply(c, pointer_cookie, nullptr))) {
    seeded_ = modifiers_of_mask(pointer->mask);
  }
  connection_.replies_read();
  listener_ = connection_.add_listener([this](const xcb_generic_event_t& e) { on_event(e); });
  idle_ = connection_.add_idle([this] { on_idle(); });
}

void InputHub::select(bool pointer) {
  auto* c = connection_.get();
  std::uint32_t mask = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
  if (pointer) {
    mask |= XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
            XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
  }
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t mask;
  } selection{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, mask};
  xcb_input_xi_select_events(c, connection_.root(), 1, &selection.head);
  xcb_flush(c);
  pointer_selected_ = pointer;
}

void InputHub::follow_pointer_observers() {
  bool wanted = false;
  for (const auto& [id, entry] : handlers_) wanted |= entry.first == InputMask::PointerMoved;
  if (wanted == pointer_selected_) return;
  select(wanted);
  if (!wanted) {
    // The next observer starts afresh: the first position it sees is delivered.
    moved_ = false;
    last_point_.reset();
  }
}

std::unique_ptr<tovra_core::platform::Observer> InputHub::add(InputMask mask,
                                                              std::function<void(const Input&)> handler) {
  if (!available()) return nullptr;
  start();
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
  return add(InputMask::FlagsChanged, [handler = std::move(handler)](const Input& input) {
    if (auto* m = std::get_if<Modifiers>(&input)) handler(m->command);
  });
}

bool InputHub::command_held() {
  auto* c = connection_.get();
  auto pointer = own(xcb_query_pointer_reply(c, xcb_query_pointer(c, connection_.root()), nullptr));
  connection_.replies_read();
  return pointer && modifiers_of_mask(pointer->mask).command;
}

void InputHub::on_event(const xcb_generic_event_t& event) {
  if ((event.response_type & 0x7f) != XCB_GE_GENERIC) return;
  const auto& ge = reinterpret_cast<const xcb_ge_generic_event_t&>(event);
  if (ge.extension != connection_.extensions().xinput_opcode) return;
  switch (ge.event_type) {
    case XCB_INPUT_RAW_KEY_PRESS:
    case XCB_INPUT_RAW_KEY_RELEASE: {
      const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
      const auto code = static_cast<std::uint8_t>(raw.detail);
      if (!codes_.count(code)) return;
      const bool press = ge.event_type == XCB_INPUT_RAW_KEY_PRESS;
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
      m.shift |= seeded_.shift, m.control |= seeded_.control, m.option |= seeded_.option,
          m.command |= seeded_.command;
      const Input input = m;
      auto handlers = handlers_;
      for (auto& [id, entry] : handlers) {
        if (entry.first == InputMask::FlagsChanged && handlers_.count(id)) entry.second(input);
      }
      return;
    }
    case XCB_INPUT_RAW_MOTION:
    case XCB_INPUT_RAW_BUTTON_PRESS:
    case XCB_INPUT_RAW_BUTTON_RELEASE:
      moved_ = true;
      return;
    default:
      return;
  }
}

void InputHub::on_idle() {
  auto* c = connection_.get();
  if (pointer_query_.held()) {
    // One query in flight at a time; its reply is taken once it has arrived (this runs
    // after every drain), never waited for.
    const auto cookie = pointer_query_.take();
    void* raw = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (!xcb_poll_for_reply(c, cookie.sequence, &raw, &error)) {
      pointer_query_ = Pending<xcb_query_pointer_cookie_t>(c, cookie);
      return;
    }
    std::free(error);
    if (auto pointer = own(static_cast<xcb_query_pointer_reply_t*>(raw))) deliver({double(pointer->root_x), double(pointer->root_y)});
  }
  if (!moved_) return;
  moved_ = false;
  bool wanted = false;
  for (const auto& [id, entry] : handlers_) wanted |= entry.first == InputMask::PointerMoved;
  if (!wanted) return;
  pointer_query_ = Pending<xcb_query_pointer_cookie_t>(c, xcb_query_pointer(c, connection_.root()));
  xcb_flush(c);
}

void InputHub::deliver(Point point) {
  if (last_point_ && *last_point_ == point) return;
  last_point_ = point;
  const Input input = point;
  auto handlers = handlers_;
  for (auto& [id, entry] : handlers) {
    if (entry.first == InputMask::PointerMoved && handlers_.count(id)) entry.second(input);
  }
}

}  // namespace tovra_linux::x11
