#include "tovra_core/desktop/window_order.h"

#include "tovra_core/text/lower.h"

namespace tovra_core::desktop {

WindowKey window_key(std::string_view name, std::string_view title, std::uint32_t id) {
  return WindowKey{text::to_lower(name), text::to_lower(title), id};
}

bool window_order(const WindowKey& a, const WindowKey& b) {
  // std::string compares as unsigned bytes (char_traits<char>::compare), so UTF-8
  // text sorts by code point and a prefix sorts first.
  if (int by_name = a.name.compare(b.name); by_name != 0) return by_name < 0;
  if (int by_title = a.title.compare(b.title); by_title != 0) return by_title < 0;
  return a.id < b.id;
}

}  // namespace tovra_core::desktop
