#include "tovra/panel/edge_panel.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

#include "tovra/menus/menus.h"
#include "tovra/motion/glide.h"
#include "tovra/overlay/overlay.h"
#include "tovra/paint/paint.h"
#include "tovra/permission/permission_view.h"
#include "tovra/rows/rows.h"
#include "tovra/sections/sections.h"
#include "tovra/theme/motion.h"
#include "tovra/words/words.h"
#include "tovra/x11/window_hints.h"

namespace tovra::panel {

using tovra_core::appearance::Appearance;
using tovra_core::desktop::Desktop;
using tovra_core::permissions::Permissions;
using tovra_core::platform::Screen;
using tovra_core::runtime::App;
using tovra_core::settings::Settings;

namespace {

// Runs an action of the user at the runtime's next checkpoint, out of the widget's
// event handler: the action's notifications may rebuild or close the very panel whose
// tile was clicked, which must not happen under that tile's feet.
std::function<void()> acting(App& app, std::function<void()> action) {
  if (!action) return {};
  return [&app, action = std::move(action)] { app.post(action); };
}

std::string space_key(const tovra_core::platform::Space& space) { return "space:" + std::to_string(space.id); }

}  // namespace

SlideTimes slide_times(const Model& model) {
  const auto table = motion::motion_of(model);
  return SlideTimes{table.slide_out, table.slide_in};
}

std::vector<TileItem> panel_items(const Model& model, std::uint32_t display_id, const theme::Design& design,
                                  Side icon_side) {
  App& app = *model.app;
  std::vector<TileItem> items;
  app.read(model.desktop, [&](const Desktop& desktop) {
    const auto screen = desktop.screen(display_id);
    if (!screen) return;
    rows::Rows rows{design, model, screen->scale, icon_side};

    items.push_back(TileItem{"header",
                             [design, icon_side](rows::VisualState s) { return sections::header(design, s, icon_side); },
                             acting(app, [model] { menus::tovra_menu(model); }), {}, {}});

    auto row_item = [&](std::string key, rows::PanelRow row) {
      const rows::Look look = row.look();
      return TileItem{std::move(key),
                      [look, design, icon_side](rows::VisualState s) {
                        return rows::template_tile(look, design, s, icon_side);
                      },
                      acting(app, std::move(row.press)), acting(app, std::move(row.secondary)),
                      row.hover ? std::function<void(bool)>([&app, hover = std::move(row.hover)](bool inside) {
                        app.post([hover, inside] { hover(inside); });
                      })
                                : std::function<void(bool)>()};
    };

    for (const auto* entry : desktop.windowless()) {
      items.push_back(row_item("app:" + std::to_string(entry->application.pid), rows.application(*entry)));
    }
    for (const auto& space : desktop.spaces_of(screen->uuid)) {
      const bool showing = desktop.is_showing(space);
      const auto look = sections::marker(sections::marker_label(space), showing, design);
      items.push_back(TileItem{
          space_key(space),
          [look, design, icon_side](rows::VisualState s) { return sections::marker_tile(look, design, s, icon_side); },
          acting(app,
                 [model, space] {
                   model.app->update(model.desktop,
                                     [&](Desktop& d, tovra_core::desktop::DesktopContext& cx) { d.switch_to(space, cx); });
                 }),
          {}, {}});
      for (const auto& placed : desktop.windows_on(space.id)) {
        items.push_back(row_item(space_key(space) + ":window:" + std::to_string(placed.window->id),
                                 rows.window(*placed.entry, *placed.window, showing)));
      }
    }
  });
  return items;
}

EdgePanel::EdgePanel(Model model, std::uint32_t display_id, QWidget* host)
    : QWidget(host), model_(std::move(model)), display_id_(display_id), host_(host) {
  setObjectName(QStringLiteral("tovra_edge_panel"));
  setAttribute(Qt::WA_TranslucentBackground);
  App& app = *model_.app;

  const Layout layout = app.read(model_.settings, [](const Settings& s) { return Layout{s.panel_side, s.panel_reveal}; });
  const bool tucked = app.read(model_.desktop, [&](const Desktop& d) {
    const auto screen = d.screen(display_id_);
    return screen && d.is_full_screen(screen->uuid);
  });

  PanelServices services;
  services.screen = [this]() -> std::optional<Screen> {
    return model_.app->read(model_.desktop, [&](const Desktop& d) { return d.screen(display_id_); });
  };
  services.pointer = [this]() -> std::optional<Point> {
    if (auto global = model_.platform->pointer_location()) return global;
    // Where the display server tells no client the pointer (sway), the panel's own
    // surface does while the pointer is over it: its enter and leave events drive it.
    if (host_ && host_->underMouse()) return Point{double(QCursor::pos().x()), double(QCursor::pos().y())};
    return std::nullopt;
  };
  services.accessibility_granted = [this] {
    return model_.app->read(model_.permissions, [](const Permissions& p) { return p.accessibility_granted; });
  };
  services.motion = [this] { return slide_times(model_); };
  services.dismiss_preview = [this] {
    if (model_.dismiss_preview) model_.dismiss_preview();
  };
  services.rebuild = [this] { schedule_rebuild(); };
  services.menu_showing = [] { return menus::showing(); };
  state_ = std::make_unique<EdgePanelState>(app, display_id_, layout, tucked, std::move(services));
  state_->attach(this);

  geometry_ = PanelGeometry{static_cast<double>(host_->width()), icon_side(layout)};

  viewport_ = new QScrollArea(this);
  viewport_->setObjectName(QStringLiteral("tovra_panel_viewport"));
  viewport_->setFrameShape(QFrame::NoFrame);
  viewport_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport_->setWidgetResizable(false);
  viewport_->setAttribute(Qt::WA_TranslucentBackground);
  viewport_->viewport()->setAutoFillBackground(false);
  viewport_->setStyleSheet(QStringLiteral("background: transparent;"));

  host_->installEventFilter(this);
  setGeometry(host_->rect());
  place_viewport();

  subscriptions_.push_back(app.observe(model_.desktop, [this] { schedule_rebuild(); }));
  subscriptions_.push_back(app.observe(model_.settings, [this] { schedule_rebuild(); }));
  subscriptions_.push_back(app.observe(model_.permissions, [this] { schedule_rebuild(); }));
  subscriptions_.push_back(app.observe(model_.appearance, [this] { schedule_rebuild(); }));

  rebuild();
  state_->dependencies_changed();
}

EdgePanel::~EdgePanel() {
  *alive_ = false;
  // A panel that goes while open (its monitor was removed, the side changed) takes the
  // preview of its rows with it: its rows never report the pointer leaving them.
  // Posted with a weak handle: at exit the work may never run, and must not keep the
  // entity past the App.
  if (state_ && state_->open() && model_.previews) {
    model_.app->post([app = model_.app, weak = model_.previews.downgrade()] {
      const auto previews = weak.upgrade();
      if (!previews) return;
      app->update(*previews, [](tovra_core::previews::Previews& p, tovra_core::previews::Previews::Cx& cx) {
        p.rest_on(std::nullopt, cx);
        p.dismiss(cx);
      });
    });
  }
  subscriptions_.clear();
  motion::stop_glide(host_);
  state_.reset();
}

void EdgePanel::schedule_rebuild() {
  // Many notifications in one turn make one rebuild.
  if (rebuild_pending_) return;
  rebuild_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    rebuild_pending_ = false;
    rebuild();
  });
}

