/*
 * Builds the body widget of each settings page from a snapshot of the settings taken when the body
 * is made. Controls never edit the widgets they sit in. Each click queues a change through
 * pages.act, which runs it later inside one model update, and the widgets show stored values again
 * only when the page is rebuilt. page_body chooses the body by page identifier and adds a note to
 * the gesture pages when the held keys cannot be observed. Shared helpers build the switches, push
 * buttons, radio groups, chord pickers and permission rows.
 */
#include "tovra/settings/pages.h"

#include <QActionGroup>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "tovra/icon_font.h"
#include "tovra/settings/drop_down_button.h"
#include "tovra/settings/page_table.h"
#include "tovra/settings/settings_pages.h"
#include "tovra/settings/toggle_switch.h"
#include "tovra/settings/illustration/zone_icon.h"
#include "tovra/words/model_texts.h"
#include "tovra/words/translation.h"
#include "tovra/words/words.h"

namespace tovra::settings {

using tovra_core::permissions::Permission;
using tovra_core::permissions::Permissions;
using tovra_core::platform::Platform;
using tovra_core::platform::Side;
using tovra_core::settings::PanelReveal;
using tovra_core::settings::PreviewTrigger;
using tovra_core::settings::ResizeCorner;
using tovra_core::settings::Settings;
using tovra_core::shortcut::Chord;
using tovra_core::shortcut::Key;
using tovra_core::updates::Updates;
using tovra_core::zone::Direction;
using tovra_core::zone::Zone;

namespace {

using SettingsChange = std::function<void(Settings&, Settings::Cx&, Platform&)>;

// Changes the settings at the next checkpoint, inside one update.
void change_settings(SettingsPages& pages, SettingsChange change) {
  // The declaration copies the model, so the deferred closure holds its own handles and not a
  // reference into pages.
  const Model model = pages.model();
  pages.act([model, change = std::move(change)] {
    // The platform is dereferenced when the update runs, not when the change is queued.
    model.app->update(model.settings, [&](Settings& s, Settings::Cx& cx) { change(s, cx, *model.platform); });
  });
}

Settings read_settings(const SettingsPages& pages) {
  // The whole Settings is copied out of the read, so a body builder works on a snapshot that later
  // updates do not alter.
  return pages.model().app->read(pages.model().settings, [](const Settings& s) { return s; });
}

const theme::Palette& palette_of(const SettingsPages& pages) { return pages.look().design.palette; }

ToggleSwitch* switch_control(SettingsPages& pages, const char* name, bool on, bool enabled,
                             std::function<void(bool)> changed) {
  auto* control = new ToggleSwitch(pages.look(), on);
  control->setObjectName(QString::fromUtf8(name));
  control->setEnabled(enabled);
  // Qt emits clicked only on user clicks or click(), never on the constructor's initial state.
  // Building a switch therefore never writes the settings. Using the control as context ends the
  // connection when the control is destroyed.
  QObject::connect(control, &QAbstractButton::clicked, control, [changed = std::move(changed)](bool value) {
    changed(value);
  });
  return control;
}

QPushButton* push_button(const Look& look, const std::string& label, const char* name) {
  auto* b = new QPushButton(QString::fromStdString(label));
  b->setObjectName(QString::fromUtf8(name));
  b->setFont(text_font(14, 400));
  b->setCursor(Qt::PointingHandCursor);
  // Face, text and border come from the look, while hover and pressed come from the design
  // palette.
  b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 4px; "
                                  "padding: 5px 12px; } QPushButton:hover { background: %4; } "
                                  "QPushButton:pressed { background: %5; } QPushButton:disabled { color: %6; }")
                       .arg(css(look.control()), css(look.label()), css(look.stroke()),
                            css(qcolor(look.design.palette.hover)), css(qcolor(look.design.palette.pressed)),
                            css(look.secondary())));
  return b;
}

