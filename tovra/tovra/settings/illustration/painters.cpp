/*
 * Turns a configuration and a progress value into plain layer records and paints each record with
 * QPainter. scene_at gets the phase from demo_phase, then places the window, panel and pointer
 * through window_rect, panel_layer and pointer_at. paint_desktop draws into the canvas's cached
 * pixmap. The other painters draw on every paint, in the order texts, panel, interaction, keycaps.
 * The layer painters bracket their work with save and restore. paint_shadow does not, and runs
 * inside paint_panel's own save. Visible words come from the Words tables through qlocal.
 */
#include "tovra/settings/illustration/painters.h"

#include <QFontMetricsF>
#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "tovra/paint/paint.h"
#include "tovra/settings/illustration/ring_layer.h"
#include "tovra/words/translation.h"

namespace tovra::settings::illustration {

using tovra_core::shortcut::Key;

namespace {

QRectF qrect(const Frame& f) { return QRectF(f.x, f.y, f.width, f.height); }

// Scales the existing alpha instead of replacing it: alpha 0.5 at opacity 0.4 ends at 0.2.
QColor with_opacity(QColor c, double opacity) {
  c.setAlphaF(c.alphaF() * opacity);
  return c;
}

// A text drawn at its top-left corner, clipped to `width`.
void draw_text(QPainter& p, const QString& words, double x, double y, double width, double size, const QColor& colour,
               int weight = 400) {
  // A zero or negative width draws nothing, which happens when a narrow window leaves w.width - 45
  // below zero.
  if (width <= 0) return;
  const QFont font = paint::text_font(size, weight);
  p.setFont(font);
  p.setPen(colour);
  const QFontMetricsF metrics(font);
  p.drawText(QRectF(x, y, width, metrics.height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, words);
}

}  // namespace

void paint_desktop(QPainter& p, const DesktopLayer& d) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF all(0, 0, d.width, d.height);
  QPainterPath clip;
  clip.addRoundedRect(all, 8, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(191, 218, 245));
  p.drawPath(clip);
  // IntersectClip combines this shape with any clip already set instead of replacing it.
  p.setClipPath(clip, Qt::IntersectClip);
  QPolygonF band;
  // The band runs from 80% of the height at the left edge up to 30% at the right, and fills
  // everything below that line.
  band << QPointF(0, 0.8 * d.height) << QPointF(d.width, 0.3 * d.height) << QPointF(d.width, d.height)
       << QPointF(0, d.height);
  p.setBrush(QColor(90, 153, 221, 32));
  p.drawPolygon(band);
  // The menu band is the top 7.5% of the height: 23 pixels on a 307-high canvas.
  p.fillRect(QRectF(0, 0, d.width, 0.075 * d.height), QColor(228, 239, 252));
  if (d.opacity > 0) {
    const QRectF window = qrect(d.window);
    // The shadow's alpha follows the opacity from a full value of 40, rounded, so opacity 0.5
    // gives 20.
    p.setBrush(QColor(30, 73, 116, static_cast<int>(40 * d.opacity + 0.5)));
    p.drawRoundedRect(window.translated(0, 3), 5, 5);
    p.setBrush(with_opacity(QColor(250, 252, 255), d.opacity));
    p.drawRoundedRect(window, 5, 5);
    p.setBrush(with_opacity(QColor(183, 196, 213), d.opacity));
    // Three dots of radius 2 sit 8, 15 and 22 in from the window's left edge and 8 down.
    for (double dx : {8.0, 15.0, 22.0}) p.drawEllipse(QPointF(window.x() + dx, window.y() + 8), 2, 2);
  }
  p.restore();
}

void paint_texts(QPainter& p, const TextLayer& t, const words::Words& terms) {
  p.save();
  // The menu-bar text uses a width of 1e4 so it is effectively unclipped, and it is drawn before
  // setOpacity, so it never fades with the window.
  draw_text(p, words::qlocal(words::context, terms.menu_bar), 9, 4, 1e4, 8, QColor(87, 107, 129));
  if (t.opacity > 0) {
    p.setOpacity(t.opacity);
    const Frame& w = t.window;
    // `switched` picks application index 1 instead of 0 for the window's title bar.
    draw_text(p, words::qlocal(words::context, terms.applications[t.switched ? 1 : 0]), w.x + 35, w.y + 3, w.width - 45,
              9, QColor(101, 115, 133));
    // The title and body are drawn only in a window wider than 125 and taller than 90.
    if (w.width > 125 && w.height > 90) {
      const double width = w.width - 28;
      const double top = w.y + 34;
      draw_text(p,
                t.switched ? words::qlocal("tovra::settings::illustration", "Reading list")
                           : words::qlocal("tovra::settings::illustration", "Project notes"),
                w.x + 14, top, width, 12, QColor(52, 68, 87));
      // The body starts 6 below the title's 12-point line height.
      const double heading = QFontMetricsF(paint::text_font(12, 400)).height();
      draw_text(p,
                t.switched ? words::qlocal("tovra::settings::illustration", "Saved for later")
                           : words::qlocal("tovra::settings::illustration", "Ideas for this week"),
                w.x + 14, top + heading + 6, width, 9, QColor(116, 133, 150));
    }
  }
  p.restore();
}

// The panel's shadow: its shape moved 4 points down in the shadow colour, blurred over
// 12 points with no spread, drawn as a picture at the device's resolution.
void paint_shadow(QPainter& p, const QPainterPath& shape) {
  constexpr double drop = 4, blur = 12;
  // Without a paint device, a ratio of 1 is used.
  const double ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
  // The area is the shape moved down by the drop and grown by twice the blur on every side, so the
  // blur's falloff isn't cut off. A 100 × 200 shape gives 148 × 248.
  const QRectF area = shape.boundingRect().translated(0, drop).adjusted(-2 * blur, -2 * blur, 2 * blur, 2 * blur);
  const QSize pixels = (area.size() * ratio).toSize();
  // An area that scales to no pixels skips the shadow entirely.
  if (pixels.isEmpty()) return;
  QImage sharp(pixels, QImage::Format_ARGB32_Premultiplied);
  sharp.fill(Qt::transparent);
  {
    QPainter fill(&sharp);
    fill.setRenderHint(QPainter::Antialiasing);
    fill.scale(ratio, ratio);
    // After this transform, the shape's top lands 24 pixels into the image, which in canvas terms
    // is 4 below the shape itself.
    fill.translate(-area.topLeft() + QPointF(0, drop));
    fill.fillPath(shape, QColor(24, 53, 86, 55));
  }
  // The blur runs through a throwaway QGraphicsScene. The item owns the effect and the scene owns
  // the item, so all are freed when this call returns.
  QGraphicsScene scene;
  auto* item = scene.addPixmap(QPixmap::fromImage(sharp));
  auto* effect = new QGraphicsBlurEffect;
  // The radius is scaled by the ratio because the image is measured in device pixels.
  effect->setBlurRadius(blur * ratio);
  effect->setBlurHints(QGraphicsBlurEffect::QualityHint);
  item->setGraphicsEffect(effect);
  QImage soft(pixels, QImage::Format_ARGB32_Premultiplied);
  soft.fill(Qt::transparent);
  {
    QPainter render(&soft);
    scene.render(&render, QRectF(), QRectF(QPointF(0, 0), QSizeF(pixels)));
  }
  // Drawing the device-pixel image into the logical-sized area scales it back down to match.
  p.drawImage(area, soft);
}

void paint_panel(QPainter& p, const PanelPaint& panel, const words::Words& terms) {
  const PanelLayer& l = panel.layer;
  const QRectF frame = qrect(l.frame);
  // A zero or negative size returns before save, so nothing is drawn and no state is pushed.
  if (frame.width() <= 0 || frame.height() <= 0) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // Rounded on the two corners that face the desktop, square at the screen edge.
  const bool at_left = l.frame.x <= 0;
  QPainterPath shape;
  // The radius is at most 7 and at most half the width, so the two curves of a narrow panel never
  // cross.
  const double r = std::min(7.0, frame.width() / 2);
  if (at_left) {
    shape.moveTo(frame.topLeft());
    shape.lineTo(frame.right() - r, frame.top());
    shape.quadTo(frame.topRight(), QPointF(frame.right(), frame.top() + r));
    shape.lineTo(frame.right(), frame.bottom() - r);
    shape.quadTo(frame.bottomRight(), QPointF(frame.right() - r, frame.bottom()));
    shape.lineTo(frame.bottomLeft());
  } else {
    shape.moveTo(frame.topRight());
    shape.lineTo(frame.left() + r, frame.top());
    shape.quadTo(frame.topLeft(), QPointF(frame.left(), frame.top() + r));
    shape.lineTo(frame.left(), frame.bottom() - r);
    shape.quadTo(frame.bottomLeft(), QPointF(frame.left() + r, frame.bottom()));
    shape.lineTo(frame.bottomRight());
  }
  shape.closeSubpath();
  paint_shadow(p, shape);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(249, 251, 254));
  p.drawPath(shape);
  p.setPen(QPen(QColor(112, 140, 169, 90), 0.7));
  p.setBrush(Qt::NoBrush);
  // Filled first, then outlined with a thin translucent stroke over the same path.
  p.drawPath(shape);
  // Rows that reach past the panel's shape are cut off at its edge.
  p.setClipPath(shape, Qt::IntersectClip);
  for (std::size_t i = 0; i < l.rows.size(); ++i) {
    const PanelRow& row = l.rows[i];
    p.setPen(Qt::NoPen);
    p.setBrush(panel.accent);
    // Each row's accent tile is 12 × 12, placed at content_x plus the row's own tile offset.
    p.drawRoundedRect(QRectF(l.content_x + row.tile_x, row.top, 12, 12), 3, 3);
    // A title is drawn only while it has width, and it is clipped to that width and 16 pixels of
    // height.
    if (row.title_width > 0) {
      p.save();
      p.setClipRect(QRectF(l.content_x + row.title_x, row.top, row.title_width, 16), Qt::IntersectClip);
      // Row i is named after application i.
      draw_text(p, words::qlocal(words::context, terms.applications[i]), l.content_x + row.title_x, row.top,
                row.title_width, 9, QColor(77, 95, 117));
      p.restore();
    }
  }
  p.restore();
}