void EdgePanel::rebuild() {
  App& app = *model_.app;
  const Layout layout = app.read(model_.settings, [](const Settings& s) { return Layout{s.panel_side, s.panel_reveal}; });
  const bool tucked = app.read(model_.desktop, [&](const Desktop& d) {
    const auto screen = d.screen(display_id_);
    return screen && d.is_full_screen(screen->uuid);
  });
  state_->configure(layout, tucked);
  geometry_.icon_side = icon_side(layout);
  place_viewport();

  const auto design = theme::Design::of(app, paint::brightness_of(this), model_.appearance);
  const bool granted = app.read(model_.permissions, [](const Permissions& p) { return p.accessibility_granted; });
  if (!granted) {
    show_permission_view(design);
  } else {
    set_content(panel_items(model_, display_id_, design, geometry_.icon_side));
  }
  report_content_height();
}

std::vector<TileWidget*> EdgePanel::tiles() const { return permission_view_ ? std::vector<TileWidget*>{} : tiles_; }

void EdgePanel::set_content(std::vector<TileItem> items) {
  if (permission_view_) {
    delete permission_view_;
    permission_view_ = nullptr;
    content_ = nullptr;
  }
  if (!content_) {
    content_ = new QWidget;
    content_->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    viewport_->setWidget(content_);
    tiles_.clear();
  }
  auto* column = static_cast<QVBoxLayout*>(content_->layout());
  // Reuse the widget of every key still present, so hover states and animations carry
  // over; make the missing ones; drop the rest.
  std::map<std::string, TileWidget*> existing;
  for (auto* tile : tiles_) existing.emplace(tile->key(), tile);
  std::vector<TileWidget*> next;
  next.reserve(items.size());
  for (auto& item : items) {
    TileWidget* tile = nullptr;
    auto found = existing.find(item.key);
    if (found != existing.end()) {
      tile = found->second;
      existing.erase(found);
    } else {
      tile = new TileWidget(&geometry_, content_);
    }
    tile->set_item(std::move(item));
    next.push_back(tile);
  }
  for (auto& [key, tile] : existing) delete tile;
  while (column->count() > 0) delete column->takeAt(0);
  for (auto* tile : next) {
    column->addWidget(tile);
    tile->show();
  }
  tiles_ = std::move(next);
  content_->setFixedSize(static_cast<int>(rows::tile_width), static_cast<int>(rows::tile_height) * static_cast<int>(tiles_.size()));
}

