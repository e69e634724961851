#pragma once
// The edge panel of one screen, filling its panel window: the reveal rules of
// EdgePanelState wired to the window, and the content (header, applications without
// windows, one section per desktop) or the permission prompt. Rebuilt whenever the
// desktop model, the settings, the permissions or the appearance notify.
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>
#include <memory>
#include <vector>

#include "tovra/model.h"
#include "tovra/panel/edge_panel_state.h"
#include "tovra/panel/tile_widget.h"
#include "tovra/theme/design.h"

class QScrollArea;

namespace tovra::panel {

// The items of the panel's content, in order: the header, one row per application
// without windows, then per desktop of the screen its marker and its window rows. Empty
// when the screen is unknown. `menu` opens the application menu.
std::vector<TileItem> panel_items(const Model& model, std::uint32_t display_id, const theme::Design& design,
                                  Side icon_side);

// The motion of the reveal for the Appearance entity's reduce-motion flag.
SlideTimes slide_times(const Model& model);

class EdgePanel final : public QWidget, private PanelWindow {
 public:
  // Fills `host` (the panel window) and starts following the entities. Going while
  // open, it reports that the pointer rests on no row and dismisses the preview.
  EdgePanel(Model model, std::uint32_t display_id, QWidget* host);
  ~EdgePanel() override;

  // Reads the configuration (side and reveal from the settings, tucked from the desktop
  // model) and rebuilds the content. Called on every notification; also callable
  // directly.
  void rebuild();

  const EdgePanelState& state() const { return *state_; }
  EdgePanelState& state() { return *state_; }
  const PanelGeometry& geometry() const { return geometry_; }
  // The tiles currently shown, in order (empty while the permission prompt shows).
  std::vector<TileWidget*> tiles() const;
  bool showing_permission_view() const { return permission_view_ != nullptr; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void set_frame(const Frame& rect, std::optional<Duration> animation) override;
  void set_alpha(double alpha) override;
  void place_viewport();
  void set_content(std::vector<TileItem> items);
  void show_permission_view(const theme::Design& design);
  void report_content_height();
  void schedule_rebuild();

  Model model_;
  std::uint32_t display_id_;
  QWidget* host_;
  std::unique_ptr<EdgePanelState> state_;
  PanelGeometry geometry_;
  QScrollArea* viewport_ = nullptr;
  QWidget* content_ = nullptr;
  QWidget* permission_view_ = nullptr;
  std::vector<TileWidget*> tiles_;
  std::vector<tovra_core::runtime::Subscription> subscriptions_;
  bool rebuild_pending_ = false;
  // Cleared when the panel goes, so pointer work posted before then does nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tovra::panel
