#pragma once
// A pop-up menu as a value: its entries and one optional action per entry. Built from
// the entities' state at the moment it opens; the actions carry copies of what they act
// on, so they act on the state that was shown.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tovra_core/runtime/app.h"

class QMenu;

namespace tovra::menus {

struct Separator {
  friend bool operator==(const Separator&, const Separator&) = default;
};

struct Item {
  std::string label;
  bool enabled = true;
  bool checked = false;
  friend bool operator==(const Item&, const Item&) = default;
};

using Entry = std::variant<Separator, Item>;
using Action = std::function<void(tovra_core::runtime::App&)>;

// Shows entries at the pointer and returns the index of the chosen one, or none when the
// menu was dismissed. Blocks until the menu closes.
using PopUp = std::function<std::optional<std::size_t>(const std::vector<Entry>& entries)>;

struct Menu {
  std::vector<Entry> entries;
  std::vector<std::optional<Action>> actions;  // one per entry, same order

  void separator();
  void item(std::string label, Action action, bool checked = false);

  // The labels in order, with "-" for a separator (for diagnostics and tests).
  std::vector<std::string> labels() const;

  // Shows the menu through the pop-up facility and runs the chosen entry's action; the
  // other actions are dropped unrun. Without a facility, or when nothing is chosen,
  // nothing runs.
  void show(tovra_core::runtime::App& app) &&;
};

// The pop-up facility in use: a native QMenu at the pointer by default. Tests replace
// it. Returns the previous facility; an empty function means "no facility".
PopUp set_pop_up(PopUp pop_up);
const PopUp& pop_up();

// True while a menu shown through the facility is open.
bool showing();

// The native menu of the entries: one action per item, with its enabled and checked
// state and its entry's index as data, separators as separators. Not shown yet.
std::unique_ptr<QMenu> native_menu(const std::vector<Entry>& entries);

// The native facility: native_menu at the pointer, blocking until it closes.
std::optional<std::size_t> qt_pop_up(const std::vector<Entry>& entries);

}  // namespace tovra::menus
