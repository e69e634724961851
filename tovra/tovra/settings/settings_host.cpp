/*
 * Hosts the settings pages inside a parent widget and keeps their appearance in step with whether
 * the application palette is light or dark. The constructor reads the brightness once and hands it
 * to SettingsPages. event() reads it again on every palette change but passes it on only when it
 * actually flips, so repeated palette events do not rebuild the pages.
 */
#include "tovra/settings/settings_host.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

namespace tovra::settings {

theme::Brightness application_brightness() {
  // A window colour with lightness below 128 counts as dark: lightness 40 gives Dark, and
  // lightness 240 gives Light.
  return QApplication::palette().color(QPalette::Window).lightness() < 128 ? theme::Brightness::Dark
                                                                           : theme::Brightness::Light;
}

SettingsHost::SettingsHost(Model model, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("tovra_settings_host"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  brightness_ = application_brightness();
  pages_ = new SettingsPages(std::move(model), brightness_, this);
  layout->addWidget(pages_);
  if (parent) {
    // Reuses the parent's layout if it already has one, otherwise gives the parent a new vertical
    // layout, so the host fills the window edge to edge.
    auto* outer = parent->layout() ? parent->layout() : new QVBoxLayout(parent);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(this);
  }
}

bool SettingsHost::event(QEvent* event) {
  // The application's palette changed: when it turned light or dark, build everything
  // again in the new look.
  if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) {
    const auto brightness = application_brightness();
    if (brightness != brightness_) {
      brightness_ = brightness;
      pages_->set_brightness(brightness);
    }
  }
  return QWidget::event(event);
}

}  // namespace tovra::settings
