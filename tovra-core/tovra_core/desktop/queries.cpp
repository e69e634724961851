// Read-only answers from the model, for the views.
#include <algorithm>
#include <unordered_map>

#include "tovra_core/desktop/desktop.h"
#include "tovra_core/text/lower.h"

namespace tovra_core::desktop {

// Searches screens_ as they were last read and returns a copy, or nullopt when no screen has that
// display id.
std::optional<platform::Screen> Desktop::screen(std::uint32_t display_id) const {
  for (const auto& s : screens_) {
    if (s.display_id == display_id) return s;
  }
  return std::nullopt;
}

std::optional<platform::Screen> Desktop::screen_of(const platform::Window& window) const {
  // A window belongs to the screen that holds its centre. Frames are half-open, so with screens at
  // x 0–1440 and 1440–2880, a centre at x 1440 goes to the second. A centre outside every screen
  // gives nullopt.
  const double x = window.frame.x + window.frame.width / 2;
  const double y = window.frame.y + window.frame.height / 2;
  for (const auto& s : screens_) {
    const auto& f = s.frame;
    if (x >= f.x && x < f.x + f.width && y >= f.y && y < f.y + f.height) return s;
  }
  return std::nullopt;
}

std::vector<platform::Space> Desktop::spaces_of(const std::string& uuid) const {
  std::vector<platform::Space> found;
  for (const auto& space : spaces_) {
    if (space.display == uuid) found.push_back(space);
  }
  return found;
}

// Keeps spaces_ order and drops full-screen Spaces from the display's list.
std::vector<platform::Space> Desktop::desktops_of(const std::string& uuid) const {
  auto found = spaces_of(uuid);
  std::erase_if(found, [](const platform::Space& s) { return s.fullscreen; });
  return found;
}

// Gives nullopt both when the display has no current Space recorded and when the recorded id is no
// longer in spaces_.
std::optional<platform::Space> Desktop::showing_on(const std::string& uuid) const {
  auto shown = showing_.find(uuid);
  if (shown == showing_.end()) return std::nullopt;
  for (const auto& space : spaces_) {
    if (space.id == shown->second) return space;
  }
  return std::nullopt;
}

bool Desktop::is_showing(const platform::Space& space) const {
  auto shown = showing_.find(space.display);
  return shown != showing_.end() && shown->second == space.id;
}

bool Desktop::is_full_screen(const std::string& uuid) const {
  auto space = showing_on(uuid);
  return space && space->fullscreen;
}

// A window lists every Space it is on, so it appears here for each of them. The returned pointers
// point into apps_ and into each entry's windows, so they last only until either changes.
std::vector<PlacedWindow> Desktop::windows_on(std::uint64_t space_id) const {
  struct Keyed {
    WindowKey key;
    PlacedWindow placed;
  };
  std::vector<Keyed> keyed;
  for (const auto& entry : apps_) {
    // The name is only lower-cased for applications that have a window on this Space.
    std::optional<std::string> name;  // lower-cased once per application
    for (const auto& window : entry.windows) {
      if (std::find(window.spaces.begin(), window.spaces.end(), space_id) == window.spaces.end()) continue;
      if (!name) name = text::to_lower(entry.application.name);
      keyed.push_back(Keyed{WindowKey{*name, text::to_lower(window.title), window.id}, PlacedWindow{&entry, &window}});
    }
  }
  // Sorting pointers spares moving the keys' strings around.
  std::vector<const Keyed*> order;
  order.reserve(keyed.size());
  // keyed is not resized after this point, so these pointers stay valid through the sort.
  for (const auto& k : keyed) order.push_back(&k);
  std::stable_sort(order.begin(), order.end(),
                   [](const Keyed* a, const Keyed* b) { return window_order(a->key, b->key); });
  std::vector<PlacedWindow> result;
  result.reserve(order.size());
  for (const auto* k : order) result.push_back(k->placed);
  return result;
}

// Gives the applications with no windows, sorted by lower-cased name; the stable sort keeps apps_
// order when two names are equal.
std::vector<const AppEntry*> Desktop::windowless() const {
  std::vector<std::pair<std::string, const AppEntry*>> keyed;
  for (const auto& entry : apps_) {
    if (entry.windows.empty()) keyed.emplace_back(text::to_lower(entry.application.name), &entry);
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const AppEntry*> result;
  result.reserve(keyed.size());
  for (const auto& k : keyed) result.push_back(k.second);
  return result;
}

}  // namespace tovra_core::desktop
