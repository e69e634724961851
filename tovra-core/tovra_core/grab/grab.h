#pragma once
// The Grab entity: move, resize or snap the window under the pointer while a modifier
// chord is held, with no click.
//
// A modifier observer runs for the entity's life. Pressing a chord over a window of
// another application starts a Hold; a pointer observer exists only while a hold does,
// so a desktop at rest sends no pointer events here. After 4 points of travel the
// window is focused once and, for a move or a resize, written on every pointer event
// (position, then size, unthrottled). Releasing a ring chord puts the window into the
// zone of the pointer's direction. Every change notifies the entity, so the overlays
// can follow the hold.
#include <functional>
#include <memory>
#include <optional>

#include "tovra_core/desktop/desktop.h"
#include "tovra_core/grab/hold.h"
#include "tovra_core/platform/platform.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/settings/settings.h"

namespace tovra_core::grab {

class Grab {
 public:
  using Cx = runtime::Context<Grab>;

  // Creates the entity with no hold and no pointer observer, and starts the modifier
  // observer (absent when the system refuses it: then no gesture ever starts).
  static runtime::Handle<Grab> start(runtime::App& app, platform::Platform& platform,
                                     runtime::Handle<desktop::Desktop> desktop,
                                     runtime::Handle<settings::Settings> settings);

  // The observers' handler: posts each input to the main thread, where `input` runs
  // inside an update of the entity; does nothing once the entity is gone.
  static std::function<void(const platform::Input&)> relay(runtime::App& app, runtime::WeakHandle<Grab> grab);

  // The gesture machine: a modifiers input starts, ends or changes the kind of a hold;
  // a pointer input moves or resizes the held window, or moves the ring's pointer.
  // Reads the Desktop and the Settings, so neither may be in an update.
  void input(const platform::Input& input, Cx& cx);

  std::unique_ptr<platform::Observer> modifier_observer;
  std::optional<Hold> hold;
  std::unique_ptr<platform::Observer> pointer_observer;  // exactly while `hold` exists
  runtime::Handle<desktop::Desktop> desktop;
  runtime::Handle<settings::Settings> settings;
  Point last_pointer;

  platform::Platform& system() const { return *system_; }

 private:
  explicit Grab(platform::Platform& platform) : system_(&platform) {}
  void on_modifiers(const platform::Modifiers& modifiers, Cx& cx);
  void on_pointer(Point pointer, Cx& cx);
  void begin(Kind kind, Cx& cx);
  void end(Cx& cx);
  void change_kind(Kind kind, Cx& cx);

  platform::Platform* system_;
};

}  // namespace tovra_core::grab
