/*
 * Lays a rounded, program-painted material behind a top-level window's content. `install` drops
 * any earlier surface, creates a `Surface` child and shows it, and asks for blur behind when the
 * window has an alpha channel. The `Surface` re-lays itself in `follow` on each resize of the
 * window and on each compositor change. `follow` sets the surface's geometry, keeps it lowest
 * among the children, and masks or unmasks the window. `paintEvent` picks the colour from the
 * widget's brightness and the alpha from the compositor's state, and the destructor ends the
 * compositing watch.
 */
#include "tovra/backdrop/backdrop.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "tovra/overlay/overlay.h"
#include "tovra/paint/paint.h"
#include "tovra/x11/compositor_watch.h"
#include "tovra/x11/window_hints.h"

namespace tovra::backdrop {

namespace {

// The material: a sidebar grey, translucent over a compositor and opaque without one.
constexpr QRgb light_material = qRgb(236, 236, 240);
constexpr QRgb dark_material = qRgb(40, 40, 44);
constexpr int opaque_alpha = 255;
constexpr int blurred_alpha = 214;   // 0.84
constexpr int unblurred_alpha = 245; // 0.96
constexpr QRgb light_edge = qRgba(0, 0, 0, 30);
constexpr QRgb dark_edge = qRgba(255, 255, 255, 36);

class Surface final : public QWidget {
 public:
  // `own_` is declared and set before the watch that uses it. `follow` runs once at the end
  // because a window that already has its size may never send a resize event.
  Surface(QWidget* window, Edge edge, double radius)
      : QWidget(window), own_(x11::own_windows_of(window)), edge_(edge), radius_(radius) {
    setObjectName(QStringLiteral("tovra_backdrop"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    window->installEventFilter(this);
    // The callback captures `this`; the destructor unwatches so that it cannot run on a deleted
    // surface.
    watch_ = x11::watch_compositing(own_, [this] {
      follow();
      update();
    });
    follow();
  }
  ~Surface() override { x11::unwatch_compositing(own_, watch_); }

  // Whether the window's alpha shows: it has an alpha channel and a compositor runs.
  bool see_through() const {
    return parentWidget()->testAttribute(Qt::WA_TranslucentBackground) && x11::compositing_now(own_).active;
  }

  void follow() {
    QWidget* window = parentWidget();
    // Example: edge Left, window 300×600, radius 12 gives (-12, 0, 312, 600). The left corners
    // fall outside the window, so only the right corners show rounded. `toAlignedRect` rounds
    // outward for a fractional radius.
    const QRectF rect = surface_rect(window->size(), edge_, radius_);
    setGeometry(rect.toAlignedRect());
    // This is re-applied on every call so that the surface stays beneath the content children.
    lower();
    if (!see_through()) {
      // The corners cannot be left transparent: shape the window itself.
      QPainterPath path;
      path.addRoundedRect(rect, radius_, radius_);
      // For Left or Right the path overshoots the window, so the mask's edge on that side stays
      // straight.
      window->setMask(QRegion(path.toFillPolygon().toPolygon()));
    } else if (!window->mask().isEmpty()) {
      window->clearMask();
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning false lets the resize still reach the window itself.
    if (watched == parentWidget() && event->type() == QEvent::Resize) follow();
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool dark = paint::brightness_of(this) == theme::Brightness::Dark;
    QColor fill = QColor::fromRgb(dark ? dark_material : light_material);
    // Without a compositor the server shows an alpha-channel window's colour values as
    // they are, which for translucent pixels is the colour times its alpha: paint opaque.
    fill.setAlpha(see_through() ? material_alpha(true, x11::compositing_now(own_).blur_offered) : opaque_alpha);
    QPainterPath path;
    // The half-pixel inset puts the 1-pixel stroke on pixel centres, inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    painter.fillPath(path, fill);
    painter.setPen(QPen(QColor::fromRgba(dark ? dark_edge : light_edge), 1));
    painter.drawPath(path);
  }

 private:
  x11::OwnWindows own_;
  Edge edge_;
  double radius_;
  std::uint64_t watch_ = 0;
};

}  // namespace

QRectF surface_rect(QSizeF window, Edge edge, double radius) {
  switch (edge) {
    case Edge::Left:
      return QRectF(-radius, 0, window.width() + radius, window.height());
    case Edge::Right:
      // Right mirrors Left: the surface starts at 0 and overshoots the right edge by `radius`.
      return QRectF(0, 0, window.width() + radius, window.height());
    case Edge::Rounded:
      break;
  }
  return QRectF(QPointF(0, 0), window);
}

int material_alpha(bool compositing, bool blur_offered) {
  if (!compositing) return opaque_alpha;
  return blur_offered ? blurred_alpha : unblurred_alpha;
}

bool install(QWidget* window, Edge edge, double radius) {
  if (!window || !window->isWindow() || window->property(overlay::closed_property).toBool()) return false;
  // The name matches the one the constructor sets, so a second install replaces the surface
  // instead of stacking another.
  if (auto* old = window->findChild<QWidget*>(QStringLiteral("tovra_backdrop"), Qt::FindDirectChildrenOnly)) {
    delete old;
  }
  auto* surface = new Surface(window, edge, radius);
  surface->show();
  if (window->testAttribute(Qt::WA_TranslucentBackground)) {
    x11::request_blur_behind(x11::own_windows_of(window), window->windowHandle());
  }
  return true;
}

bool install_backdrop(QWidget* window, tovra_core::platform::Side side, double radius) {
  // Any side other than Left maps to Edge::Right.
  return install(window, side == tovra_core::platform::Side::Left ? Edge::Left : Edge::Right, radius);
}

bool install_rounded_backdrop(QWidget* window, double radius) { return install(window, Edge::Rounded, radius); }

}  // namespace tovra::backdrop
