/*
 * Builds an illustration Configuration from the saved settings. Fields shared by every demo are
 * copied first, and then the demo's kind picks which chord, on/off flag and on-screen flag apply.
 */
#include "tovra/settings/illustration/configuration.h"

namespace tovra::settings::illustration {

using tovra_core::settings::PreviewTrigger;
using tovra_core::settings::Settings;
using tovra_core::shortcut::Chord;

Configuration Configuration::of(const Settings& settings, Demo demo, Scenario scenario, bool reduced_motion) {
  Configuration c;
  c.demo = demo;
  c.side = settings.panel_side;
  c.reveal = settings.panel_reveal;
  c.trigger = settings.preview_trigger;
  c.corner = settings.resize_corner;
  c.ring_zones = settings.ring_zones;
  c.scenario = scenario;
  c.reduced_motion = reduced_motion;
  // This is the move flag, and the Move case keeps it. The Resize case overwrites it with its own
  // flag.
  c.stays = settings.move_stays_on_screen;
  switch (demo.kind()) {
    case DemoKind::Resize:
      c.shortcut = settings.resize_chord;
      c.enabled = settings.resize_enabled && !c.shortcut.empty();
      c.stays = settings.resize_stays_on_screen;
      break;
    case DemoKind::Move:
      c.shortcut = settings.move_chord;
      c.enabled = settings.move_enabled && !c.shortcut.empty();
      break;
    case DemoKind::Ring:
      c.shortcut = settings.arrange_chord;
      c.enabled = settings.ring_enabled && !c.shortcut.empty();
      // A Ring kind means a value from 0 to 7, so direction() always holds a value here.
      c.zone = settings.ring_zone(*demo.direction());
      break;
    case DemoKind::Panel:
    case DemoKind::Preview:
      c.enabled = true;
      // For example, a Preview with the CommandKey trigger gets a chord with only `command` set,
      // while the Panel demo always gets an empty chord.
      c.shortcut = (demo.kind() == DemoKind::Preview && c.trigger == PreviewTrigger::CommandKey)
                       ? Chord{.command = true}
                       : Chord{};
      break;
  }
  return c;
}

}  // namespace tovra::settings::illustration