void EdgePanel::show_permission_view(const theme::Design& design) {
  if (permission_view_) {
    delete permission_view_;
    permission_view_ = nullptr;
  }
  tiles_.clear();
  auto* view = new permission::PermissionView(*model_.app, design, words::of(model_.platform->family()),
                                              model_.permissions, nullptr);
  view->setFixedWidth(static_cast<int>(open_width));
  view->setFixedHeight(view->height_for(static_cast<int>(open_width)));
  permission_view_ = view;
  content_ = view;
  viewport_->setWidget(view);
}

void EdgePanel::report_content_height() {
  if (!content_) return;
  state_->content_height_reported(content_->height());
}

void EdgePanel::place_viewport() {
  const int width = static_cast<int>(open_width);
  const int x = content_aligned_left(state_->layout()) ? 0 : this->width() - width;
  viewport_->setGeometry(x, 0, width, height());
}

bool EdgePanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_) {
    switch (event->type()) {
      case QEvent::Resize:
        setGeometry(host_->rect());
        geometry_.visible_width = host_->width();
        place_viewport();
        for (auto* tile : tiles_) tile->update();
        break;
      // The reveal runs at the runtime's next checkpoint, like every other callback.
      case QEvent::Enter:
        // Windows raised since the panel opened (other "always on top" ones) go below it
        // again while the user works with it.
        x11::raise(model_.own_windows, host_->windowHandle());
        model_.app->post([state = state_.get(), alive = alive_] {
          if (*alive) state->pointer_entered();
        });
        break;
      case QEvent::Leave:
        model_.app->post([state = state_.get(), alive = alive_] {
          if (*alive) state->pointer_left();
        });
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void EdgePanel::set_frame(const Frame& rect, std::optional<Duration> animation) {
  const QRect target(qRound(rect.x), qRound(rect.y), qRound(rect.width), qRound(rect.height));
  // The window keeps its own stacking (see WindowAttributes::above_full_screen): every
  // change of shape puts it back on top of what was raised since.
  x11::raise(model_.own_windows, host_->windowHandle());
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    motion::glide(host_, target, animation.value_or(Duration::zero()), motion::motion_of(model_).glide);
    return;
  }
  // A Wayland compositor may configure the window with an old size of its own (sway
  // does when a click gives the panel the focus); a fixed size between changes keeps
  // the panel at the size it chose, so the row under the pointer stays there.
  host_->setMinimumSize(0, 0);
  host_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  auto* glide = motion::glide(host_, target, animation.value_or(Duration::zero()), motion::motion_of(model_).glide);
  if (!glide) {
    host_->setFixedSize(target.size());
    return;
  }
  QObject::connect(glide, &QAbstractAnimation::finished, host_, [host = host_, size = target.size()] {
    host->setFixedSize(size);
  });
}

void EdgePanel::set_alpha(double alpha) { overlay::set_alpha(host_, alpha); }

}  // namespace tovra::panel