// Radio buttons in a column with spacing 8, the one equal to `current` checked.
template <class T>
QWidget* radio_group(const char* name, const std::vector<std::pair<std::string, T>>& choices,
                     T current, std::function<void(T)> chosen) {
  auto* group = new QWidget;
  auto* layout = new QVBoxLayout(group);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  int index = 0;
  for (const auto& [label, value] : choices) {
    auto* radio = new QRadioButton(QString::fromStdString(label), group);
    // Object names take the form "name:index", for example "panel_side:0" and "panel_side:1".
    radio->setObjectName(QStringLiteral("%1:%2").arg(QString::fromUtf8(name)).arg(index++));
    radio->setFont(text_font(14, 400));
    // The radios share the group widget as parent, which makes Qt treat them as mutually
    // exclusive.
    radio->setChecked(value == current);
    radio->setCursor(Qt::PointingHandCursor);
    // The init-capture copies this radio's value out of the structured binding.
    QObject::connect(radio, &QAbstractButton::clicked, radio, [chosen, value = value](bool) { chosen(value); });
    layout->addWidget(radio);
  }
  return group;
}

QWidget* enabled_row(SettingsPages& pages, EnabledFlag flag, const Settings& s) {
  // Any flag other than Move or Resize reads ring_enabled. This file passes only Move, Resize and
  // Ring.
  const bool on = flag == EnabledFlag::Move ? s.move_enabled : flag == EnabledFlag::Resize ? s.resize_enabled
                                                                                            : s.ring_enabled;
  // The handler keeps a reference to pages, so pages must outlive the switch.
  auto* control = switch_control(pages, "enabled", on, true, [&pages, flag](bool value) {
    change_settings(pages, [flag, value](Settings& s, Settings::Cx& cx, Platform& platform) {
      if (flag == EnabledFlag::Move) s.set_move_enabled(cx, platform, value);
      if (flag == EnabledFlag::Resize) s.set_resize_enabled(cx, platform, value);
      if (flag == EnabledFlag::Ring) s.set_ring_enabled(cx, platform, value);
    });
  });
  const auto& palette = palette_of(pages);
  return setting_row(words::local("tovra::settings", "Enabled"), control, std::nullopt, palette.label,
                     palette.secondary_label);
}

QWidget* general_body(SettingsPages& pages) {
  const Settings s = read_settings(pages);
  const auto& palette = palette_of(pages);
  auto* login = switch_control(pages, "launches_at_login", s.launches_at_login, true, [&pages](bool on) {
    const Model model = pages.model();
    pages.act([model, on, &pages] {
      // The setter's result is the update's result: an error when the login item could not be
      // changed.
      const auto error = model.app->update(model.settings, [&](Settings& settings, Settings::Cx& cx) {
        return settings.set_launches_at_login(cx, *model.platform, on);
      });
      if (error) {
        tovra_core::settings::report_login_failure(*error);
        // Nothing changed, so nothing notifies: show the stored value again.
        pages.rebuild();
      }
    });
  });
  auto* heading = styled_text(words::local("tovra::settings", "Permissions"), palette.label, 14, 600);
  // The 20-point top margin separates the permissions heading from the switch above it.
  heading->setContentsMargins(0, 20, 0, 4);
  return column(
      {setting_row(words::local("tovra::settings", "Open Tovra at login"), login, std::nullopt, palette.label,
                   palette.secondary_label),
       heading, permission_row(pages, Permission::Accessibility, words::local("tovra::settings", "Window control")),
       permission_row(pages, Permission::ScreenRecording, words::local("tovra::settings", "Window previews"))},
      0);
}

QWidget* panel_body(SettingsPages& pages) {
  const Settings s = read_settings(pages);
  const auto& palette = palette_of(pages);
  auto* side = radio_group<Side>(
      "panel_side",
      {{words::local("tovra::settings", "Left"), Side::Left}, {words::local("tovra::settings", "Right"), Side::Right}},
      s.panel_side, [&pages](Side value) {
        change_settings(pages, [value](Settings& s, Settings::Cx& cx, Platform& p) { s.set_panel_side(cx, p, value); });
      });
  auto* reveal = radio_group<PanelReveal>(
      "panel_reveal",
      {{words::local("tovra::settings", "Unfold"), PanelReveal::Unfold},
       {words::local("tovra::settings", "Slide"), PanelReveal::Slide}},
      s.panel_reveal, [&pages](PanelReveal value) {
        change_settings(pages,
                        [value](Settings& s, Settings::Cx& cx, Platform& p) { s.set_panel_reveal(cx, p, value); });
      });
  // The description follows the reveal stored at build time and changes only when the page is
  // rebuilt.
  const std::string description =
      s.panel_reveal == PanelReveal::Unfold
          ? words::local("tovra::settings", "Icons stay at the edge; window titles unfold beside them.")
          : words::local("tovra::settings", "The whole panel slides out, icons first.");
  return column({setting_row(words::local("tovra::settings", "Screen edge"), side, std::nullopt, palette.label,
                             palette.secondary_label),
                 setting_row(words::local("tovra::settings", "Opening style"), reveal, description, palette.label,
                             palette.secondary_label)},
                0);
}

