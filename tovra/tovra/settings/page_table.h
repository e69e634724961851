#pragma once
// The seven pages of the settings window: identifier, navigation item, glyph, subtitle,
// whether the page starts with an "Enabled" switch and whether it shows the
// illustration. Item and subtitle are the English sources of their translations
// (context "tovra::settings").
#include <QtGlobal>
#include <array>
#include <string_view>

#include "tovra/settings/illustration/demo.h"

namespace tovra::settings {

enum class EnabledFlag { None, Move, Resize, Ring };

struct PageInfo {
  std::string_view id;
  std::string_view item;
  std::string_view glyph_name;  // in the icon font's own name map
  char32_t glyph_fallback;      // the code point when the map does not resolve the name
  std::string_view subtitle;
  EnabledFlag enabled;
  bool illustration;
};

inline constexpr std::array<PageInfo, 7> pages = {{
    {"general", QT_TRANSLATE_NOOP("tovra::settings", "General"), "Settings20Regular", 0xF6A9,
     QT_TRANSLATE_NOOP("tovra::settings", "Startup and access."), EnabledFlag::None, false},
    {"panel", QT_TRANSLATE_NOOP("tovra::settings", "Panel"), "TextAlignJustify20Regular", 0xF560,
     QT_TRANSLATE_NOOP("tovra::settings", "Choose where the panel appears and how it opens."), EnabledFlag::None, true},
    {"previews", QT_TRANSLATE_NOOP("tovra::settings", "Previews"), "Eye20Regular", 0xE5F2,
     QT_TRANSLATE_NOOP("tovra::settings", "Choose when to show a window preview."), EnabledFlag::None, true},
    {"move", QT_TRANSLATE_NOOP("tovra::settings", "Move"), "Layer20Regular", 0xF4CB,
     QT_TRANSLATE_NOOP("tovra::settings", "Hold a shortcut and move the pointer. No click needed."), EnabledFlag::Move,
     true},
    {"resize", QT_TRANSLATE_NOOP("tovra::settings", "Resize"), "Tab20Regular", 0xF744,
     QT_TRANSLATE_NOOP("tovra::settings", "Hold a shortcut and move the pointer. No click needed."),
     EnabledFlag::Resize, true},
    {"ring", QT_TRANSLATE_NOOP("tovra::settings", "Ring"), "Circle24Regular", 0xF2BC,
     QT_TRANSLATE_NOOP("tovra::settings", "Hold the shortcut, move in a direction, then release."), EnabledFlag::Ring,
     true},
    {"about", QT_TRANSLATE_NOOP("tovra::settings", "About"), "Info16Regular", 0xF4A2,
     QT_TRANSLATE_NOOP("tovra::settings", "Tovra 2"), EnabledFlag::None, false},
}};

// The page of an identifier; the General page for any identifier that is not one.
const PageInfo& page_info(std::string_view id);

// The illustration a page plays when chosen: the move, ring (up), resize and preview
// demos on their pages, the panel demo everywhere else.
illustration::Demo demo_of_page(std::string_view id);

// The label of a ring direction: "Up", "Up-right", ...
std::string_view direction_label(tovra_core::zone::Direction direction);

}  // namespace tovra::settings
