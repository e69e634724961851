#pragma once
// Everything the illustration plays with: the demo, the scenario and the settings that
// shape it. Two configurations are equal when every field is; a different one restarts
// the illustration.
#include <optional>

#include "tovra/settings/illustration/demo.h"
#include "tovra_core/settings/settings.h"

namespace tovra::settings::illustration {

struct Configuration {
  Demo demo;
  tovra_core::platform::Side side = tovra_core::platform::Side::Right;
  tovra_core::settings::PanelReveal reveal = tovra_core::settings::PanelReveal::Unfold;
  tovra_core::settings::PreviewTrigger trigger = tovra_core::settings::PreviewTrigger::CommandKey;
  tovra_core::settings::ResizeCorner corner = tovra_core::settings::ResizeCorner::BottomRight;
  bool stays = true;
  std::optional<tovra_core::zone::Zone> zone;
  Scenario scenario = Scenario::Visible;
  bool enabled = true;
  bool reduced_motion = false;
  tovra_core::shortcut::Chord shortcut;
  tovra_core::settings::RingZones ring_zones{};

  // The configuration of a demo from the settings: the feature's own chord, on/off flag
  // and "within screen" flag; a gesture with an empty chord counts as off. The panel
  // and preview demos are always on; the preview's shortcut is Command alone when the
  // preview needs Command held, else no key.
  static Configuration of(const tovra_core::settings::Settings& settings, Demo demo, Scenario scenario,
                          bool reduced_motion);

  friend bool operator==(const Configuration&, const Configuration&) = default;
};

}  // namespace tovra::settings::illustration
