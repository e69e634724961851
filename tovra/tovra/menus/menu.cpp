/*
 * Builds menus as values and shows them through a replaceable pop-up facility. `facility` holds
 * the current `PopUp` in a static first set to `qt_pop_up`, and `set_pop_up` swaps it.
 * `Menu::show` counts open menus around the blocking call, so that `showing` answers true
 * meanwhile, then maps the chosen index to the action list, which `item` and `separator` keep
 * parallel to the entries. `native_menu` stores each entry's index in its action's data, and
 * `qt_pop_up` reads it back.
 */
#include "tovra/menus/menu.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QWindow>

namespace tovra::menus {

namespace {
PopUp& facility() {
  static PopUp current = qt_pop_up;
  return current;
}
// It is a counter rather than a flag, so a menu opened while another shows does not end `showing`
// early.
int open_menus = 0;
}  // namespace

bool showing() { return open_menus > 0; }

void Menu::separator() {
  entries.emplace_back(Separator{});
  // The empty action keeps `actions` index-aligned with `entries`.
  actions.emplace_back(std::nullopt);
}

void Menu::item(std::string label, Action action, bool checked) {
  entries.emplace_back(Item{std::move(label), true, checked});
  actions.emplace_back(std::move(action));
}

std::vector<std::string> Menu::labels() const {
  std::vector<std::string> out;
  for (const auto& entry : entries) {
    out.push_back(std::holds_alternative<Separator>(entry) ? std::string("-") : std::get<Item>(entry).label);
  }
  return out;
}

void Menu::show(tovra_core::runtime::App& app) && {
  const PopUp& show = facility();
  if (!show) return;
  ++open_menus;
  const auto chosen = show(entries);
  --open_menus;
  // The chosen index is checked against `actions` and against an empty slot, such as a
  // separator's, before use.
  if (!chosen || *chosen >= actions.size() || !actions[*chosen]) return;
  auto action = std::move(*actions[*chosen]);
  // The chosen action is moved out first; clearing then drops the rest unrun before the chosen one
  // executes.
  actions.clear();
  action(app);
}

PopUp set_pop_up(PopUp pop_up) {
  PopUp previous = std::move(facility());
  facility() = std::move(pop_up);
  return previous;
}

const PopUp& pop_up() { return facility(); }

std::unique_ptr<QMenu> native_menu(const std::vector<Entry>& entries) {
  auto menu = std::make_unique<QMenu>();
  menu->setObjectName(QStringLiteral("tovra_menu"));
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (std::holds_alternative<Separator>(entries[index])) {
      menu->addSeparator();
      continue;
    }
    const Item& item = std::get<Item>(entries[index]);
    QAction* action = menu->addAction(QString::fromStdString(item.label));
    // The index counts separators too, so it indexes `entries` directly. For [Item, Separator,
    // Item], the last item's data is 2.
    action->setData(QVariant::fromValue<qulonglong>(index));
    action->setEnabled(item.enabled);
    if (item.checked) {
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
  return menu;
}

std::optional<std::size_t> qt_pop_up(const std::vector<Entry>& entries) {
  const auto menu = native_menu(entries);
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    // A Wayland pop-up opens only beside a window of its own client; the panel it is
    // called from never takes the focus, so name the window under the pointer.
    menu->winId();
    // `winId` above creates the native window, so `windowHandle` is non-null here.
    if (QWindow* parent = QGuiApplication::topLevelAt(QCursor::pos())) menu->windowHandle()->setTransientParent(parent);
  }
  QAction* chosen = menu->exec(QCursor::pos());
  if (!chosen) return std::nullopt;
  return static_cast<std::size_t>(chosen->data().toULongLong());
}

}  // namespace tovra::menus
