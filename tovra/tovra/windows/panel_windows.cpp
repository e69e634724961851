/*
 * Keeps one panel window per known screen on the current side, plus the preview window, the
 * overlays and a settings window opened on demand. follow() first closes the panels whose display
 * or side no longer matches, then asks the host for windows for the uncovered screens; the answers
 * arrive later through callbacks. Each callback reaches this object only through the shared self_
 * pointer, which the destructor sets to null, so a late answer closes its window instead of
 * touching a destroyed object. build() runs after each change of the window set and adds an edge
 * panel or settings host only where one is missing.
 */
#include "tovra/windows/panel_windows.h"

#include "tovra/backdrop/backdrop.h"
#include "tovra/overlay/overlay.h"
#include "tovra/panel/geometry.h"
#include "tovra/settings/settings_host.h"
#include "tovra/x11/window_hints.h"
#include "tovra/words/translation.h"
#include "tovra_core/runtime/diagnostics.h"

namespace tovra::windows {

using tovra_core::diagnose;

// self_ is ready before the body runs, so the requests made by follow() can already hold weak
// references to it.
PanelWindows::PanelWindows(Model model, std::vector<Screen> screens, Side side)
    : model_(std::move(model)), screens_(std::move(screens)), side_(side),
      self_(std::make_shared<PanelWindows*>(this)) {
  follow();
  open_preview(model_, preview_);
  if (model_.previews) {
    // Registered only when the model has previews; each change of them re-places the preview
    // window.
    previews_changed_ = model_.app->observe(model_.previews, [this] { follow_preview(model_, preview_); });
  }
  overlays_ = std::make_unique<Overlays>(model_);
  settings_requested_ = model_.app->subscribe<tovra_core::settings::SettingsRequested>(
      model_.settings, [this](const tovra_core::settings::SettingsRequested&) { open_settings(); });
}

// Setting *self_ to null first makes every request that completes from here on close its window.
// Dropping the subscriptions and the pending request tasks then stops further callbacks into this
// object.
PanelWindows::~PanelWindows() {
  *self_ = nullptr;
  settings_requested_ = {};
  previews_changed_ = {};
  requests_.clear();
  // Panels first, then the preview, the target and ring overlays, and the settings
  // window last.
  for (auto& panel : panels_) {
    // The QPointer is null when the window is already gone.
    if (panel.window) panel.window->close_now();
  }
  close_preview(preview_);
  overlays_.reset();
  if (settings_window_) settings_window_->close_now();
}

void PanelWindows::configure(std::vector<Screen> screens, Side side) {
  // A screen whose frame changed but whose display_id stayed keeps its panel, since close_gone and
  // open_new match panels by display_id only.
  if (screens == screens_ && side == side_) return;
  screens_ = std::move(screens);
  side_ = side;
  follow();
}

void PanelWindows::follow() {
  close_gone();
  // Stale panels are closed even when no window can be opened.
  if (!can_open_windows()) {
    diagnose("this host opens no windows, so there is nowhere to put a panel");
    return;
  }
  open_new();
}

bool PanelWindows::close_gone() {
  bool removed = false;
  // Walks backwards so that erasing does not shift the entries still to visit: with displays 1, 2,
  // 3 and display 2 gone, i=2 stays, i=1 is erased, and i=0 is still at index 0.
  for (std::size_t i = panels_.size(); i-- > 0;) {
    const Panel& panel = panels_[i];
    const bool screen_known = std::any_of(screens_.begin(), screens_.end(),
                                          [&](const Screen& s) { return s.display_id == panel.display_id; });
    if (panel.side == side_ && screen_known) continue;
    // Copied before the erase, which invalidates the `panel` reference.
    QPointer<HostWindow> window = panel.window;
    panels_.erase(panels_.begin() + static_cast<std::ptrdiff_t>(i));
    if (window) window->close_now();
    removed = true;
  }
  if (removed) build();
  return removed;
}

void PanelWindows::open_new() {
  for (const Screen& screen : screens_) {
    const auto id = screen.display_id;
    const bool has_panel =
        std::any_of(panels_.begin(), panels_.end(), [&](const Panel& p) { return p.display_id == id; });
    // opening_ keeps a second request for a display from starting while one is pending.
    if (has_panel || opening_.count(id)) continue;
    opening_.insert(id);
    // The panel records the side it was requested for, and close_gone compares that side against
    // side_.
    const Side side = side_;
    const auto rect = panel::initial_panel_rect(screen.visible_frame, side);
    const QPoint position(qRound(rect.x), qRound(rect.y));
    const QSize size(qRound(rect.width), qRound(rect.height));
    std::weak_ptr<PanelWindows*> weak = self_;
    requests_.push_back(request_window(*model_.app, model_.own_windows, panel_title, position, size, panel_attributes,
                                       [weak, id, side](WindowResult result) {
                                         auto self = weak.lock();
                                         // Also true once the destructor has set the pointer to
                                         // null; the window then belongs to nobody and is closed.
                                         if (!self || !*self) {
                                           if (auto* w = std::get_if<HostWindow*>(&result)) (*w)->close_now();
                                           return;
                                         }
                                         PanelWindows& windows = **self;
                                         // Cleared on failure too, so a later follow() can request
                                         // the display again.
                                         windows.opening_.erase(id);
                                         if (auto* w = std::get_if<HostWindow*>(&result)) {
                                           windows.opened_for(id, side, *w);
                                         } else {
                                           diagnose("panel window: " + std::get<std::string>(result));
                                         }
                                       }));
  }
}

void PanelWindows::opened_for(std::uint32_t display_id, Side side, HostWindow* window) {
  // The empty handler ignores close requests, so the user cannot close a panel.
  window->set_close_requested([] {});
  // Without a native handle the window is still registered, but it is neither raised nor given a
  // backdrop.
  if (!window->windowHandle()) {
    diagnose("the panel window has no native view to put glass behind");
  } else {
    overlay::raise_to_pop_up_level(window);
    if (!backdrop::install_backdrop(window, side, panel_backdrop_radius)) {
      diagnose("the panel window has no native view to put glass behind");
    }
  }
  panels_.push_back(Panel{window, display_id, side});
  build();
}

void PanelWindows::open_settings() {
  if (settings_window_) {
    settings_window_->show();
    settings_window_->raise();
    settings_window_->activateWindow();
    return;
  }
  // A request still on its way counts as the window: a second one would open a second.
  if (settings_opening_ || !can_open_windows()) return;
  settings_opening_ = true;
  std::weak_ptr<PanelWindows*> weak = self_;
  requests_.push_back(request_window(
      *model_.app, model_.own_windows, words::local("tovra::settings", settings::window_title), std::nullopt,
      QSize(settings::window_width, settings::window_height), WindowAttributes{}, [weak](WindowResult result) {
        auto self = weak.lock();
        if (!self || !*self) {
          if (auto* w = std::get_if<HostWindow*>(&result)) (*w)->close_now();
          return;
        }
        PanelWindows& windows = **self;
        // Reset before the failure check, so a failed request does not block the next one.
        windows.settings_opening_ = false;
        auto* const* window = std::get_if<HostWindow*>(&result);
        if (!window) {
          diagnose("settings window: " + std::get<std::string>(result));
          return;
        }
        windows.settings_window_ = *window;
        // The user closes it: on the next turn (not inside the window's own close
        // event) it is dropped and closed for good.
        (*window)->set_close_requested([weak, app = windows.model_.app] {
          // Posted so that the window is not closed from within its own close event.
          app->post([weak] {
            auto self = weak.lock();
            if (!self || !*self) return;
            PanelWindows& owner = **self;
            // Kept in a QPointer because settings_window_ is set to null before the close.
            QPointer<HostWindow> closing = owner.settings_window_;
            owner.settings_window_ = nullptr;
            if (closing) closing->close_now();
            owner.build();
          });
        });
        windows.follow_settings_destruction(*window);
        windows.build();
      }));
}

void PanelWindows::follow_settings_destruction(HostWindow* window) {
  std::weak_ptr<PanelWindows*> weak = self_;
  QPointer<HostWindow> followed = window;
  x11::follow_destruction(model_.own_windows, window->windowHandle(), [weak, followed, app = model_.app] {
    app->post([weak, followed] {
      auto self = weak.lock();
      // Closed by us (the window is gone or marked closed): nothing to notice.
      if (!self || !*self || !followed || followed->closed()) return;
      PanelWindows& owner = **self;
      // A notice about an older, already replaced settings window is ignored.
      if (owner.settings_window_ != followed) return;
      diagnose("the settings window was closed by another program; the next request opens a new one");
      owner.settings_window_ = nullptr;
      followed->close_now();
    });
  });
}

panel::EdgePanel* PanelWindows::edge_panel_of(const Panel& panel) {
  if (!panel.window) return nullptr;
  // Looked up by object name among direct children only.
  return panel.window->findChild<panel::EdgePanel*>(QStringLiteral("tovra_edge_panel"), Qt::FindDirectChildrenOnly);
}

void PanelWindows::build() {
  // Each panel window hosts one edge panel, made once and kept across rebuilds; the
  // edge panel follows the entities itself.
  for (const Panel& panel : panels_) {
    // Skips destroyed windows and windows that already hold an edge panel, so repeated builds add
    // nothing twice.
    if (!panel.window || edge_panel_of(panel)) continue;
    // Parented to the panel window, so Qt deletes it together with the window.
    auto* edge = new panel::EdgePanel(model_, panel.display_id, panel.window);
    edge->show();
  }
  // The settings window hosts its settings view, made once per window.
  if (settings_window_ &&
      !settings_window_->findChild<QWidget*>(QStringLiteral("tovra_settings_host"), Qt::FindDirectChildrenOnly)) {
    auto* host = new settings::SettingsHost(model_, settings_window_);
    host->show();
  }
}

}  // namespace tovra::windows
