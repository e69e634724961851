#pragma once
// The icon font of the program's glyphs, "FluentSystemIcons-Regular", with its map of
// glyph names. Both are compiled into the program as Qt resources.
#include <QString>
#include <optional>
#include <string_view>

namespace tovra::icon_font {

// The family name under which the glyphs resolve once installed.
inline constexpr const char* family = "FluentSystemIcons-Regular";

// Loads the font from the program's resources into the application's font database.
// Returns false, after one diagnostic line, when it cannot be loaded; the glyphs then
// fall back to whatever the system offers and nothing else changes.
bool install();

// The code point of the glyph with this name in the font's name map (such as
// "MoreHorizontal20Regular"); absent for a name the map does not hold. The map is read
// on first use.
std::optional<char32_t> code_point(std::string_view name);

}  // namespace tovra::icon_font
