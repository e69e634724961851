#pragma once
// The settings window's navigation view: a 180-point pane of seven items and the
// selected page in a scrolling area. It keeps only view state (the page, the
// illustration's demo and scenario, the replay counter and the nine drop-down menus);
// every setting is read from the entities on each build, every control writes through
// them, and every notification of Settings, Permissions, Updates or Appearance builds
// the page again.
#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "tovra/model.h"
#include "tovra/settings/look.h"
#include "tovra/settings/page_table.h"
#include "tovra/settings/illustration/desktop_preview.h"

class QMenu;
class QScrollArea;

namespace tovra::settings {

inline constexpr int pane_width = 180;
inline constexpr int content_padding = 28;
inline constexpr int illustration_stack_below = 680;
inline constexpr int about_max_width = 520;

struct SettingsPagesState {
  std::string page = "general";
  illustration::Scenario scenario = illustration::Scenario::Visible;
  illustration::Demo demo = illustration::Demo::panel();
  std::uint64_t replays = 0;
  // Made with the state and deleted with it; in Direction order.
  std::array<std::unique_ptr<QMenu>, 8> direction_menus;
  std::unique_ptr<QMenu> corner_menu;

  SettingsPagesState();
  ~SettingsPagesState();
};

// One item of the navigation pane: the glyph and the name, checked when selected.
class NavItem final : public QAbstractButton {
 public:
  NavItem(const Look& look, const QString& glyph, const QString& name, QWidget* parent);
  void set_look(const Look& look);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look look_;
  QString glyph_;
};

class SettingsPages final : public QWidget {
 public:
  // Starts on the General page in the given appearance.
  SettingsPages(Model model, theme::Brightness brightness, QWidget* parent = nullptr);
  ~SettingsPages() override;

  // Follows another appearance: builds everything again in it.
  void set_brightness(theme::Brightness brightness);
  // Builds the selected page from the entities, with the look of the appearance and the
  // Appearance entity's accent.
  void rebuild();

  // The navigation view's selection: the page and its demo; the replay counter stays.
  void select(const std::string& page);
  // Plays a demo from the start.
  void choose_demo(illustration::Demo demo);
  // The preview situation of the Previews page; plays it from the start.
  void choose_scenario(illustration::Scenario scenario);
  // Fills a direction's menu with the ten zones and "Do nothing", the current one
  // checked.
  void open_direction(tovra_core::zone::Direction direction);
  // Fills the resize corner's menu with its two choices, the current one checked.
  void open_corner();

  const SettingsPagesState& state() const { return state_; }
  const Model& model() const { return model_; }
  const Look& look() const { return look_; }
  // The page currently shown (its scrolling content) and the illustration (null on a
  // page without one).
  QWidget* content() const;
  illustration::DesktopPreview* illustration() const { return preview_; }
  NavItem* nav_item(const std::string& page) const;
  QScrollArea* scroll_area() const { return scroll_; }

  // Runs an entity change at the runtime's next checkpoint, outside the control's own
  // event handler: its notification rebuilds the page the control lives in.
  void act(std::function<void()> change) const;

 private:
  void build_pane();
  // The steps of a rebuild: the look onto the window, the pane and its menus; the
  // illustration taken out of the old page (ended when the new page has none); the new
  // page (title, subtitle and content) and its content below the title.
  void apply_look(const PageInfo& info);
  void set_illustration_aside(const PageInfo& info);
  QWidget* build_page(const PageInfo& info);
  QWidget* page_content(const PageInfo& info);

  Model model_;
  theme::Brightness brightness_;
  Look look_;
  SettingsPagesState state_;
  QWidget* pane_ = nullptr;
  std::vector<std::pair<std::string, NavItem*>> items_;
  QScrollArea* scroll_ = nullptr;
  illustration::DesktopPreview* preview_ = nullptr;
  std::vector<tovra_core::runtime::Subscription> subscriptions_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tovra::settings
