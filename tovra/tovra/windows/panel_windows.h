#pragma once
// Every window the program shows is opened and closed here: one panel window per
// screen at the panel edge, re-created when screens come and go or the edge changes,
// and the settings window on request.
#include <QPointer>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "tovra/model.h"
#include "tovra/panel/edge_panel.h"
#include "tovra/host/host_window.h"
#include "tovra/preview/preview_window.h"
#include "tovra/windows/overlays.h"

namespace tovra::windows {

using tovra_core::platform::Screen;
using tovra_core::platform::Side;

// The panel window's title.
inline constexpr const char* panel_title = "Tovra";
// The corner radius of the panel's backdrop.
inline constexpr double panel_backdrop_radius = 8;

// One open panel window.
struct Panel {
  QPointer<HostWindow> window;
  std::uint32_t display_id = 0;
  Side side = Side::Right;
};

class PanelWindows {
 public:
  // Opens the panel windows for the screens, requests the preview window and follows
  // the previews, and subscribes to settings-window requests.
  PanelWindows(Model model, std::vector<Screen> screens, Side side);
  // Closes every window it opened: the panels, then the preview, the target and ring
  // overlays, and the settings window.
  ~PanelWindows();
  PanelWindows(const PanelWindows&) = delete;
  PanelWindows& operator=(const PanelWindows&) = delete;

  // A new configuration from the root: when the screens (field by field, in order) or
  // the side differ from the last one, `follow`s them.
  void configure(std::vector<Screen> screens, Side side);

  // Brings the panels in line with the screens and the side: closes the ones that no
  // longer fit and opens the missing ones. Without a windowing facility writes "tovra:
  // this host opens no windows, so there is nowhere to put a panel" and opens nothing.
  void follow();
  // Closes every panel of another side or of a display that is gone; true when any was.
  bool close_gone();
  // Requests a panel window for every screen that has neither a panel nor a request
  // outstanding.
  void open_new();
  // Registers an opened panel window: ignores its close requests, raises it above
  // other windows, installs the backdrop, and gives it its edge panel.
  void opened_for(std::uint32_t display_id, Side side, HostWindow* window);
  // Shows the settings window: brings the open one to the front, or requests a new one
  // ("Tovra Settings", 960 × 640), which gets its SettingsHost when it arrives. Closing
  // it drops it, so the next request opens a fresh one on the General page; so does
  // its destruction by another program (with one line). A failed request writes
  // "tovra: settings window: " and the shell's message.
  void open_settings();
  // The settings window while it is open, else null.
  HostWindow* settings_window() const { return settings_window_; }

  const std::vector<Panel>& panels() const { return panels_; }
  const std::set<std::uint32_t>& opening() const { return opening_; }
  const PreviewWindow& preview() const { return preview_; }
  // The edge panel inside a panel window, or null.
  static panel::EdgePanel* edge_panel_of(const Panel& panel);
  // The ring and target overlays.
  const Overlays& overlays() const { return *overlays_; }

 private:
  void build();
  // Drops the settings window when another program destroys it (see open_settings).
  void follow_settings_destruction(HostWindow* window);

  Model model_;
  std::vector<Screen> screens_;
  Side side_;
  std::vector<Panel> panels_;
  std::set<std::uint32_t> opening_;
  QPointer<HostWindow> settings_window_;
  bool settings_opening_ = false;
  std::vector<tovra_core::runtime::Task> requests_;
  tovra_core::runtime::Subscription settings_requested_;
  PreviewWindow preview_;
  tovra_core::runtime::Subscription previews_changed_;
  std::unique_ptr<Overlays> overlays_;
  // Lets a request that completes after this object is gone find out.
  std::shared_ptr<PanelWindows*> self_;
};

}  // namespace tovra::windows
