#pragma once
// The content of the settings window: follows the light or dark appearance of the
// application (its palette), builds the controls' look for it with the fixed blue
// accent ramp, and hosts the navigation view with its pages.
#include <QWidget>
#include <QtGlobal>

#include "tovra/model.h"
#include "tovra/settings/settings_pages.h"

namespace tovra::settings {

inline constexpr const char* window_title = QT_TRANSLATE_NOOP("tovra::settings", "Tovra Settings");
inline constexpr int window_width = 960;
inline constexpr int window_height = 640;

class SettingsHost final : public QWidget {
 public:
  // Fills `parent` (the settings window) and starts on the General page.
  SettingsHost(Model model, QWidget* parent);

  SettingsPages* pages() const { return pages_; }

 protected:
  bool event(QEvent* event) override;

 private:
  SettingsPages* pages_;
  theme::Brightness brightness_;
};

// The appearance the application shows: dark when its window colour is dark.
theme::Brightness application_brightness();

}  // namespace tovra::settings
