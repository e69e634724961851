#pragma once
// The bodies of the seven settings pages and their row builders. Each reads the
// entities once, at build time, and wires every control to the entity that stores its
// value.
#include <QWidget>
#include <optional>
#include <string>

#include "tovra/settings/rows.h"
#include "tovra_core/permissions/permission.h"
#include "tovra_core/settings/settings.h"

namespace tovra::settings {

class SettingsPages;

// Which chord a shortcut picker edits.
enum class WhichChord { Move = 0, Resize = 1, Arrange = 2 };

inline constexpr const char* clash_note =
    QT_TRANSLATE_NOOP("tovra::settings", "These shortcuts match. Move takes priority; resize will not run.");
inline constexpr const char* gestures_unavailable_note =
    QT_TRANSLATE_NOOP("tovra::settings",
                      "Not available in this session: the display server does not tell other programs which keys "
                      "are held or where the pointer is, so these shortcuts are not armed.");

// False when the Grab has no modifier observer: the session gives no program the held
// keys and the pointer (sway), so no gesture can start. True otherwise, and without a Grab.
bool gestures_available(const SettingsPages& pages);

// True when both gestures are on, the move chord has a key and the resize chord holds
// exactly the same keys: the resize gesture can then never start.
bool shortcuts_clash(const tovra_core::settings::Settings& settings);

// The chord equal to `chord` except for one key, which takes `on`.
tovra_core::shortcut::Chord with_key(tovra_core::shortcut::Chord chord, tovra_core::shortcut::Key key, bool on);

// The page's body (everything below its header), for a page identifier.
QWidget* page_body(SettingsPages& pages, const std::string& id);

// A setting row whose control is the shortcut picker of a chord: four toggle buttons
// (Ctrl, Opt, Shift, Cmd), each toggling one key of the stored chord.
QWidget* chord_row(SettingsPages& pages, const std::string& label, WhichChord which, bool enabled);

// A setting row for a permission: "Allowed" when granted, else an "Allow access"
// button that requests it.
QWidget* permission_row(SettingsPages& pages, tovra_core::permissions::Permission permission, const std::string& label);

// The zone picture in a 20 × 16 box.
QWidget* zone_icon(const Look& look, std::optional<tovra_core::zone::Zone> zone);

}  // namespace tovra::settings