void paint_interaction(QPainter& p, const InteractionLayer& layer) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The ring is centred on the canvas, whatever the pointer's position.
  if (layer.ring) paint_ring_layer(p, *layer.ring, QPointF(layer.width / 2, layer.height / 2));
  if (layer.pointer) {
    const QPointF tip(layer.pointer->x, layer.pointer->y);
    QPolygonF arrow;
    // The seven points are offsets from the tip at the origin, so the arrow extends 15 right and
    // 20 down from the pointer position.
    for (const auto& [x, y] : {std::pair{0, 0}, {0, 17}, {5, 12}, {9, 20}, {12, 18}, {8, 10}, {15, 10}}) {
      arrow << tip + QPointF(x, y);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(37, 56, 80));
    p.drawPolygon(arrow);
  }
  p.restore();
}

void paint_keycaps(QPainter& p, const KeycapLayer& layer, const words::Words& terms) {
  if (layer.keys.empty()) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  std::vector<QString> faces;
  for (Key key : layer.keys)
    faces.push_back(words::qlocal(words::context, terms.keycaps[static_cast<std::size_t>(key)]));
  // One symbol at 17 points; a key's name, several letters, at 13.
  const bool names = std::any_of(faces.begin(), faces.end(), [](const QString& f) { return f.size() > 1; });
  const QFont font = paint::text_font(names ? 13 : 17, 400);
  const QFontMetricsF metrics(font);
  std::vector<QSizeF> sizes;
  double total = 0;
  for (const QString& face : faces) {
    // Each cap is its text's width plus 16 and the line height plus 8.
    const QSizeF size(metrics.horizontalAdvance(face) + 16, metrics.height() + 8);
    sizes.push_back(size);
    total += size.width();
  }
  // Caps sit 5 apart, adding 5 × (n − 1). The empty case has already returned, so the unsigned n −
  // 1 cannot wrap.
  total += 5.0 * static_cast<double>(layer.keys.size() - 1);
  // The row of caps is centred: a 460-wide canvas with caps totalling 100 starts at x 180.
  double x = (layer.width - total) / 2;
  p.setFont(font);
  for (std::size_t i = 0; i < layer.keys.size(); ++i) {
    // Every cap's bottom sits 12 above the canvas bottom.
    const QRectF cap(x, layer.height - 12 - sizes[i].height(), sizes[i].width(), sizes[i].height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(36, 42, 52, 235));
    p.drawRoundedRect(cap, 5, 5);
    p.setPen(QColor(255, 255, 255));
    p.drawText(cap, Qt::AlignCenter, faces[i]);
    x += sizes[i].width() + 5;
  }
  p.restore();
}

