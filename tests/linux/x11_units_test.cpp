// The X backend's pure parts: struts, text, icons, PNG, modifier keys, desktop entries,
// grouping, Spaces over several monitors, the pointer followed from raw motion, and the
// change values of a notice.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "tovra_linux/x11/applications/desktop_entry.h"
#include "tovra_linux/x11/applications/grouping.h"
#include "tovra_linux/x11/badges/badges.h"
#include "tovra_linux/x11/capture/pixels.h"
#include "tovra_linux/x11/desktops/spaces.h"
#include "tovra_linux/x11/icons/net_wm_icon.h"
#include "tovra_linux/x11/input/modifier_keys.h"
#include "tovra_linux/x11/input/pointer_track.h"
#include "tovra_linux/x11/properties/properties.h"
#include "tovra_linux/x11/screens/scaling.h"
#include "tovra_linux/x11/screens/struts.h"
#include "tovra_linux/x11/backend/watcher.h"

namespace tovra_linux::x11 {
namespace {

using tovra_core::platform::Change;
using tovra_core::platform::Frame;

// Unit tests, one or more per part of the X backend that works without a server: struts, pixel and
// point scaling, UTF-8 cleanup, _NET_WM_ICON picking, pixmap conversion, modifier keys, pointer
// tracking, desktop entries, badges, grouping, Spaces and the watcher's change mapping. Each test
// builds its input by hand, often as a table of rows or cases, and checks the value a single free
// function or small class returns. Only the desktop entry folder test touches disk, in a temporary
// directory it removes again.
TEST(X11Struts, ShrinkOnlyTheMonitorsTheirBandsCover) {
  // Two monitors side by side on a 2560 × 800 root.
  const Frame left{0, 0, 1280, 800}, right{1280, 0, 1280, 800};
  // Fields run left, right, top, bottom, then a start and end pair per edge: a 30-pixel top band
  // spanning x 0 to 1279, so only the left monitor.
  const Strut top_left_only{0, 0, 30, 0, 0, 0, 0, 0, 0, 1279, 0, 0};
  const Strut bottom_all{0, 0, 0, 48, 0, 0, 0, 0, 0, 0, 0, 2559};
  const Strut right_edge{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Strut right_dock = right_edge;
  // 64 pixels off the root's right edge for y 100 to 700; the right monitor ends at x 2560 too, so
  // its width drops from 1280 to 1216.
  right_dock.right = 64, right_dock.right_start_y = 100, right_dock.right_end_y = 700;
  Strut swallowing{};
  // 5000 pixels from the left is wider than any monitor, so the row below expects the monitor back
  // unchanged.
  swallowing.left = 5000, swallowing.left_end_y = 799;
  struct Row {
    const char* name;
    Frame monitor;
    std::vector<Strut> struts;
    Frame usable;
  } rows[] = {
      {"no struts", left, {}, left},
      {"top band on its monitor", left, {top_left_only}, {0, 30, 1280, 770}},
      {"top band on the other monitor", right, {top_left_only}, right},
      {"bottom band across both", right, {bottom_all}, {1280, 0, 1280, 752}},
      {"right dock reaches only the right monitor", right, {right_dock}, {1280, 0, 1216, 800}},
      {"right dock leaves the left monitor", left, {right_dock}, left},
      {"two struts combine", left, {top_left_only, bottom_all}, {0, 30, 1280, 722}},
      {"a band wider than the monitor is ignored", left, {swallowing}, left},
  };
  // Example: both bands on the left monitor take 30 from the top and 48 from the bottom, so height
  // is 800 − 78 = 722 from y 30.
  for (const auto& row : rows) EXPECT_EQ(usable_frame(row.monitor, row.struts, 2560, 800), row.usable) << row.name;
}

TEST(X11Struts, ThePlainStrutSpansTheWholeEdge) {
  // Four values give a band spanning the whole edge, so 25 off the top leaves y 25 and height 775.
  auto s = strut_from({0, 0, 25, 0}, 1280, 800);
  ASSERT_TRUE(s);
  EXPECT_EQ(usable_frame({0, 0, 1280, 800}, {*s}, 1280, 800), (Frame{0, 25, 1280, 775}));
  // A two-value list makes no strut.
  EXPECT_FALSE(strut_from({1, 2}, 1280, 800));
}

TEST(X11Scaling, PointsKeepEachMonitorsOriginAndScaleItsOffsets) {
  using tovra_core::platform::Point;
  // A 2880 × 1800 monitor at scale 2 and a 1920 × 1080 one at scale 1 right of it.
  const std::vector<Monitor> monitors{{1, "HiDPI", {0, 0, 2880, 1800}, true}, {2, "Plain", {2880, 0, 1920, 1080}, false}};
  // Monitor 0 at scale 2 halves its size in points while keeping its origin; monitor 1 at scale 1
  // keeps its pixel frame at x 2880.
  const Scaling units(monitors, {2.0, 1.0});
  EXPECT_FALSE(units.identity());
  EXPECT_EQ(units.monitor_in_points(0), (Frame{0, 0, 1440, 900}));
  EXPECT_EQ(units.monitor_in_points(1), (Frame{2880, 0, 1920, 1080}));
  struct Case {
    Point pixels, points;
  };
  // Each case round-trips: (2000, 1000) lies on monitor 0, so offsets from its origin are halved
  // to (1000, 500); (4000, 500) lies on monitor 1 and stays.
  for (const auto& c : std::vector<Case>{{{0, 0}, {0, 0}},
                                          {{2000, 1000}, {1000, 500}},
                                          {{2879, 1799}, {1439.5, 899.5}},
                                          {{2880, 10}, {2880, 10}},
                                          {{4000, 500}, {4000, 500}}}) {
    EXPECT_EQ(units.to_points(c.pixels), c.points) << c.pixels.x;
    EXPECT_EQ(units.to_pixels(c.points), c.pixels) << c.points.x;
  }
  // A rectangle goes by the monitor of its centre, which also scales its size.
  EXPECT_EQ(units.to_points(Frame{200, 100, 800, 600}), (Frame{100, 50, 400, 300}));
  EXPECT_EQ(units.to_pixels(Frame{100, 50, 400, 300}), (Frame{200, 100, 800, 600}));
  // The centre (3400, 400) lies on the scale-1 monitor, so neither origin nor size changes.
  EXPECT_EQ(units.to_points(Frame{3000, 100, 800, 600}), (Frame{3000, 100, 800, 600}));
  EXPECT_EQ(units.scale_at(Frame{100, 50, 400, 300}), 2.0);
  // Nonsense scales count as 1.
  const Scaling odd(monitors, {0.0, -2.0});
  EXPECT_TRUE(odd.identity());
  EXPECT_EQ(Scaling().to_points(Point{5, 6}), (Point{5, 6}));
}

TEST(X11Text, InvalidUtf8BecomesReplacementCharacters) {
  struct Row {
    std::string raw, valid;
  } rows[] = {
      {"plain", "plain"},
      {"gr\xC3\xBC\xC3\x9F", "gr\xC3\xBC\xC3\x9F"},           // valid two-byte sequences stay
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},                      // a byte that never starts a sequence
      {"a\xC3", "a\xEF\xBF\xBD"},                              // cut short at the end
      {"\xC0\xAF", "\xEF\xBF\xBD"},                            // an overlong form
      {"\xED\xA0\x80", "\xEF\xBF\xBD"},                        // a surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},               // four bytes
  };
  // Bad bytes become the replacement character while valid sequences of two to four bytes pass
  // unchanged.
  for (const auto& row : rows) EXPECT_EQ(valid_utf8(row.raw), row.valid);
  // Each Latin-1 byte above 0x7F becomes a two-byte UTF-8 sequence.
  EXPECT_EQ(latin1_to_utf8("caf\xE9"), "caf\xC3\xA9");
}

TEST(X11Icons, PicksTheSmallestIconAtLeastTheSizeAndDistrustsLengths) {
  // Builds one _NET_WM_ICON block: width, height, then width × height ARGB values.
  auto block = [](std::uint32_t w, std::uint32_t h, std::uint32_t argb) {
    std::vector<std::uint32_t> v{w, h};
    v.insert(v.end(), std::size_t(w) * h, argb);
    return v;
  };
  auto concat = [](std::initializer_list<std::vector<std::uint32_t>> parts) {
    std::vector<std::uint32_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  auto icons = concat({block(16, 16, 0xFF0000FF), block(64, 64, 0xFF00FF00), block(128, 128, 0xFFFF0000)});
  // With 16, 64 and 128 on offer for size 48, the smallest at least 48 wins: 64.
  auto picked = pick_net_wm_icon(icons, 48);
  ASSERT_TRUE(picked);
  EXPECT_EQ(picked->width(), 64);
  EXPECT_EQ(picked->pixel(0, 0), 0xFF00FF00u);  // green, ARGB as it came
  // When no icon reaches the size, the largest one is taken: 32 over 16.
  EXPECT_EQ(pick_net_wm_icon(concat({block(16, 16, 1), block(32, 32, 2)}), 48)->width(), 32);

  // Claims a million pixels, carries four.
  const std::vector<std::uint32_t> lie{1000, 1000, 1, 2, 3, 4};
  // The header promises 1000 × 1000 values but only four follow, so the block is rejected rather
  // than read past the end.
  EXPECT_FALSE(pick_net_wm_icon(lie, 48));
  // A valid block before a lying one still counts.
  auto partly = concat({block(24, 24, 5), {4000, 4000, 1}});
  // The 24 × 24 block is complete and is kept; the lying block after it is dropped, and 24 is the
  // largest left.
  EXPECT_EQ(pick_net_wm_icon(partly, 48)->width(), 24);
  EXPECT_FALSE(pick_net_wm_icon(std::vector<std::uint32_t>{}, 48));
  // An empty list and a lone width without a height both give no icon.
  EXPECT_FALSE(pick_net_wm_icon(std::vector<std::uint32_t>{7}, 48));
}

TEST(X11Pixels, ScaleAndFillAlpha) {
  // Two pixels in a row with a padded stride; depth 24 gets opaque alpha.
  std::vector<std::uint8_t> data{1, 2, 3, 0, 4, 5, 6, 0, 99, 99};
  // Width 2, height 1, stride 10: eight bytes of pixels, the two trailing bytes are padding and
  // dropped, and each fourth byte becomes 255.
  auto bgra = bgra_from_zpixmap(data, 2, 1, 10, true);
  EXPECT_EQ(bgra, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));
  // Three pixels need 12 bytes but only 10 exist, so the result is empty.
  EXPECT_TRUE(bgra_from_zpixmap(data, 3, 1, 10, true).empty());  // too little data
  // Halving two pixels to one averages each channel and rounds down: (1+4)/2 gives 2, (2+5)/2
  // gives 3, (3+6)/2 gives 4.
  auto half = scale_bgra(bgra, 2, 1, 1, 1);
  EXPECT_EQ(half, (std::vector<std::uint8_t>{2, 3, 4, 255}));
}

TEST(X11ModifierKeys, ComeFromTheKeyboardMapping) {
  // Two symbols per code, codes from 8: Shift_L, a, Super_L, Alt_L (second column), Control_R.
  const std::vector<std::uint32_t> syms{kShiftL, 0, 0x61, 0x41, kSuperL, 0, 0, kAltL, kControlR, 0};
  auto codes = modifier_codes(syms, 8, 2);
  EXPECT_EQ(codes.size(), 4u);
  EXPECT_EQ(codes.at(8), ModifierKey::Shift);
  // Super_L counts as Command and Alt_L as Option, the latter found in the second column.
  EXPECT_EQ(codes.at(10), ModifierKey::Command);
  EXPECT_EQ(codes.at(11), ModifierKey::Option);
  // Codes 8 and 10 set Shift and Command; code 9 is ignored.
  auto m = modifiers_of({8, 10, 9}, codes);
  EXPECT_EQ(m, (tovra_core::platform::Modifiers{false, false, true, true}));
  // Control and Mod1 in an X state mask set the first two fields, the same two the Control and Alt
  // keys set in the xterm test.
  EXPECT_EQ(modifiers_of_mask(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1),
            (tovra_core::platform::Modifiers{true, true, false, false}));
}

TEST(X11PointerTrack, AReplyCountsTheMotionNumberedBeforeItsQueryAndWins) {
  using tovra_core::platform::Point;
  struct Case {
    const char* what;
    std::function<void(PointerTrack&)> events;
    std::optional<Point> place;
  };
  // Each case feeds a fresh track with bounds 200 × 200, so places are held to 0..199; sequence
  // numbers decide whether motion is already inside a reply or must be added to it.
  const std::vector<Case> cases{
      {"no place before the first reply", [](PointerTrack& t) { t.query_sent(10), t.moved_by(11, {5, 0}); },
       std::nullopt},
      {"motion before the query is in its reply",
       [](PointerTrack& t) { t.query_sent(10), t.moved_by(9, {5, 0}), t.answered({100, 100}); }, Point{100, 100}},
      {"motion from the query on is added to its reply",
       [](PointerTrack& t) { t.query_sent(10), t.moved_by(10, {5, 0}), t.moved_by(12, {1, 2}), t.answered({100, 100}); },
       Point{106, 102}},
      {"motion after a reply moves the place",
       [](PointerTrack& t) { t.query_sent(10), t.answered({100, 100}), t.moved_by(11, {-2.5, 3}); },
       Point{97.5, 103}},
      {"each step is held within the root",
       [](PointerTrack& t) { t.query_sent(1), t.answered({190, 50}), t.moved_by(2, {20, -80}), t.moved_by(3, {-5, 0}); },
       Point{194, 0}},
      {"motion replayed on a reply is held within the root at each step",
       [](PointerTrack& t) { t.query_sent(1), t.moved_by(1, {20, 0}), t.moved_by(1, {-5, 0}), t.answered({190, 50}); },
       Point{194, 50}},
      {"a reply contradicting the place wins",
       [](PointerTrack& t) { t.query_sent(1), t.answered({10, 10}), t.moved_by(2, {5, 5}), t.query_sent(3), t.answered({40, 60}); },
       Point{40, 60}},
      {"motion of unknown amount leaves the reply as it is",
       [](PointerTrack& t) { t.query_sent(10), t.moved_by(10, {5, 0}), t.moved_unknown(11), t.answered({100, 100}); },
       Point{100, 100}},
      {"sequence numbers wrap",
       [](PointerTrack& t) { t.query_sent(0xfffffffe), t.moved_by(0xfffffffd, {9, 0}), t.moved_by(1, {3, 0}), t.answered({100, 100}); },
       Point{103, 100}},
      {"forgotten, nothing is known", [](PointerTrack& t) { t.query_sent(1), t.answered({10, 10}), t.forget(); },
       std::nullopt},
  };
  // Example for the clamping case: 190 + 20 is held at 199, then −5 gives 194; y 50 − 80 is held
  // at 0. Adding 15 at once would give 199 instead.
  for (const auto& c : cases) {
    PointerTrack track;
    track.set_bounds(200, 200);
    c.events(track);
    EXPECT_EQ(track.place(), c.place) << c.what;
  }
}

TEST(X11Entries, ParsesTheMainGroupAndMatchesByClass) {
  auto e = parse_desktop_entry(
      "# comment\n[Desktop Entry]\nType=Application\nName=Term Thing\nIcon=utilities-terminal\n"
      "StartupWMClass=TermThing\n[Desktop Action new]\nName=Other name\n",
      "term-thing", "/apps/term-thing.desktop");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->name, "Term Thing");
  EXPECT_EQ(e->icon, "utilities-terminal");
  EXPECT_EQ(e->startup_wm_class, "TermThing");
  // Only Type=Application is accepted, and an entry without Name is rejected.
  EXPECT_FALSE(parse_desktop_entry("[Desktop Entry]\nType=Link\nName=x\n", "x", "/x.desktop"));
  EXPECT_FALSE(parse_desktop_entry("[Desktop Entry]\nType=Application\n", "x", "/x.desktop"));