QWidget* previews_body(SettingsPages& pages) {
  const Settings s = read_settings(pages);
  const auto& palette = palette_of(pages);
  // The platform family selects the wording, such as the hover-with-key and other-desktop terms
  // and whether a screen-recording term exists.
  const words::Words& terms = words::of(pages.model().platform->family());
  auto* trigger = radio_group<PreviewTrigger>(
      "preview_trigger",
      {{words::local("tovra::settings", "On hover"), PreviewTrigger::Hover},
       {words::local(words::context, terms.hover_with_key), PreviewTrigger::CommandKey}},
      s.preview_trigger, [&pages](PreviewTrigger value) {
        change_settings(pages,
                        [value](Settings& s, Settings::Cx& cx, Platform& p) { s.set_preview_trigger(cx, p, value); });
      });
  using illustration::Scenario;
  // The scenario is view state, not a setting: the choice goes to choose_scenario and the current
  // value comes from pages.state().
  auto* scenarios =
      radio_group<Scenario>("scenario",
                            {{words::local("tovra::settings", "Visible window"), Scenario::Visible},
                             {words::local("tovra::settings", "Minimized window"), Scenario::Minimized},
                             {words::local(words::context, terms.other_desktop), Scenario::OtherSpace}},
                            pages.state().scenario, [&pages](Scenario value) { pages.choose_scenario(value); });
  // When the platform's words have no screen-recording term, column receives nullptr in place of
  // the permission row, as it does for the optional rows of the resize and about bodies.
  return column({setting_row(words::local("tovra::settings", "Show preview"), trigger, std::nullopt, palette.label,
                             palette.secondary_label),
                 terms.screen_recording ? permission_row(pages, Permission::ScreenRecording,
                                                         words::local(words::context, terms.screen_recording))
                                        : nullptr,
                 text(words::local("tovra::settings", "Try a window"), palette.label), scenarios},
                22);
}

QWidget* move_body(SettingsPages& pages) {
  const Settings s = read_settings(pages);
  const auto& palette = palette_of(pages);
  // The switch still shows the stored value while moving is off; it is only disabled.
  auto* stays = switch_control(pages, "stays_on_screen", s.move_stays_on_screen, s.move_enabled, [&pages](bool on) {
    change_settings(pages, [on](Settings& s, Settings::Cx& cx, Platform& p) { s.set_move_stays_on_screen(cx, p, on); });
  });
  return column(
      {enabled_row(pages, EnabledFlag::Move, s),
       column({chord_row(pages, words::local("tovra::settings", "Move with"), WhichChord::Move, s.move_enabled),
               setting_row(words::local("tovra::settings", "Within screen"), stays,
                           words::local("tovra::settings", "Keep the whole window visible while moving it."),
                           palette.label, palette.secondary_label)},
              0)},
      0);
}

std::string corner_label(ResizeCorner corner) {
  return corner == ResizeCorner::BottomRight ? words::local("tovra::settings", "Bottom-right")
                                             : words::local("tovra::settings", "Nearest pointer");
}

