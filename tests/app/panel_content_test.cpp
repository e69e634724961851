// The panel's content for a desktop model: the order of its tiles and what each shows
// and does.
#include <gtest/gtest.h>

#include "fake_desktop.h"
#include "tovra/menus/menu.h"
#include "tovra/panel/edge_panel.h"

namespace {

using namespace tovra_test;
using tovra::panel::TileItem;
using tovra::rows::Tile;
using tovra::rows::VisualState;
using tovra_core::runtime::App;
using tovra_core::runtime::milliseconds;
using tovra_core::runtime::VirtualLoop;

// items() builds the model and records every preview rest the panel asks for. It returns the panel
// items for screen 1 with the panel on the right.
struct PanelContentTest : ::testing::Test {
  FakeDesktop platform;
  VirtualLoop loop;
  App app{loop};
  tovra::Model model;
  tovra::theme::Design design = tovra::theme::Design::from(tovra::theme::Brightness::Light, std::nullopt, false);
  // One entry per rest_on call: the window's id, or nullopt for a call without a window.
  std::vector<std::optional<std::uint32_t>> rests;

  std::vector<TileItem> items() {
    model = start_model(app, platform);
    // Replacing the model's rest_on lets hovering be observed here; the double argument is
    // ignored.
    model.rest_on = [this](const std::optional<Window>& w, double) {
      rests.push_back(w ? std::optional<std::uint32_t>(w->id) : std::nullopt);
    };
    // The Dock badges are read by the model's periodic badge refresh.
    loop.advance(tovra_core::desktop::badges_period);
    return tovra::panel::panel_items(model, 1, design, Side::Right);
  }

  // Turns a tile into short text. A glyph icon counts as the header, a marker tile shows its label
  // in brackets, and any other tile shows its label.
  static std::string describe(const Tile& tile) {
    if (tile.icon.glyph) return "header";
    if (tile.icon.marker) return "[" + tile.icon.marker->label + "]";
    return tile.label;
  }
};

// The header comes first, then Mail, the windowless application row, then each desktop's marker
// followed by its windows. "[F]" heads the section holding Film.
TEST_F(PanelContentTest, HeaderWindowlessApplicationsThenOneSectionPerSpace) {
  std::vector<std::string> shown;
  for (const auto& item : items()) shown.push_back(describe(item.build(VisualState::Rest)));
  EXPECT_EQ(shown, (std::vector<std::string>{"header", "Mail", "[1]", "Notes", "[2]", "Terminal", "[3]", "[F]", "Film"}));
}

TEST_F(PanelContentTest, RowsShowFocusDimmingAndBadges) {
  const auto all = items();
  // Indices follow the order checked above: 1 is Mail, 3 is Notes, and 5 is the Terminal window.
  const Tile mail = all[1].build(VisualState::Rest);
  const Tile notes = all[3].build(VisualState::Rest);
  const Tile minimized = all[5].build(VisualState::Rest);
  const auto& p = design.palette;

  EXPECT_EQ(mail.icon.badge, (tovra::rows::Badge{tovra::rows::Badge::Kind::Counter, "99+"}));
  EXPECT_EQ(notes.icon.badge, (tovra::rows::Badge{tovra::rows::Badge::Kind::Counter, "12"}));

  // The focused window's row has the focused background and an accent ring, and a focused hover
  // colour on hover. An application row at rest has a default, empty Argb background.
  EXPECT_EQ(notes.background.color, p.focused);
  EXPECT_EQ(notes.icon.ring, p.accent);
  EXPECT_EQ(all[3].build(VisualState::Hover).background.color, p.focused_hover);
  EXPECT_EQ(mail.background.color, tovra::theme::Argb{});
  EXPECT_EQ(all[1].build(VisualState::Pressed).background.color, p.pressed);

  // A minimized window's row is dimmed: secondary label colour and icon opacity 0.45, against
  // label colour and 1.0 for Notes.
  EXPECT_EQ(minimized.label_style.color, p.secondary_label);
  EXPECT_EQ(minimized.icon.opacity, 0.45);
  EXPECT_EQ(notes.label_style.color, p.label);
  EXPECT_EQ(notes.icon.opacity, 1.0);
  EXPECT_EQ(notes.label_style.size, 13);
}

// The showing desktop's marker is filled with the accent and uses on_accent text. Another
// desktop's marker is unfilled with a secondary-colour border and carries a 220 ms ease-in-out
// cubic curve.
TEST_F(PanelContentTest, MarkersShowWhichDesktopIsShowing) {
  const auto all = items();
  const auto showing = *all[2].build(VisualState::Rest).icon.marker;
  const auto other = *all[4].build(VisualState::Rest).icon.marker;
  EXPECT_EQ(showing.fill, design.palette.accent);
  EXPECT_EQ(showing.text_color, design.palette.on_accent);
  EXPECT_EQ(other.fill, tovra::theme::Argb{});
  EXPECT_EQ(other.border, design.palette.secondary_label);
  EXPECT_EQ(other.curve, tovra::rows::Curve::EaseInOutCubic);
  EXPECT_EQ(other.duration, milliseconds(220));
}

// A window row focuses its window, an application row activates its application, and a marker
// switches desktops. The 30 ms advance comes before the check so the switch's call is recorded.
TEST_F(PanelContentTest, ClicksFocusActivateAndSwitch) {
  auto all = items();
  all[3].press();  // Notes
  all[1].press();  // Mail
  all[4].press();  // desktop 2
  loop.advance(milliseconds(30));
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"focus 1001", "activate Mail", "press 12"}));
}

// Hovering the current row rests with no window; hovering another window rests on it; leaving it
// rests with no window again.
TEST_F(PanelContentTest, HoveringRestsThePreviewExceptOnTheCurrentRow) {
  auto all = items();
  all[3].hover(true);   // the focused window on the showing desktop
  all[5].hover(true);   // a minimized window on desktop 2
  all[5].hover(false);
  loop.run_until_idle();
  EXPECT_EQ(rests, (std::vector<std::optional<std::uint32_t>>{std::nullopt, 1002u, std::nullopt}));
  // Application rows carry an empty hover function, which converts to false.
  EXPECT_FALSE(all[1].hover);  // application rows have no hover action
}

// A secondary click opens the window menu on a window row (first entry "Close") and the
// application menu on an application row ("Quit Mail"). This pop-up records the first label and
// chooses nothing.
TEST_F(PanelContentTest, SecondaryClickOpensTheRightMenu) {
  auto all = items();
  std::vector<std::string> first_items;
  auto previous = tovra::menus::set_pop_up([&](const std::vector<tovra::menus::Entry>& entries) {
    first_items.push_back(std::get<tovra::menus::Item>(entries[0]).label);
    return std::optional<std::size_t>();
  });
  all[3].secondary();
  all[1].secondary();
  loop.run_until_idle();
  // Restored by hand because this fixture has no TearDown that does it.
  tovra::menus::set_pop_up(previous);
  EXPECT_EQ(first_items, (std::vector<std::string>{"Close", "Quit Mail"}));
}

// Screen id 99 gives an empty item list.
TEST_F(PanelContentTest, UnknownScreenGivesNoContent) {
  items();
  EXPECT_TRUE(tovra::panel::panel_items(model, 99, design, Side::Right).empty());
}

}  // namespace
