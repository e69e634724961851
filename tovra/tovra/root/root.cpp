/*
 * Root builds PanelWindows from the model's current screens and panel side. It then observes the
 * desktop and settings models, so that any change to either re-reads both values and hands them to
 * PanelWindows.configure.
 */
#include "tovra/root/root.h"

namespace tovra::root {

using tovra_core::desktop::Desktop;
using tovra_core::settings::Settings;

namespace {

std::vector<tovra_core::platform::Screen> screens_of(const Model& model) {
  return model.app->read(model.desktop, [](const Desktop& d) { return d.screens(); });
}

tovra_core::platform::Side side_of(const Model& model) {
  return model.app->read(model.settings, [](const Settings& s) { return s.panel_side; });
}

}  // namespace

Root::Root(tovra_core::Core core, Model model) : core_(std::move(core)), model_(std::move(model)) {
  windows_ = std::make_unique<windows::PanelWindows>(model_, screens_of(model_), side_of(model_));
  // The callbacks capture this, and the subscriptions that hold them live in subscriptions_.
  subscriptions_.push_back(model_.app->observe(model_.desktop, [this] { rebuild(); }));
  subscriptions_.push_back(model_.app->observe(model_.settings, [this] { rebuild(); }));
}

Root::~Root() {
  // The subscriptions, whose callbacks reach windows_ through rebuild, are dropped before windows_
  // is reset.
  subscriptions_.clear();
  windows_.reset();
}

void Root::rebuild() { windows_->configure(screens_of(model_), side_of(model_)); }

}  // namespace tovra::root
