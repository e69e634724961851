#pragma once
// The icon font of the panel's glyphs, "FluentSystemIcons-Regular".
#include <QString>
#include <optional>
#include <string_view>

namespace tovra::icon_font {

// The family name under which the glyphs resolve once installed.
inline constexpr const char* family = "FluentSystemIcons-Regular";

// Loads the font file into the application's font database: first the file in the
// build tree that this program was built from, then a copy next to the executable.
// Returns false, after one diagnostic line, when neither can be loaded; the glyphs then
// fall back to whatever the system offers and nothing else changes.
bool install();

// The code point of a glyph named in the font's own name map, which sits beside the font
// file ("FluentSystemIcons-Regular.json"). The name may be given as the map writes it
// ("Settings20Regular") or in the "ic_fluent_settings_20_regular" form. Absent when the
// map cannot be read or does not hold the name. The map is read once.
std::optional<char32_t> code_point(std::string_view name);

// The glyph of that name as text, or `fallback` when the map does not resolve it.
QString glyph(std::string_view name, char32_t fallback);

}  // namespace tovra::icon_font
