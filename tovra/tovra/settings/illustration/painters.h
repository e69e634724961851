#pragma once
// The painters of the illustration, each given a plain record of what it draws: the
// desktop with its window, the window's text, the miniature panel, the pointer (with
// the ring), and the keycaps of the held shortcut. The canvas compares these records
// frame by frame and repaints only when one differs.
#include <QColor>
#include <optional>
#include <vector>

#include "tovra/settings/illustration/scene.h"
#include "tovra/words/words.h"

class QPainter;

namespace tovra::settings::illustration {

// The desktop, the translucent band, the menu band and, when visible, the window with
// its shadow and three dots.
struct DesktopLayer {
  double width = 0, height = 0;
  Frame window;
  double opacity = 1;
  friend bool operator==(const DesktopLayer&, const DesktopLayer&) = default;
};
void paint_desktop(QPainter& painter, const DesktopLayer& layer);

// The menu band's text and the window's title and body, in the desktop's words.
struct TextLayer {
  Frame window;
  double opacity = 1;
  bool switched = false;
  friend bool operator==(const TextLayer&, const TextLayer&) = default;
};
void paint_texts(QPainter& painter, const TextLayer& layer, const words::Words& words);

// The miniature panel with its three rows, named in the desktop's words.
struct PanelPaint {
  PanelLayer layer;
  QColor accent;
  friend bool operator==(const PanelPaint&, const PanelPaint&) = default;
};
void paint_panel(QPainter& painter, const PanelPaint& panel, const words::Words& words);

// The ring drawn around the canvas centre while the ring shortcut is held.
struct RingPaint {
  tovra_core::settings::RingZones zones{};
  std::optional<tovra_core::zone::Direction> highlighted;
  QColor accent;
  friend bool operator==(const RingPaint&, const RingPaint&) = default;
};

// The pointer arrow and, for the ring demo, the ring.
struct InteractionLayer {
  double width = 0, height = 0;
  std::optional<Point> pointer;
  std::optional<RingPaint> ring;
  friend bool operator==(const InteractionLayer&, const InteractionLayer&) = default;
};
void paint_interaction(QPainter& painter, const InteractionLayer& layer);

// The keycaps of the held shortcut, centred near the bottom, as the desktop writes the
// keys: a symbol (17 points) or a name (13 points).
struct KeycapLayer {
  double width = 0, height = 0;
  std::vector<tovra_core::shortcut::Key> keys;
  friend bool operator==(const KeycapLayer&, const KeycapLayer&) = default;
};
void paint_keycaps(QPainter& painter, const KeycapLayer& layer, const words::Words& words);

// Everything one frame of the canvas shows.
struct Scene {
  DesktopLayer desktop;
  TextLayer texts;
  std::optional<PanelPaint> panel;
  InteractionLayer interaction;
  KeycapLayer keycaps;
  friend bool operator==(const Scene&, const Scene&) = default;
};

// The scene of a configuration at t on a canvas w × h, with the accent colour.
Scene scene_at(const Configuration& config, double t, double w, double h, const QColor& accent);

}  // namespace tovra::settings::illustration