Scene scene_at(const Configuration& config, double t, double w, double h, const QColor& accent) {
  const Phase phase = demo_phase(config, t);
  Scene scene;
  const Frame window = window_rect(config, phase.placement, w, h);
  // The desktop and text layers share the window's frame and opacity, so the window and its text
  // move and fade together.
  scene.desktop = DesktopLayer{w, h, window, phase.opacity};
  scene.texts = TextLayer{window, phase.opacity, phase.switched};
  const DemoKind kind = config.demo.kind();
  // Only the Panel and Preview demos draw the miniature panel.
  if (kind == DemoKind::Panel || kind == DemoKind::Preview) {
    scene.panel = PanelPaint{panel_layer(config, w, h, phase.travel), accent};
  }
  scene.interaction.width = w;
  scene.interaction.height = h;
  scene.interaction.pointer = pointer_at(config, phase, t, w, h);
  // The ring shows only for an enabled ring demo while its shortcut is held.
  if (kind == DemoKind::Ring && config.enabled && phase.held) {
    RingPaint ring;
    ring.zones = config.ring_zones;
    const auto direction = *config.demo.direction();
    // The demo's own direction shows the configured zone in place of the saved one for that slot.
    ring.zones[tovra_core::zone::direction::index(direction)] = config.zone;
    // The direction is highlighted only once travel passes 0.15.
    if (phase.travel > 0.15) ring.highlighted = direction;
    ring.accent = accent;
    scene.interaction.ring = ring;
  }
  scene.keycaps.width = w;
  scene.keycaps.height = h;
  // The keycaps appear only while the shortcut is held and the feature is enabled.
  if (phase.held && config.enabled) scene.keycaps.keys = config.shortcut.keys();
  return scene;
}

}  // namespace tovra::settings::illustration