QWidget* resize_body(SettingsPages& pages) {
  const Settings s = read_settings(pages);
  const auto& palette = palette_of(pages);
  auto* face = text(corner_label(s.resize_corner), palette.label);
  face->setWordWrap(false);
  // The drop-down shows the menu held in the page state, and the callback asks pages to open it.
  auto* corner = new DropDownButton(pages.look(), face, pages.state().corner_menu.get(), [&pages] { pages.open_corner(); });
  corner->setObjectName(QStringLiteral("resize_corner"));
  corner->setEnabled(s.resize_enabled);
  const std::string corner_description =
      s.resize_corner == ResizeCorner::BottomRight
          ? words::local("tovra::settings", "The bottom-right corner follows the pointer; the top-left stays fixed.")
          : words::local("tovra::settings", "The nearest corner follows the pointer; the opposite corner stays fixed.");
  auto* stays =
      switch_control(pages, "stays_on_screen", s.resize_stays_on_screen, s.resize_enabled, [&pages](bool on) {
        change_settings(pages,
                        [on](Settings& s, Settings::Cx& cx, Platform& p) { s.set_resize_stays_on_screen(cx, p, on); });
      });
  QWidget* note = nullptr;
  // The note appears only under the conditions that shortcuts_clash checks.
  if (shortcuts_clash(s)) {
    note = muted(words::local("tovra::settings", clash_note), palette.secondary_label);
    note->setObjectName(QStringLiteral("clash_note"));
  }
  return column(
      {enabled_row(pages, EnabledFlag::Resize, s),
       column({chord_row(pages, words::local("tovra::settings", "Resize with"), WhichChord::Resize, s.resize_enabled),
               setting_row(words::local("tovra::settings", "Resize corner"), corner, corner_description, palette.label,
                           palette.secondary_label),
               setting_row(words::local("tovra::settings", "Within screen"), stays,
                           words::local("tovra::settings", "Keep the window within the screen while resizing it."),
                           palette.label, palette.secondary_label),
               note},
              0)},
      0);
}

QWidget* direction_cell(SettingsPages& pages, Direction direction, std::optional<Zone> zone, bool enabled) {
  const auto& palette = palette_of(pages);
  // direction_label returns a string_view over a literal, so data() is null-terminated.
  // Translation happens here with its context.
  auto* name = muted(words::local("tovra::settings", direction_label(direction).data()), palette.secondary_label);
  auto* picture = new illustration::ZoneIcon(32, 23, qcolor(palette.accent), zone);
  picture->setObjectName(QStringLiteral("zone_icon"));
  auto* zone_name = muted(words::zone_label(zone), palette.label);
  zone_name->setObjectName(QStringLiteral("zone_label"));
  for (QLabel* label : {name, zone_name}) label->setAlignment(Qt::AlignHCenter);
  auto* face = new QWidget;
  auto* layout = new QVBoxLayout(face);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  layout->addWidget(name);
  layout->addWidget(picture, 0, Qt::AlignHCenter);
  layout->addWidget(zone_name);
  auto* cell = new DropDownButton(pages.look(), face,
                                  pages.state().direction_menus[tovra_core::zone::direction::index(direction)].get(),
                                  [&pages, direction] { pages.open_direction(direction); });
  // The name is built from data() and size(), so it does not depend on a terminator; the result
  // looks like "direction:" followed by the direction's stored name.
  cell->setObjectName(QStringLiteral("direction:") +
                      QString::fromUtf8(tovra_core::zone::direction::name(direction).data(),
                                        static_cast<qsizetype>(tovra_core::zone::direction::name(direction).size())));
  cell->setEnabled(enabled);
  return cell;
}

QWidget* direction_grid(SettingsPages& pages, const Settings& s) {
  auto* grid_widget = new QWidget;
  auto* grid = new QGridLayout(grid_widget);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(8);
  // The 3 × 3 layout mirrors the screen directions, with no direction in the centre cell.
  static constexpr std::array<std::array<std::optional<Direction>, 3>, 3> cells = {{
      {Direction::UpLeft, Direction::Up, Direction::UpRight},
      {Direction::Left, std::nullopt, Direction::Right},
      {Direction::DownLeft, Direction::Down, Direction::DownRight},
  }};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const auto direction = cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
      if (direction) {
        grid->addWidget(direction_cell(pages, *direction, s.ring_zone(*direction), s.ring_enabled), row, col);
      } else {
        // The centre cell shows the ring glyph in the label colour instead of a button.
        auto* centre = new QLabel(glyph("Circle24Regular", 0xF2BC));
        centre->setFont(icon_font(24));
        centre->setAlignment(Qt::AlignCenter);
        centre->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(css(pages.look().label())));
        grid->addWidget(centre, row, col);
      }
    }
  }
  // Equal stretch makes the three columns share the width evenly.
  for (int col = 0; col < 3; ++col) grid->setColumnStretch(col, 1);
  return grid_widget;
}

