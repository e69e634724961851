#pragma once
// The root of the program's views. It draws nothing itself: it holds the Core for the
// life of the process and keeps the program's windows (PanelWindows) in line with the
// desktop model's screens and the settings' panel side.
#include <memory>

#include "tovra/model.h"
#include "tovra/windows/panel_windows.h"
#include "tovra_core/core.h"

namespace tovra::root {

class Root {
 public:
  // Builds PanelWindows for the current screens and side and follows both.
  Root(tovra_core::Core core, Model model);
  ~Root();
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;

  const tovra_core::Core& core() const { return core_; }
  const Model& model() const { return model_; }
  windows::PanelWindows& windows() { return *windows_; }

  // Re-reads the screens and the side and hands them to PanelWindows.
  void rebuild();

 private:
  tovra_core::Core core_;
  Model model_;
  std::unique_ptr<windows::PanelWindows> windows_;
  std::vector<tovra_core::runtime::Subscription> subscriptions_;
};

}  // namespace tovra::root
