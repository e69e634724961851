#pragma once
// The prompt the edge panel shows while the Accessibility permission is missing: a
// title, an explanation, "Grant access", "Open System Settings", a note and "Quit Tovra"
// (the explanation and the settings button in the desktop's words, all translated).
// It holds no state; the panel replaces it with the rows once access is granted.
#include <QWidget>
#include <QtGlobal>

#include "tovra/theme/design.h"
#include "tovra/words/words.h"
#include "tovra_core/permissions/permissions.h"
#include "tovra_core/runtime/app.h"

namespace tovra::permission {

inline constexpr const char* title_text = QT_TRANSLATE_NOOP("tovra::permission", "Accessibility access");
inline constexpr const char* grant_text = QT_TRANSLATE_NOOP("tovra::permission", "Grant access");
inline constexpr const char* note_text =
    QT_TRANSLATE_NOOP("tovra::permission", "The panel fills in as soon as access is granted.");
inline constexpr const char* quit_text = QT_TRANSLATE_NOOP("tovra::permission", "Quit Tovra");

class PermissionView final : public QWidget {
 public:
  // "Grant access" requests Accessibility inside an update of the entity; "Open System
  // Settings" opens its settings; "Quit Tovra" ends the loop with status 0.
  PermissionView(tovra_core::runtime::App& app, const theme::Design& design, const words::Words& words,
                 tovra_core::runtime::Handle<tovra_core::permissions::Permissions> permissions, QWidget* parent);

  // The height the view needs at the panel's width.
  int height_for(int width) const;
};

}  // namespace tovra::permission