QWidget* ring_body(SettingsPages& pages) {
  const Settings s = read_settings(pages);
  const auto& palette = palette_of(pages);
  auto* restore =
      push_button(pages.look(), words::local("tovra::settings", "Restore default directions"), "restore_directions");
  restore->setEnabled(s.ring_enabled);
  QObject::connect(restore, &QPushButton::clicked, restore, [&pages] {
    // Every direction in all_directions is reset to its default zone within a single update.
    change_settings(pages, [](Settings& s, Settings::Cx& cx, Platform& p) {
      for (Direction d : tovra_core::zone::all_directions) {
        s.set_ring_zone(cx, p, d, tovra_core::zone::direction::default_zone(d));
      }
    });
  });
  auto* restore_row = new QWidget;
  auto* restore_layout = new QHBoxLayout(restore_row);
  restore_layout->setContentsMargins(0, 0, 0, 0);
  restore_layout->addWidget(restore);
  // The stretch keeps the button at its natural width against the left edge.
  restore_layout->addStretch(1);
  return column(
      {enabled_row(pages, EnabledFlag::Ring, s),
       column({chord_row(pages, words::local("tovra::settings", "Open ring with"), WhichChord::Arrange, s.ring_enabled),
               text(words::local("tovra::settings", "Direction assignments"), palette.label), direction_grid(pages, s),
               restore_row},
              18)},
      0);
}

QWidget* about_body(SettingsPages& pages) {
  const Model& model = pages.model();
  const auto& palette = palette_of(pages);
  // Without an updates entity these defaults apply: nothing latest, no error, not checked and
  // automatic on.
  struct View {
    std::optional<std::string> latest, error;
    bool checking = false, checked = false, automatic = true;
  };
  View v;
  const bool known = static_cast<bool>(model.updates);
  if (known) {
    v = model.app->read(model.updates, [](const Updates& u) {
      return View{u.latest, u.error, u.checking, u.checked, u.automatic};
    });
  }
  // "Up to date" appears only after a check that found no newer version.
  const std::string installed =
      v.checked && !v.latest
          ? words::fill(words::qlocal("tovra::settings", "Installed: %1 \u00B7 Up to date"),
                        tovra_core::updates::installed_version)
          : words::fill(words::qlocal("tovra::settings", "Installed: %1"), tovra_core::updates::installed_version);
  QPushButton* button = nullptr;
  // The updates handle is copied into each handler, so a click acts on the entity that existed
  // when the page was built.
  const auto updates = model.updates;
  // A known newer version turns the button into a download button; otherwise it checks for
  // updates.
  if (v.latest) {
    button = push_button(pages.look(), words::fill(words::qlocal("tovra::settings", "Download %1"), *v.latest),
                         "version_button");
    QObject::connect(button, &QPushButton::clicked, button, [&pages, updates] {
      const Model m = pages.model();
      pages.act([m, updates] { m.app->update(updates, [](Updates& u, Updates::Cx& cx) { u.download(cx); }); });
    });
  } else {
    button = push_button(pages.look(),
                         v.checking ? words::local("tovra::settings", "Checking\u2026")
                                    : words::local("tovra::settings", "Check for updates"),
                         "version_button");
    // The check button is disabled while a check is running or when there is no updates entity.
    button->setEnabled(known && !v.checking);
    QObject::connect(button, &QPushButton::clicked, button, [&pages, updates] {
      const Model m = pages.model();
      pages.act([m, updates] { m.app->update(updates, [](Updates& u, Updates::Cx& cx) { u.check(cx); }); });
    });
  }
  QWidget* error = nullptr;
  if (v.error) {
    error = muted(words::model_text(*v.error), palette.secondary_label);
    error->setObjectName(QStringLiteral("update_error"));
  }
  // The switch is disabled when there is no updates entity to store the choice.
  auto* automatic = switch_control(pages, "automatic_updates", v.automatic, known, [&pages, updates](bool on) {
    const Model m = pages.model();
    pages.act([m, updates, on] { m.app->update(updates, [&](Updates& u, Updates::Cx& cx) { u.set_automatic(on, cx); }); });
  });
  auto* version = setting_row(words::local("tovra::settings", "Version"), button, installed, palette.label,
                              palette.secondary_label);
  // The name "installed" marks the row's description label, the installed-version text.
  version->description()->setObjectName(QStringLiteral("installed"));
  auto* body = column({version, error,
                       setting_row(words::local("tovra::settings", "Automatically check for updates"), automatic,
                                   std::nullopt, palette.label, palette.secondary_label)},
                      0);
  body->setMaximumWidth(about_max_width);
  return body;
}

}  // namespace

