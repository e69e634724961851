/*
 * Looks up entries of the page table and maps page identifiers and ring directions to the
 * illustration demo or the label each one shows.
 */
#include "tovra/settings/page_table.h"

namespace tovra::settings {

using tovra_core::zone::Direction;

const PageInfo& page_info(std::string_view id) {
  for (const PageInfo& page : pages) {
    if (page.id == id) return page;
  }
  // An unknown identifier returns the General page, so callers always receive a page.
  return pages[0];
}

illustration::Demo demo_of_page(std::string_view id) {
  if (id == "move") return illustration::Demo::move();
  // The ring page shows the Up direction.
  if (id == "ring") return illustration::Demo::ring(Direction::Up);
  if (id == "resize") return illustration::Demo::resize();
  if (id == "previews") return illustration::Demo::preview();
  return illustration::Demo::panel();
}

std::string_view direction_label(Direction direction) {
  switch (direction) {
    // QT_TRANSLATE_NOOP returns its source text unchanged and only marks it for extraction.
    // Callers translate it with the context "tovra::settings", as direction_cell does.
    case Direction::Up: return QT_TRANSLATE_NOOP("tovra::settings", "Up");
    case Direction::UpRight: return QT_TRANSLATE_NOOP("tovra::settings", "Up-right");
    case Direction::Right: return QT_TRANSLATE_NOOP("tovra::settings", "Right");
    case Direction::DownRight: return QT_TRANSLATE_NOOP("tovra::settings", "Down-right");
    case Direction::Down: return QT_TRANSLATE_NOOP("tovra::settings", "Down");
    case Direction::DownLeft: return QT_TRANSLATE_NOOP("tovra::settings", "Down-left");
    case Direction::Left: return QT_TRANSLATE_NOOP("tovra::settings", "Left");
    case Direction::UpLeft: return QT_TRANSLATE_NOOP("tovra::settings", "Up-left");
  }
  // A value outside the enumerators gives an empty label.
  return "";
}

}  // namespace tovra::settings
