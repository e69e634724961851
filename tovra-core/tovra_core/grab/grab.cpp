/*
 * Runs the chord-held window gesture. A modifier observer posts each chord change to the main
 * thread, and `on_modifiers` then starts, ends or changes the kind of the `Hold` that the Settings
 * select. Starting a hold finds the window under the pointer in the Desktop model and records its
 * frame and the ring zones. It also opens a pointer observer, so that each pointer event
 * recomputes the frame from the start frame plus the total travel and writes it to the system.
 * Ending drops that observer first and, for a ring hold with a target, places and focuses the
 * window.
 */
#include "tovra_core/grab/grab.h"

#include <cmath>

#include "tovra_core/clearing/clearing.h"

namespace tovra_core::grab {

using platform::Input;
using platform::InputMask;
using platform::Modifiers;

runtime::Handle<Grab> Grab::start(runtime::App& app, platform::Platform& platform,
                                  runtime::Handle<desktop::Desktop> desktop,
                                  runtime::Handle<settings::Settings> settings) {
  // The observer is made inside the creation closure, with `cx.weak()` naming the entity being
  // created, so it relays to this Grab from its first event.
  return app.create<Grab>([&](Cx& cx) {
    Grab grab(platform);
    grab.desktop = std::move(desktop);
    grab.settings = std::move(settings);
    grab.modifier_observer = platform.observe_input(InputMask::FlagsChanged, relay(app, cx.weak()));
    return grab;
  });
}

std::function<void(const Input&)> Grab::relay(runtime::App& app, runtime::WeakHandle<Grab> grab) {
  // The handler holds only a weak handle, so an observer never keeps the Grab alive. `app` is
  // captured by reference, so the App must outlive every observer built with this handler.
  return [&app, grab = std::move(grab)](const Input& input) {
    app.post([&app, grab, input] {
      // Once the entity is destroyed, `upgrade` fails and the posted input is dropped.
      if (auto strong = grab.upgrade()) app.update(*strong, [&](Grab& g, Cx& cx) { g.input(input, cx); });
    });
  };
}

void Grab::input(const Input& input, Cx& cx) {
  if (const auto* modifiers = std::get_if<Modifiers>(&input)) {
    on_modifiers(*modifiers, cx);
  } else {
    // `Input` has only the two alternatives, so anything that is not `Modifiers` is a `Point`.
    on_pointer(std::get<Point>(input), cx);
  }
}

void Grab::on_modifiers(const Modifiers& modifiers, Cx& cx) {
  const auto gesture =
      cx.app().read(settings, [&](const settings::Settings& s) { return gesture_of(s, modifiers); });
  // No hold and a matching chord begins one. A hold with no matching chord ends it (ring placement
  // happens there). A different chord retypes the hold, and the same chord does nothing.
  if (!hold) {
    if (gesture) begin(*gesture, cx);
  } else if (!gesture) {
    end(cx);
  } else if (*gesture != hold->kind) {
    change_kind(*gesture, cx);
  }
}

void Grab::begin(Kind kind, Cx& cx) {
  // `begin` leaves no hold when there is no pointer, no window under it, no model entry for that
  // window, or the window is minimized or fullscreen.
  const auto pointer = system_->pointer_location();
  if (!pointer) return;
  const auto id = system_->window_at(*pointer);
  if (!id) return;
  auto& app = cx.app();
  const auto side = app.read(settings, [](const settings::Settings& s) { return s.panel_side; });
  auto found = app.read(desktop, [&](const desktop::Desktop& d) -> std::optional<Hold> {
    for (const auto& entry : d.apps()) {
      for (const auto& window : entry.windows) {
        if (window.id != *id) continue;
        if (window.minimized || window.fullscreen) return std::nullopt;
        Hold h;
        h.window = window;
        const auto screen = d.screen_of(window);
        h.area = screen ? clearing::beside_strip(screen->visible_frame, screen->frame, side == platform::Side::Right)
                        : window.frame;
        return h;
      }
    }
    return std::nullopt;
  });
  if (!found) return;
  app.read(settings, [&](const settings::Settings& s) {
    found->ring_zones = s.ring_zones;
    found->corner = corner_of(s.resize_corner, *pointer, found->window.frame);
  });
  // Start and current pointer are equal, so `target()` stays absent until the pointer travels.
  found->start_pointer = found->current_pointer = *pointer;
  found->start_frame = found->frame = found->window.frame;
  found->kind = kind;
  hold = std::move(found);
  last_pointer = *pointer;
  // Any previous observer is destroyed before the new one is made, so two pointer observers never
  // run at once.
  pointer_observer.reset();
  pointer_observer = system_->observe_input(InputMask::PointerMoved, relay(app, cx.weak()));
  cx.notify();
}

void Grab::end(Cx& cx) {
  // Pointer events stop first, and the hold is cleared before the system calls, so the entity
  // already reports no hold when the window is placed.
  pointer_observer.reset();
  const Hold ended = std::move(*hold);
  hold.reset();
  // Only a ring hold has a target. Move and resize holds already wrote their frames while the
  // pointer moved.
  if (const auto target = ended.target()) {
    system_->set_position(ended.window, {target->x, target->y});
    system_->set_size(ended.window, target->width, target->height);
    system_->focus(ended.window);
  }
  cx.notify();
}

void Grab::change_kind(Kind kind, Cx& cx) {
  // Continue from the frame the window has now, so that a hold clamped at a screen edge
  // does not jump when it turns into another kind.
  if (hold->kind != Kind::Ring) hold->start_frame = hold->frame;
  // Travel restarts from the latest pointer. `moved` is kept, so the new kind responds at once
  // without the threshold.
  hold->start_pointer = last_pointer;
  cx.app().read(settings, [&](const settings::Settings& s) {
    hold->corner = corner_of(s.resize_corner, last_pointer, hold->start_frame);
  });
  hold->kind = kind;
  cx.notify();
}

void Grab::on_pointer(Point pointer, Cx& cx) {
  // The point is recorded before the hold check, so `change_kind` always restarts from the latest
  // pointer.
  last_pointer = pointer;
  if (!hold) return;
  auto& app = cx.app();
  // A ring hold is never clamped.
  const bool stays = app.read(settings, [&](const settings::Settings& s) {
    return hold->kind == Kind::Move ? s.move_stays_on_screen : hold->kind == Kind::Resize && s.resize_stays_on_screen;
  });
  std::optional<Frame> clamp;
  if (stays) {
    clamp = app.read(desktop, [&](const desktop::Desktop& d) {
      for (const auto& screen : d.screens()) {
        const auto& f = screen.frame;
        // Half-open test: a pointer on a screen's right or bottom edge belongs to the next screen.
        // With no screen matched, the hold's own area is used.
        if (pointer.x >= f.x && pointer.x < f.x + f.width && pointer.y >= f.y && pointer.y < f.y + f.height) {
          return screen.visible_frame;
        }
      }
      return hold->area;
    });
  }
  hold->current_pointer = pointer;
  // With the start at (100,100), a pointer at (103,102) travels max(3,2)=3 < 4 and writes nothing.
  // A pointer at (104,100) marks the hold moved and focuses the window once.
  if (!hold->moved) {
    if (std::max(std::abs(pointer.x - hold->start_pointer.x), std::abs(pointer.y - hold->start_pointer.y)) <
        move_threshold) {
      return;
    }
    hold->moved = true;
    system_->focus(hold->window);
  }
  // Offsets are measured from the start pointer, not the previous event, so each frame is computed
  // afresh and errors do not accumulate.
  const double dx = pointer.x - hold->start_pointer.x;
  const double dy = pointer.y - hold->start_pointer.y;
  switch (hold->kind) {
    case Kind::Move:
      hold->frame = moved(hold->start_frame, dx, dy, clamp);
      system_->set_position(hold->window, {hold->frame.x, hold->frame.y});
      break;
    case Kind::Resize:
      hold->frame = resized(hold->start_frame, hold->corner, dx, dy, clamp);
      // The origin changes only when the left or top edge moves, and it is written before the
      // size.
      if (hold->corner.left || hold->corner.top) system_->set_position(hold->window, {hold->frame.x, hold->frame.y});
      system_->set_size(hold->window, hold->frame.width, hold->frame.height);
      break;
    // A ring hold only tracks `current_pointer`; the window is placed in `end`.
    case Kind::Ring:
      break;
  }
  cx.notify();
}

}  // namespace tovra_core::grab