bool shortcuts_clash(const Settings& s) {
  // Example: both gestures enabled with both chords equal to Ctrl+Alt clash. An empty move chord
  // never clashes, even when the resize chord is empty too.
  return s.move_enabled && s.resize_enabled && !s.move_chord.empty() && s.resize_chord == s.move_chord;
}

Chord with_key(Chord chord, Key key, bool on) {
  // The chord is taken by value, so the caller's chord is left unchanged.
  chord.set(key, on);
  return chord;
}

QWidget* chord_row(SettingsPages& pages, const std::string& label, WhichChord which, bool enabled) {
  const Settings s = read_settings(pages);
  // Any value other than Move or Resize reads the arrange chord, which the ring page passes.
  const Chord chord = which == WhichChord::Move ? s.move_chord : which == WhichChord::Resize ? s.resize_chord
                                                                                             : s.arrange_chord;
  const Look& look = pages.look();
  auto* picker = new QWidget;
  picker->setObjectName(QStringLiteral("chord_picker"));
  auto* grid = new QGridLayout(picker);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(4);
  const words::Words& terms = words::of(pages.model().platform->family());
  // 13 points, or smaller until the longest key name of the user's language ("Umschalt")
  // fits a quarter of the picker beside the button's padding and border.
  constexpr double key_room = (240.0 - 3 * 4) / 4 - 10;
  QFont key_font = text_font(13, 400);
  // The loop tries 13, 12.5, … down to 9 and stops at the first size that fits. If none fits,
  // key_font stays at 9, the last size tried.
  for (double size = 13; size >= 9; size -= 0.5) {
    key_font = text_font(size, 400);
    int widest = 0;
    for (const char* name : terms.key_buttons) {
      // The names are measured in their translated form, as the buttons will show them.
      widest = std::max(widest, QFontMetrics(key_font).horizontalAdvance(words::qlocal(words::context, name)));
    }
    if (widest <= key_room) break;
  }
  int col = 0;
  for (Key key : tovra_core::shortcut::all_keys) {
    // key_buttons is indexed by the Key's underlying value.
    auto* toggle = new QPushButton(words::qlocal(words::context, terms.key_buttons[static_cast<std::size_t>(key)]));
    toggle->setObjectName(QStringLiteral("key:") + QString::fromUtf8(tovra_core::shortcut::key::stored_name(key).data()));
    toggle->setCheckable(true);
    toggle->setChecked(chord.has(key));
    toggle->setEnabled(enabled);
    toggle->setFont(key_font);
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setMinimumWidth(0);
    // An Ignored horizontal policy with a minimum width of 0 lets the equal column stretches
    // decide the widths instead of the text.
    toggle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    toggle->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 4px; "
                       "padding: 5px 4px; } QPushButton:hover { background: %4; } "
                       "QPushButton:checked { background: %5; color: %6; border: 1px solid %5; } "
                       "QPushButton:checked:hover { background: %7; border: 1px solid %7; } "
                       "QPushButton:disabled { color: %8; } QPushButton:checked:disabled { background: %9; "
                       "border: 1px solid %9; color: %6; }")
            .arg(css(look.control()), css(look.label()), css(look.stroke()), css(qcolor(look.design.palette.hover)),
                 css(look.accent_fill()), css(look.on_accent()), css(look.accent_hover()), css(look.secondary()),
                 css(look.qpalette().color(QPalette::Disabled, QPalette::Highlight))));
    // on is the button's checked state after the click, so it says whether the key is added or
    // removed.
    QObject::connect(toggle, &QAbstractButton::clicked, toggle, [&pages, which, key](bool on) {
      change_settings(pages, [which, key, on](Settings& s, Settings::Cx& cx, Platform& p) {
        // The current chord, read inside the update, with this key changed.
        if (which == WhichChord::Move) s.set_move_chord(cx, p, with_key(s.move_chord, key, on));
        if (which == WhichChord::Resize) s.set_resize_chord(cx, p, with_key(s.resize_chord, key, on));
        if (which == WhichChord::Arrange) s.set_arrange_chord(cx, p, with_key(s.arrange_chord, key, on));
      });
    });
    grid->addWidget(toggle, 0, col);
    grid->setColumnStretch(col, 1);
    ++col;
  }
  // This minimum matches the 240 points assumed by key_room.
  picker->setMinimumWidth(240);
  const auto& palette = look.design.palette;
  return setting_row(label, picker, std::nullopt, palette.label, palette.secondary_label);
}