  // A folder with three entries: one by StartupWMClass, one by file name.
  const auto dir = std::filesystem::temp_directory_path() / ("tovra-entries-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir / "sub");
  // The file name gives the id and StartupWMClass the class to match.
  std::ofstream(dir / "term-thing.desktop") << "[Desktop Entry]\nName=Term Thing\nStartupWMClass=TermThing\n";
  std::ofstream(dir / "viewer.desktop") << "[Desktop Entry]\nName=Viewer\n";
  std::ofstream(dir / "sub" / "nested.desktop") << "[Desktop Entry]\nName=Nested\n";
  DesktopEntries entries({dir.string()});
  // Matched through StartupWMClass, although the file name differs from the class.
  EXPECT_EQ(entries.match("", "termthing", "TermThing")->id, "term-thing");
  EXPECT_EQ(entries.match("", "viewer", "Viewer")->name, "Viewer");
  // A file in a subfolder gets an id joined by a dash: sub/nested becomes sub-nested.
  EXPECT_EQ(entries.find("sub-nested")->name, "Nested");
  EXPECT_EQ(entries.match("", "unknown", "Unknown"), nullptr);
  std::filesystem::remove_all(dir);
}

TEST(X11Entries, NamesAreReadInTheUsersLanguage) {
  // Keys drop the encoding and try language_COUNTRY@modifier, language_COUNTRY, language@modifier,
  // then language.
  EXPECT_EQ(locale_keys("sr_RS.UTF-8@latin"), (std::vector<std::string>{"sr_RS@latin", "sr_RS", "sr@latin", "sr"}));
  EXPECT_EQ(locale_keys("de_CH.UTF-8"), (std::vector<std::string>{"de_CH", "de"}));
  EXPECT_EQ(locale_keys("ca@valencia"), (std::vector<std::string>{"ca@valencia", "ca"}));
  EXPECT_EQ(locale_keys("fr"), (std::vector<std::string>{"fr"}));
  EXPECT_TRUE(locale_keys("").empty());

  const std::string text =
      "[Desktop Entry]\nName=Calculator\nName[de]=Rechner\nName[de_CH]=Rechner (Schweiz)\n"
      "Name[sr@latin]=Kalkulator\nName[sr]=Калкулатор\nName[fr]=\n[Desktop Action x]\nName[it]=Altro\n";
  struct Case {
    const char* locale;
    const char* name;
  };
  // de_AT finds no de_AT key and falls back to de; sr_RS@latin reaches sr@latin before sr.
  for (const auto& c : std::vector<Case>{{"de_CH.UTF-8", "Rechner (Schweiz)"},
                                          {"de_AT.UTF-8", "Rechner"},
                                          {"de", "Rechner"},
                                          {"sr_RS@latin", "Kalkulator"},
                                          {"sr_RS", "Калкулатор"},
                                          {"fr_FR", "Calculator"},  // an empty translation is none
                                          {"it_IT", "Calculator"},  // only in another group
                                          {"", "Calculator"}}) {
    auto e = parse_desktop_entry(text, "calc", "/calc.desktop", c.locale);
    ASSERT_TRUE(e) << c.locale;
    EXPECT_EQ(e->name, c.name) << c.locale;
  }
}

TEST(X11BadgeTexts, ComeFromLauncherEntries) {
  EXPECT_EQ(desktop_id_of("application://xterm.desktop"), "xterm");
  EXPECT_EQ(desktop_id_of("application://org.example.Mail"), "org.example.Mail");
  EXPECT_FALSE(desktop_id_of("file:///xterm.desktop"));
  // A count shows only when it is nonzero, present and its flag is set.
  EXPECT_EQ(badge_text({":1.4", 3, true}), "3");
  EXPECT_FALSE(badge_text({":1.4", 3, false}));
  EXPECT_FALSE(badge_text({":1.4", 0, true}));
  EXPECT_FALSE(badge_text({":1.4", std::nullopt, true}));
}

// Builds a client whose instance and class are the same string.
Client client(xcb_window_t id, std::optional<std::int32_t> pid, std::string klass) {
  Client c;
  c.id = id;
  c.pid = pid;
  c.instance = klass;
  c.class_name = klass;
  return c;
}

TEST(X11Grouping, ProcessesAndClassesJoinIntoApplications) {
  Grouper g;
  EXPECT_EQ(g.group_of(client(1, 100, "XTerm")), 100);
  // A later process with a class already seen joins the first process's group, 100.
  EXPECT_EQ(g.group_of(client(2, 200, "XTerm")), 100);      // another xterm process: same application
  EXPECT_EQ(g.group_of(client(3, 200, "Other")), 100);      // that process's other window too
  EXPECT_EQ(g.group_of(client(4, 300, "Viewer")), 300);
  // Without a pid the group comes from the class through class_pid, below −1.
  const auto stand_in = g.group_of(client(5, std::nullopt, "NoPid"));
  EXPECT_LT(stand_in, -1);
  EXPECT_EQ(stand_in, class_pid("NoPid", "NoPid"));
  // Without pid and class the window id sets the group: window 6 gives −6 − 2 = −8.
  EXPECT_EQ(g.group_of(client(6, std::nullopt, "")), -static_cast<std::int32_t>(6) - 2);
  // The first xterm leaves; the second keeps the application's pid.
  auto second = client(2, 200, "XTerm");
  // Keeping only window 2 keeps its group, so pid 200 still maps to 100.
  g.retain({&second});
  EXPECT_EQ(g.group_of(client(7, 200, "XTerm")), 100);
  // Once every window is gone, a new process starts a new application.
  g.retain({});
  // After retain with no clients every group is forgotten and pid 400 leads its own.
  EXPECT_EQ(g.group_of(client(8, 400, "XTerm")), 400);
}

TEST(X11Spaces, EachMonitorListsEveryDesktopAndItsFullScreenWindows) {
  Atoms atoms;
  atoms._NET_WM_STATE_FULLSCREEN = 50;
  atoms._NET_WM_WINDOW_TYPE_NORMAL = 51;
  const std::vector<Monitor> monitors{{7, "DP-1", {0, 0, 1000, 800}, true}, {9, "HDMI-1", {1000, 0, 800, 600}, false}};
  Snapshot snap;
  snap.desktop_count = 2;
  snap.current_desktop = 1;
  auto normal = [&](xcb_window_t id, Frame f, std::uint32_t desktop) {
    Client c;
    c.id = id;
    c.frame = f;
    c.desktop = desktop;
    snap.clients.push_back(id);
    snap.stacking.push_back(id);
    snap.by_id[id] = c;
  };
  normal(10, {100, 100, 300, 200}, 1);
  normal(11, {1000, 0, 800, 600}, 1);
  // State 50 is the fullscreen atom set above, and window 11 fills HDMI-1.
  snap.by_id[11].states = {50};
  normal(12, {1100, 100, 300, 200}, kAllDesktops);

  // Two monitors × two desktops give four Spaces, plus one for the full-screen window: five,
  // listed per monitor and then full-screen.
  auto spaces = list_spaces(snap, monitors, atoms);
  ASSERT_EQ(spaces.size(), 5u);
  EXPECT_EQ(spaces[0], (tovra_core::platform::Space{0u, "DP-1", desktop_space_id(monitors[0], 0), false}));
  EXPECT_EQ(spaces[2], (tovra_core::platform::Space{0u, "HDMI-1", desktop_space_id(monitors[1], 0), false}));
  EXPECT_EQ(spaces[4], (tovra_core::platform::Space{std::nullopt, "HDMI-1", fullscreen_space_id(11), true}));
  EXPECT_EQ(desktop_of_space(spaces[3].id), 1u);
  EXPECT_FALSE(desktop_of_space(spaces[4].id));

  // The full-screen window is under a sticky one on its monitor: the desktop shows.
  EXPECT_EQ(showing_space(snap, monitors, 1, atoms), desktop_space_id(monitors[1], 1));
  // The stacking becomes 10, 12, 11: the full-screen window is now topmost on its monitor, so its
  // own Space shows.
  std::swap(snap.stacking[1], snap.stacking[2]);
  EXPECT_EQ(showing_space(snap, monitors, 1, atoms), fullscreen_space_id(11));
  // DP-1 has no full-screen window, so it shows the current desktop, 1.
  EXPECT_EQ(showing_space(snap, monitors, 0, atoms), desktop_space_id(monitors[0], 1));

  EXPECT_EQ(spaces_of(snap, monitors, snap.by_id[10], atoms), std::vector<std::uint64_t>{desktop_space_id(monitors[0], 1)});
  // Window 12 is on every desktop and its frame lies on HDMI-1, so it belongs to both of that
  // monitor's desktop Spaces.
  EXPECT_EQ(spaces_of(snap, monitors, snap.by_id[12], atoms),
            (std::vector<std::uint64_t>{desktop_space_id(monitors[1], 0), desktop_space_id(monitors[1], 1)}));
}

TEST(X11Watcher, AChangeOfAWindowTheModelDoesNotListAsksForItsApplicationsList) {
  // App 100 is watched with only window 7 listed.
  const std::map<std::int32_t, std::set<std::uint32_t>> watched{{100, {7}}};
  struct Row {
    Change in, out;
  } rows[] = {
      {Change::window_changed(100, 7), Change::window_changed(100, 7)},   // a listed window
      {Change::window_changed(100, 9), Change::windows_changed(100)},     // another of a watched app
      {Change::window_changed(200, 8), Change::windows_changed(200)},     // an app not watched
      {Change::window_destroyed(100, 6), Change::window_destroyed(100, 6)},
      {Change::apps_changed(), Change::apps_changed()},
      {Change::focus_changed(100), Change::focus_changed(100)},
      {Change::space_changed(), Change::space_changed()},
      {Change::screens_changed(), Change::screens_changed()},
  };
  // A change for an unlisted window, of a watched app or not, turns into windows_changed for its
  // pid; every other kind passes as it came.
  for (const auto& row : rows) EXPECT_EQ(as_watched(row.in, watched), row.out) << int(row.in.kind);
}

}  // namespace
}  // namespace tovra_linux::x11
