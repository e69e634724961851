// The settings window's controls driven through the real widgets: each writes its value
// to the settings file through the Settings entity, and the page shows what is stored.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "settings_fixture.h"
#include "tovra/settings/drop_down_button.h"
#include "tovra/settings/pages.h"
#include "tovra/settings/illustration/zone_icon.h"
#include "tovra/settings/rows.h"
#include "tovra/settings/toggle_switch.h"

namespace tovra_test {
namespace {

using tovra::settings::illustration::Demo;
using tovra::settings::illustration::DemoKind;
using tovra_core::shortcut::Chord;
using tovra_core::zone::Direction;
using tovra_core::zone::Zone;

// One control's case: the page to visit, what to do there through the fixture, the key in the
// settings file and the text it must hold afterwards.
struct ControlCase {
  const char* page;
  std::function<void(SettingsViewTest&)> act;
  const char* key;
  const char* value;
};

class SettingsWindow : public SettingsViewTest {};

TEST_F(SettingsWindow, EachControlWritesItsSettingToTheFile) {
  // The cases run in order in a single window, each on the state the earlier ones left. The key
  // rows show the stored chords: option added to the move keys gives control+option+shift, shift
  // taken from the resize keys leaves option, and command taken from the ring keys leaves control.
  const ControlCase cases[] = {
      {"panel", [](auto& t) { t.click("panel_side:0"); }, "panel_side", "left"},
      {"panel", [](auto& t) { t.click("panel_reveal:1"); }, "panel_reveal", "slide"},
      {"previews", [](auto& t) { t.click("preview_trigger:0"); }, "preview_trigger", "hover"},
      {"move", [](auto& t) { t.click("stays_on_screen"); }, "move_stay_on_screen", "off"},
      {"move", [](auto& t) { t.click("key:option"); }, "grab_move", "control+option+shift"},
      {"move", [](auto& t) { t.click("enabled"); }, "move_enabled", "off"},
      {"resize", [](auto& t) { t.click("stays_on_screen"); }, "resize_stay_on_screen", "off"},
      {"resize", [](auto& t) { t.choose("resize_corner", "Nearest pointer"); }, "grab_resize_corner", "nearest"},
      {"resize", [](auto& t) { t.click("key:shift"); }, "grab_resize", "option"},
      {"resize", [](auto& t) { t.click("enabled"); }, "resize_enabled", "off"},
      {"ring", [](auto& t) { t.click("key:command"); }, "grab_arrange", "control"},
      {"ring", [](auto& t) { t.choose("direction:down-left", "Do nothing"); }, "ring_down-left", "none"},
      {"ring", [](auto& t) { t.choose("direction:up", "Top half"); }, "ring_up", "top-half"},
      {"ring", [](auto& t) { t.click("enabled"); }, "ring", "off"},
      {"about", [](auto& t) { t.click("automatic_updates"); }, "automatic_updates", "off"},
  };
  open();
  for (const auto& c : cases) {
    // Names the key in every failure message from this turn.
    SCOPED_TRACE(c.key);
    go(c.page);
    c.act(*this);
    EXPECT_EQ(stored(c.key), std::string(c.value));
  }
  // The login item is the system's, not a stored key.
  go("general");
  click("launches_at_login");
  EXPECT_TRUE(platform.login);
  EXPECT_TRUE(find<tovra::settings::ToggleSwitch>("launches_at_login")->isChecked());
}

TEST_F(SettingsWindow, TurningOffEveryMoveKeyStoresAnEmptyChordAndStopsTheIllustration) {
  open();
  go("move");
  // Adding option above gives control+option+shift, so the move keys are control and shift here,
  // and clicking both leaves none, which is stored as an empty string.
  for (const char* key : {"key:control", "key:shift"}) click(key);
  EXPECT_EQ(stored("grab_move"), std::string());
  EXPECT_TRUE(settings().move_chord.empty());
  for (const char* key : {"key:control", "key:option", "key:shift", "key:command"}) {
    EXPECT_FALSE(find<QPushButton>(key)->isChecked()) << key;
  }
  auto* preview = pages().illustration();
  EXPECT_FALSE(preview->config().enabled);
  // The illustration stops on its last frame and shows its hint.
  EXPECT_EQ(preview->value(), 1);  // the last frame, still
  EXPECT_TRUE(preview->hint()->isVisible());
}

TEST_F(SettingsWindow, AGestureThatIsOffShowsItsStoredValuesDisabled) {
  open();
  go("move");
  // Turns move off: its controls become disabled but still show the stored values.
  click("enabled");
  auto* control = find<QPushButton>("key:control");
  EXPECT_FALSE(control->isEnabled());
  EXPECT_TRUE(control->isChecked());
  auto* stays = find<tovra::settings::ToggleSwitch>("stays_on_screen");
  EXPECT_FALSE(stays->isEnabled());
  EXPECT_TRUE(stays->isChecked());
}

TEST_F(SettingsWindow, TheClashNoteShowsExactlyWhileBothGesturesShareTheirKeys) {
  // Changes the settings through the entity, as code outside the page would, then settles so the
  // page rebuilds.
  auto set = [&](auto change) {
    app.update(model.settings, [&](tovra_core::settings::Settings& s, auto& cx) { change(s, cx); });
    settle();
  };
  auto note_shown = [&] { return find<QLabel>("clash_note") != nullptr; };
  open();
  go("resize");
  EXPECT_FALSE(note_shown());
  // A change made elsewhere (the entity itself) shows at once.
  set([&](auto& s, auto& cx) { s.set_resize_chord(cx, platform, s.move_chord); });
  EXPECT_TRUE(note_shown());
  EXPECT_EQ(find<QLabel>("clash_note")->text().toStdString(), tovra::settings::clash_note);
  set([&](auto& s, auto& cx) { s.set_move_enabled(cx, platform, false); });
  EXPECT_FALSE(note_shown());
  set([&](auto& s, auto& cx) { s.set_move_enabled(cx, platform, true); });
  EXPECT_TRUE(note_shown());
  // Through the page this time; the note goes as soon as resize is off.
  click("enabled");  // resize off
  EXPECT_FALSE(note_shown());
  set([&](auto& s, auto& cx) {
    s.set_resize_enabled(cx, platform, true);
    s.set_move_chord(cx, platform, Chord{});
    s.set_resize_chord(cx, platform, Chord{});
  });
  EXPECT_FALSE(note_shown());  // no move key: nothing to clash with
}

TEST_F(SettingsWindow, ChoosingAZoneStoresItReplaysThatDirectionAndShowsItOnTheCell) {
  open();
  go("ring");
  const auto replays = pages().state().replays;
  // Choosing a zone also makes the ring demo follow that direction and counts one more replay.
  choose("direction:down-left", "Right half");
  EXPECT_EQ(settings().ring_zone(Direction::DownLeft), Zone::RightHalf);
  EXPECT_EQ(pages().state().demo, Demo::ring(Direction::DownLeft));
  EXPECT_EQ(pages().state().replays, replays + 1);
  EXPECT_EQ(pages().illustration()->config().zone, Zone::RightHalf);
  // Playing from the start.
  EXPECT_EQ(pages().illustration()->value(), 0);
  pages().illustration()->run_to(220);
  // 220 ms of the 2200 ms run is 0.1, so the replay started from 0.
  EXPECT_NEAR(pages().illustration()->value(), 0.1, 1e-6);
  auto* cell = find<tovra::settings::DropDownButton>("direction:down-left");
  EXPECT_EQ(dynamic_cast<tovra::settings::illustration::ZoneIcon*>(cell->findChild<QWidget*>("zone_icon"))->zone(), Zone::RightHalf);
  EXPECT_EQ(cell->findChild<QLabel*>("zone_label")->text(), "Right half");
  // The menu lists the ten zones and "Do nothing", the stored one checked.
  QTest::mouseClick(cell, Qt::LeftButton);
  QStringList texts, checked;
  for (QAction* a : cell->menu()->actions()) {
    texts << a->text();
    if (a->isChecked()) checked << a->text();
  }
  cell->menu()->hide();
  // Ten zones and "Do nothing": eleven entries, with Fill first and "Do nothing" last.
  EXPECT_EQ(texts.size(), 11);
  EXPECT_EQ(texts.front(), "Fill the screen");
  EXPECT_EQ(texts.back(), "Do nothing");
  EXPECT_EQ(checked, QStringList{"Right half"});
}

TEST_F(SettingsWindow, RestoreDefaultDirectionsBringsBackEveryZoneInOneUpdate) {
  open();
  // Clears every direction through the entity, so the restore has something to bring back.
  app.update(model.settings, [&](tovra_core::settings::Settings& s, auto& cx) {
    for (Direction d : tovra_core::zone::all_directions) s.set_ring_zone(cx, platform, d, std::nullopt);
  });
  go("ring");
  int notifications = 0;
  // Held in a named variable for the rest of the test; it counts each notification of the settings
  // entity.
  auto counting = app.observe(model.settings, [&] { ++notifications; });
  click("restore_directions");
  // One notification for the whole restore, not one per direction.
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(settings().ring_zones, tovra_core::settings::default_ring_zones());
  // Three directions are checked on disk as samples of the restored defaults.
  EXPECT_EQ(stored("ring_up"), std::string("fill"));
  EXPECT_EQ(stored("ring_down"), std::string("centred"));
  EXPECT_EQ(stored("ring_up-left"), std::string("top-left"));
}

TEST_F(SettingsWindow, TheVersionRowFollowsTheUpdateStates) {
  using tovra_core::updates::Updates;
  // Changes the update state directly and notifies, then settles so the row rebuilds.
  auto set = [&](auto change) {
    app.update(model.updates, [&](Updates& u, Updates::Cx& cx) {
      change(u);
      cx.notify();
    });
    settle();
  };
  auto button = [&] { return find<QPushButton>("version_button"); };
  auto installed = [&] { return find<QLabel>("installed")->text().toStdString(); };
  open();
  go("about");
  EXPECT_EQ(button()->text(), "Check for updates");
  EXPECT_TRUE(button()->isEnabled());
  EXPECT_EQ(installed(), "Installed: 0.2.0");

  // The fake desktop's http_get waits until answer_http opens its gate, so the "Checking" state
  // stays visible here.
  click("version_button");  // starts a check: "Checking…", disabled
  EXPECT_TRUE(app.read(model.updates, [](const Updates& u) { return u.checking; }));
  EXPECT_EQ(button()->text(), "Checking\u2026");
  EXPECT_FALSE(button()->isEnabled());
  platform.answer_http();
  // The answer arrives from another thread, so the loop waits for its post instead of just running
  // until idle. answer_http does nothing the second time, so TearDown can call it again.
  ASSERT_TRUE(loop.run_until([&] { return !app.read(model.updates, [](const Updates& u) { return u.checking; }); }));
  settle();
  EXPECT_EQ(button()->text(), "Check for updates");

  set([](Updates& u) {
    u.error.reset();
    u.checked = true;
  });
  // A check without an error adds "Up to date" after a middle dot.
  EXPECT_EQ(installed(), "Installed: 0.2.0 \u00B7 Up to date");
  EXPECT_EQ(find<QLabel>("update_error"), nullptr);

  set([](Updates& u) { u.error = tovra_core::updates::check_failed_message; });
  ASSERT_NE(find<QLabel>("update_error"), nullptr);
  EXPECT_EQ(find<QLabel>("update_error")->text().toStdString(), tovra_core::updates::check_failed_message);

  set([](Updates& u) {
    u.error.reset();
    u.latest = "1.2.3";
  });
  EXPECT_EQ(button()->text(), "Download 1.2.3");
  EXPECT_EQ(installed(), "Installed: 0.2.0");
  // With a newer version known, the button opens the download address through the platform, which
  // records the call.
  click("version_button");
  EXPECT_EQ(platform.calls.back(), "open " + std::string(tovra_core::updates::download_address));
}

TEST_F(SettingsWindow, PermissionRowsAskForWhatIsMissing) {
  // Recording is denied and the permissions are read again before the window opens, so row 1 asks
  // while row 0 shows Allowed.
  platform.recording = false;
  app.update(model.permissions, [](auto& p, auto& cx) { p.refresh(cx); });
  open();
  EXPECT_EQ(find<QLabel>("permission:0")->text(), "Allowed");
  click("permission:1");
  EXPECT_EQ(platform.calls.back(), "request recording");
  platform.recording = true;
  app.update(model.permissions, [](auto& p, auto& cx) { p.refresh(cx); });
  settle();
  EXPECT_EQ(find<QLabel>("permission:1")->text(), "Allowed");
}

TEST_F(SettingsWindow, PagesChooseTheirDemoAndTheScenarioReplaysThePreview) {
  open();
  EXPECT_EQ(pages().state().page, "general");
  const struct {
    const char* page;
    DemoKind kind;
  } demos[] = {{"panel", DemoKind::Panel}, {"previews", DemoKind::Preview}, {"move", DemoKind::Move},
               {"resize", DemoKind::Resize}, {"ring", DemoKind::Ring}, {"about", DemoKind::Panel}};
  // Visiting a page picks its demo but counts no replay; about falls back to the panel demo.
  for (const auto& d : demos) {
    go(d.page);
    EXPECT_EQ(pages().state().demo.kind(), d.kind) << d.page;
    EXPECT_EQ(pages().state().replays, 0u);
  }
  go("previews");
  click("scenario:1");
  EXPECT_EQ(pages().state().scenario, tovra::settings::illustration::Scenario::Minimized);
  EXPECT_EQ(pages().state().replays, 1u);
  EXPECT_TRUE(find<QRadioButton>("scenario:1")->isChecked());
  // It plays from the start: the window is still hidden early in the run.
  pages().illustration()->run_to(660);
  EXPECT_NEAR(pages().illustration()->value(), 0.3, 1e-6);
  EXPECT_EQ(pages().illustration()->canvas()->scene().desktop.opacity, 0);
  // An unknown page id leaves the general page showing.
  pages().select("nowhere");
  settle();
  EXPECT_EQ(pages().content()->objectName(), "page:general");
}

TEST_F(SettingsWindow, NarrowWindowsStackTheIllustrationAndTheRows) {
  open();
  go("move");
  auto* split = find<tovra::settings::AdaptiveBox>("illustration_split");
  EXPECT_FALSE(split->stacked());
  // 700 wide leaves 464 for the content, enough for some rows to stay side by side but too little
  // for the illustration beside them.
  window->resize(700, 640);  // the content is 700 − 180 − 56 = 464 wide
  settle();
  EXPECT_TRUE(split->stacked());
  auto* illustration = pages().illustration();
  EXPECT_GT(illustration->mapTo(split, QPoint()).y(), 0);
  bool some_row_side_by_side = false;
  for (auto* row : all<tovra::settings::SettingRow>()) {
    some_row_side_by_side |= !row->box()->stacked();
    EXPECT_GE(row->height(), tovra::settings::row_min_height);
  }
  EXPECT_TRUE(some_row_side_by_side);
  // 500 wide leaves 264, too narrow for any row to stay side by side.
  window->resize(500, 640);  // 264: the rows stack too
  settle();
  for (auto* row : all<tovra::settings::SettingRow>()) {
    EXPECT_TRUE(row->box()->stacked());
  }
}

}  // namespace
}  // namespace tovra_test