QWidget* permission_row(SettingsPages& pages, Permission permission, const std::string& label) {
  const Model& model = pages.model();
  // The grant is read once at build time. A change shows only after the page is rebuilt.
  const bool granted = model.app->read(model.permissions, [&](const Permissions& p) { return p.granted(permission); });
  const auto& palette = palette_of(pages);
  QWidget* control = nullptr;
  if (granted) {
    control = muted(words::local("tovra::settings", "Allowed"), palette.secondary_label);
  } else {
    auto* button = push_button(pages.look(), words::local("tovra::settings", "Allow access"), "allow_access");
    QObject::connect(button, &QPushButton::clicked, button, [&pages, permission] {
      const Model m = pages.model();
      pages.act([m, permission] {
        m.app->update(m.permissions, [&](Permissions& p, Permissions::Cx& cx) { p.request(permission, cx); });
      });
    });
    control = button;
  }
  // The name takes the form "permission:" followed by the enumerator's integer value.
  control->setObjectName(QStringLiteral("permission:%1").arg(static_cast<int>(permission)));
  return setting_row(label, control, std::nullopt, palette.label, palette.secondary_label);
}

QWidget* zone_icon(const Look& look, std::optional<Zone> zone) {
  // This is the 20 × 16 icon used in the settings window's menus.
  return new illustration::ZoneIcon(20, 16, qcolor(look.design.palette.accent), zone);
}

bool gestures_available(const SettingsPages& pages) {
  const auto& model = pages.model();
  if (!model.grab) return true;  // a view without the gestures' entity shows them as they are
  // Gestures count as available only when the grab has a modifier observer.
  return model.app->read(model.grab, [](const tovra_core::grab::Grab& g) { return g.modifier_observer != nullptr; });
}

namespace {

// Above a gesture page where the session gives no program the held keys and the
// pointer (sway): the chords below are kept but not armed.
QWidget* with_unavailable_note(SettingsPages& pages, QWidget* body) {
  // When gestures are available the body is returned unchanged, without a note.
  if (gestures_available(pages)) return body;
  auto* note = muted(words::local("tovra::settings", gestures_unavailable_note), palette_of(pages).secondary_label);
  note->setObjectName(QStringLiteral("gestures_unavailable"));
  return column({note, body}, 12);
}

}  // namespace

QWidget* page_body(SettingsPages& pages, const std::string& id) {
  // page_info maps unknown identifiers to General, so any unknown identifier falls through to the
  // General body.
  const std::string_view page = page_info(id).id;
  if (page == "panel") return panel_body(pages);
  if (page == "previews") return previews_body(pages);
  if (page == "move") return with_unavailable_note(pages, move_body(pages));
  if (page == "resize") return with_unavailable_note(pages, resize_body(pages));
  if (page == "ring") return with_unavailable_note(pages, ring_body(pages));
  if (page == "about") return about_body(pages);
  return general_body(pages);
}

}  // namespace tovra::settings
