#include "tovra/settings/page_table.h"

namespace tovra::settings {

using tovra_core::zone::Direction;

const PageInfo& page_info(std::string_view id) {
  for (const PageInfo& page : pages) {
    if (page.id == id) return page;
  }
  return pages[0];
}

preview::Demo demo_of_page(std::string_view id) {
  if (id == "move") return preview::Demo::move();
  if (id == "ring") return preview::Demo::ring(Direction::Up);
  if (id == "resize") return preview::Demo::resize();
  if (id == "previews") return preview::Demo::preview();
  return preview::Demo::panel();
}

std::string_view direction_label(Direction direction) {
  switch (direction) {
    case Direction::Up: return "Up";
    case Direction::UpRight: return "Up-right";
    case Direction::Right: return "Right";
    case Direction::DownRight: return "Down-right";
    case Direction::Down: return "Down";
    case Direction::DownLeft: return "Down-left";
    case Direction::Left: return "Left";
    case Direction::UpLeft: return "Up-left";
  }
  return "";
}

}  // namespace tovra::settings
