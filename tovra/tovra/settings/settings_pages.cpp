/*
 * Builds the settings navigation view: a fixed-width pane with one NavItem per page-table entry,
 * beside a scroll area that holds the selected page. Every change goes through rebuild(): a model
 * notification, a selection, a brightness switch or a demo choice. rebuild() recomputes the Look,
 * restyles the pane and menus, sets the illustration aside, builds a fresh page widget and swaps
 * it into the scroll area, keeping the scroll position. Control handlers route entity writes
 * through act(), which posts them to the app and drops them once this view has been destroyed,
 * using the shared alive_ flag.
 */
#include "tovra/settings/settings_pages.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "tovra/icon_font.h"
#include "tovra/settings/page_table.h"
#include "tovra/settings/pages.h"
#include "tovra/settings/illustration/zone_icon.h"
#include "tovra/words/model_texts.h"
#include "tovra/words/translation.h"
#include "tovra/words/words.h"

namespace tovra::settings {

using tovra_core::appearance::Appearance;
using tovra_core::platform::Platform;
using tovra_core::settings::ResizeCorner;
using tovra_core::settings::Settings;
using tovra_core::zone::Direction;
using tovra_core::zone::Zone;

namespace {

constexpr int nav_item_height = 36;
constexpr int nav_glyph_size = 16;
constexpr int pane_padding = 6;

// Passes the length explicitly, so the view need not be NUL-terminated.
QString qstring(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

// The menus belong to the state rather than to a parent widget, so they live exactly as long as
// SettingsPages and are refilled each time one is opened.
SettingsPagesState::SettingsPagesState() {
  for (auto& menu : direction_menus) menu = std::make_unique<QMenu>();
  corner_menu = std::make_unique<QMenu>();
}

SettingsPagesState::~SettingsPagesState() = default;

NavItem::NavItem(const Look& look, const QString& glyph, const QString& name, QWidget* parent)
    : QAbstractButton(parent), look_(look), glyph_(glyph) {
  setText(name);
  setCheckable(true);
  // Auto-exclusive among the sibling items in the pane, so checking one item unchecks the
  // previously selected one.
  setAutoExclusive(true);
  setCursor(Qt::PointingHandCursor);
  setFixedHeight(nav_item_height);
}

void NavItem::set_look(const Look& look) {
  look_ = look;
  update();
}

QSize NavItem::sizeHint() const { return QSize(pane_width - 2 * pane_padding, nav_item_height); }

void NavItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Inset by 2 px at the top and bottom, so the fills of adjacent items never touch.
  const QRectF r = QRectF(rect()).adjusted(0, 2, 0, -2);
  QColor fill = Qt::transparent;
  // The selected item and an item being held down share the pressed colour; the hover colour
  // applies only when neither is true.
  if (isChecked() || isDown()) {
    fill = qcolor(look_.design.palette.pressed);
  } else if (underMouse()) {
    fill = qcolor(look_.design.palette.hover);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(r, 4, 4);
  if (isChecked()) {
    // The selection mark at the item's leading edge, in the controls' accent.
    p.setBrush(look_.accent_fill());
    // A 3×16 bar centred vertically on the item: its top sits 8 above the centre.
    p.drawRoundedRect(QRectF(r.left(), r.center().y() - 8, 3, 16), 1.5, 1.5);
  }
  p.setPen(look_.label());
  p.setFont(icon_font(nav_glyph_size));
  p.drawText(QRectF(12, 0, nav_glyph_size, height()), Qt::AlignCenter, glyph_);
  p.setFont(text_font(14, 400));
  // The glyph box starts 12 px in; the label starts after the 16 px glyph and another 12 px gap,
  // at x = 40, hence the width() - 40.
  p.drawText(QRectF(12 + nav_glyph_size + 12, 0, width() - 40, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

SettingsPages::SettingsPages(Model model, theme::Brightness brightness, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), brightness_(brightness),
      look_(Look::of(brightness, theme::Design::of(*model_.app, brightness, model_.appearance))) {
  setObjectName(QStringLiteral("tovra_settings_pages"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  build_pane();
  row->addWidget(pane_);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("tovra_settings_content"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(true);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  row->addWidget(scroll_, 1);

  // Any notification from an observed entity rebuilds the whole page. Updates may be absent from
  // the model and is observed only when present.
  auto rebuild_now = [this] { rebuild(); };
  subscriptions_.push_back(model_.app->observe(model_.settings, rebuild_now));
  subscriptions_.push_back(model_.app->observe(model_.permissions, rebuild_now));
  subscriptions_.push_back(model_.app->observe(model_.appearance, rebuild_now));
  if (model_.updates) subscriptions_.push_back(model_.app->observe(model_.updates, rebuild_now));
  // First build, on "general", the page SettingsPagesState starts with.
  rebuild();
}

SettingsPages::~SettingsPages() {
  *alive_ = false;
  subscriptions_.clear();
}

void SettingsPages::build_pane() {
  pane_ = new QWidget(this);
  pane_->setObjectName(QStringLiteral("tovra_settings_pane"));
  pane_->setFixedWidth(pane_width);
  pane_->setAutoFillBackground(true);
  auto* column = new QVBoxLayout(pane_);
  column->setContentsMargins(pane_padding, 12, pane_padding, 12);
  column->setSpacing(0);
  for (const PageInfo& page : pages) {
    auto* item = new NavItem(look_, glyph(page.glyph_name, page.glyph_fallback),
                             words::qlocal("tovra::settings", page.item.data()), pane_);
    item->setObjectName(QStringLiteral("nav:") + qstring(page.id));
    // Copies the id into a std::string, so the click lambda owns its own copy.
    const std::string id(page.id);
    // Uses clicked rather than toggled, so clicking the already selected item still calls select,
    // which rebuilds but keeps the scroll position.
    connect(item, &QAbstractButton::clicked, this, [this, id] { select(id); });
    column->addWidget(item);
    items_.emplace_back(id, item);
  }
  column->addStretch(1);
}

void SettingsPages::set_brightness(theme::Brightness brightness) {
  brightness_ = brightness;
  rebuild();
}

// A linear search over the pane's items; returns null for an id that is not in the page table.
NavItem* SettingsPages::nav_item(const std::string& page) const {
  for (const auto& [id, item] : items_) {
    if (id == page) return item;
  }
  return nullptr;
}

QWidget* SettingsPages::content() const { return scroll_->widget(); }

void SettingsPages::act(std::function<void()> change) const {
  model_.app->post([alive = std::weak_ptr<bool>(alive_), change = std::move(change)] {
    // The weak pointer does not keep the flag alive. Once the view is gone, either lock fails or
    // the flag reads false, and the change is dropped.
    if (auto live = alive.lock(); live && *live) change();
  });
}

void SettingsPages::select(const std::string& page) {
  const bool same = page == state_.page;
  state_.page = page;
  state_.demo = demo_of_page(page);
  rebuild();
  // rebuild restores the old scroll value, so a switch to a different page resets it to the top
  // afterwards. Reselecting the same page only resets its demo.
  if (!same) scroll_->verticalScrollBar()->setValue(0);
}

void SettingsPages::choose_demo(illustration::Demo demo) {
  state_.demo = demo;
  // Incrementing replays makes the preview start over even when the same demo is chosen again.
  ++state_.replays;
  rebuild();
}

void SettingsPages::choose_scenario(illustration::Scenario scenario) {
  state_.scenario = scenario;
  ++state_.replays;
  rebuild();
}

void SettingsPages::open_direction(Direction direction) {
  // The array holds one menu per direction, indexed by the direction's index.
  QMenu& menu = *state_.direction_menus[tovra_core::zone::direction::index(direction)];
  menu.clear();
  // clear() removes the actions but not the action group, which is a plain child object, so old
  // groups are deleted here to avoid piling up on each opening.
  for (auto* group : menu.findChildren<QActionGroup*>()) delete group;
  const auto current = model_.app->read(model_.settings, [&](const Settings& s) { return s.ring_zone(direction); });
  auto* group = new QActionGroup(&menu);
  group->setExclusive(true);
  std::vector<std::optional<Zone>> choices(tovra_core::zone::all_zones.begin(), tovra_core::zone::all_zones.end());
  // nullopt is the final entry; it is checked when the direction currently has no zone.
  choices.push_back(std::nullopt);
  const QColor accent = qcolor(look_.design.palette.accent);
  for (const auto& zone : choices) {
    auto* action = new QAction(QString::fromStdString(words::zone_label(zone)), &menu);
    action->setIcon(QIcon(illustration::zone_icon_pixmap(20, 16, accent, zone, devicePixelRatioF())));
    action->setCheckable(true);
    action->setChecked(zone == current);
    action->setActionGroup(group);
    // triggered fires inside the menu's own event handling, so the write is deferred through act.
    // Once the setting is written, the ring demo for this direction plays from the start.
    connect(action, &QAction::triggered, this, [this, direction, zone] {
      const Model model = model_;
      act([this, model, direction, zone] {
        model.app->update(model.settings, [&](Settings& s, Settings::Cx& cx) {
          s.set_ring_zone(cx, *model.platform, direction, zone);
        });
        choose_demo(illustration::Demo::ring(direction));
      });
    });
    menu.addAction(action);
  }
}

void SettingsPages::open_corner() {
  QMenu& menu = *state_.corner_menu;
  menu.clear();
  for (auto* group : menu.findChildren<QActionGroup*>()) delete group;
  const auto current = model_.app->read(model_.settings, [](const Settings& s) { return s.resize_corner; });
  auto* group = new QActionGroup(&menu);
  group->setExclusive(true);
  // Two fixed choices. Their labels are only marked for translation here and are translated each
  // time the menu is filled.
  for (const auto& [label, corner] :
       {std::pair{QT_TRANSLATE_NOOP("tovra::settings", "Bottom-right"), ResizeCorner::BottomRight},
        std::pair{QT_TRANSLATE_NOOP("tovra::settings", "Nearest pointer"), ResizeCorner::Nearest}}) {
    auto* action = new QAction(words::qlocal("tovra::settings", label), &menu);
    action->setCheckable(true);
    action->setChecked(corner == current);
    action->setActionGroup(group);
    connect(action, &QAction::triggered, this, [this, corner = corner] {
      const Model model = model_;
      act([this, model, corner] {
        model.app->update(model.settings, [&](Settings& s, Settings::Cx& cx) {
          s.set_resize_corner(cx, *model.platform, corner);
        });
        choose_demo(illustration::Demo::resize());
      });
    });
    menu.addAction(action);
  }
}

void SettingsPages::rebuild() {
  // Recomputed on every rebuild, so both a new brightness and a new accent from the Appearance
  // entity take effect.
  look_ = Look::of(brightness_, theme::Design::of(*model_.app, brightness_, model_.appearance));
  const PageInfo& info = page_info(state_.page);
  apply_look(info);
  // Runs before build_page, which reuses preview_ when it is still set.
  set_illustration_aside(info);
  // Read before the old page is replaced and restored after, so a rebuild caused by a setting
  // change does not jump to the top.
  const int scrolled = scroll_->verticalScrollBar()->value();
  QWidget* page = build_page(info);
  if (QWidget* old = scroll_->takeWidget()) {
    // deleteLater defers the deletion to the event loop. A rebuild reached from a signal of a
    // control on the old page therefore does not destroy that control while its handler is still
    // running.
    old->hide();
    old->deleteLater();
  }
  scroll_->setWidget(page);
  scroll_->verticalScrollBar()->setValue(scrolled);
}

void SettingsPages::apply_look(const PageInfo& info) {
  setPalette(look_.qpalette());
  // The pane gets the same palette with its own window colour.
  pane_->setPalette([&] {
    QPalette p = look_.qpalette();
    p.setColor(QPalette::Window, look_.pane());
    return p;
  }());
  for (const auto& [id, item] : items_) {
    item->set_look(look_);
    // Checks the item of the shown page, which keeps the pane correct even when the selection did
    // not come from a click.
    item->setChecked(id == info.id);
  }
  for (auto& menu : state_.direction_menus) menu->setPalette(look_.qpalette());
  state_.corner_menu->setPalette(look_.qpalette());
}

void SettingsPages::set_illustration_aside(const PageInfo& info) {
  // The illustration outlives a change between two pages that show it: take it out
  // before the old page goes. A page without it ends it.
  if (!preview_) return;
  preview_->hide();
  preview_->setParent(this);
  if (!info.illustration) {
    // Deleted later, since it may still be inside the old page's event processing.
    preview_->deleteLater();
    preview_ = nullptr;
  }
}

QWidget* SettingsPages::build_page(const PageInfo& info) {
  const auto& palette = look_.design.palette;
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("page:") + qstring(info.id));
  page->setAutoFillBackground(true);
  page->setPalette(look_.qpalette());
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(content_padding, content_padding, content_padding, content_padding);
  column->setSpacing(content_padding);

  auto* title = styled_text(words::local("tovra::settings", info.item.data()), palette.label, 28, 600);
  title->setObjectName(QStringLiteral("page_title"));
  // The title at size 28, weight 600, above the muted subtitle, with 8 between them.
  column->addWidget(settings::column(
      {title, muted(words::local("tovra::settings", info.subtitle.data()), palette.secondary_label)}, 8));
  column->addWidget(page_content(info));
  column->addStretch(1);
  return page;
}

QWidget* SettingsPages::page_content(const PageInfo& info) {
  QWidget* body = page_body(*this, std::string(info.id));
  if (info.illustration) {
    const auto& palette = look_.design.palette;
    // Copies the whole Settings out of the entity, so the illustration's configuration is built
    // from one snapshot.
    const Settings settings = model_.app->read(model_.settings, [](const Settings& s) { return s; });
    const bool reduced = model_.app->read(model_.appearance, [](const Appearance& a) { return a.reduces_motion; });
    const auto config = illustration::Configuration::of(settings, state_.demo, state_.scenario, reduced);
    // A new illustration shows its first frame and waits for a change or a replay.
    if (!preview_) preview_ = new illustration::DesktopPreview(words::of(model_.platform->family()), config, state_.replays, this);
    preview_->set(config, qcolor(palette.accent), palette.secondary_label, state_.replays);
    auto* split = new AdaptiveBox(body, preview_, illustration_stack_below, content_padding, content_padding, true);
    split->setObjectName(QStringLiteral("illustration_split"));
    // Shown again after set_illustration_aside hid it.
    preview_->show();
    return split;
  }
  if (info.id == "about") {
    // As wide as the content allows, up to its own limit, at the left.
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    // A stretch of 1000 against the trailing stretch's 1 lets the body take nearly all spare width
    // while staying at the left.
    row->addWidget(body, 1000, Qt::AlignTop);
    row->addStretch(1);
    return holder;
  }
  return body;
}

}  // namespace tovra::settings
