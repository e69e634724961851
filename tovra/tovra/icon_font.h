#pragma once
// The icon font of the panel's glyphs, "FluentSystemIcons-Regular".
#include <QString>

namespace tovra::icon_font {

// The family name under which the glyphs resolve once installed.
inline constexpr const char* family = "FluentSystemIcons-Regular";

// Loads the font file into the application's font database: first the file in the
// build tree that this program was built from, then a copy next to the executable.
// Returns false, after one diagnostic line, when neither can be loaded; the glyphs then
// fall back to whatever the system offers and nothing else changes.
bool install();

}  // namespace tovra::icon_font
