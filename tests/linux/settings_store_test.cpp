// The settings store on Linux: the Settings entity over the real settings file and
// autostart entry, in a temporary config folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "support/null_platform.h"
#include "tovra_core/runtime/app.h"
#include "tovra_core/runtime/diagnostics.h"
#include "tovra_core/runtime/virtual_loop.h"
#include "tovra_core/settings/settings.h"
#include "tovra_linux/config/autostart.h"
#include "tovra_linux/config/defaults_file.h"
#include "tovra_linux/config/settings_format.h"

namespace tovra_linux::config {
namespace {

namespace fs = std::filesystem;
using tovra_core::runtime::App;
using tovra_core::runtime::Context;
using tovra_core::runtime::Handle;
using tovra_core::runtime::VirtualLoop;
using tovra_core::settings::Settings;
using tovra_core::shortcut::Chord;
using tovra_core::shortcut::Key;
using tovra_core::zone::Direction;
using tovra_core::zone::Zone;

// The storage calls routed to the Linux config modules, as the Linux platform does.
class FilePlatform : public tovra_test::NullPlatform {
 public:
  // start() builds a new FilePlatform each time, so every start gets a fresh DefaultsFile and
  // Autostart and sees only what the files on disk hold, as a new process would.
  DefaultsFile defaults;
  Autostart autostart;
  // Each override only forwards to a Linux config module, so the tests drive those modules through
  // the same Settings calls the app makes.
  std::optional<std::string> read_default(const std::string& key) override { return defaults.read(key); }
  void write_default(const std::string& key, const std::string& value) override { defaults.write(key, value); }
  bool launches_at_login() override { return autostart.enabled(); }
  std::optional<std::string> set_launches_at_login(bool on) override { return autostart.set(on); }
};

// Binary mode keeps "\r\n" and NUL bytes as they are on disk, which the byte-for-byte comparisons
// below depend on.
std::string contents_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Parent folders are created first, so a test can place a file before anything has made the tovra
// folder. The ofstream is a temporary, so it is flushed and closed at the end of the statement,
// before the code under test opens the file.
void put(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Lists only the direct entries of the folder. Tests use it to check that a save leaves nothing
// behind beside the target, such as a temporary file.
std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Each test gets its own config folder through XDG_CONFIG_HOME and collects every diagnostic line.
// TearDown restores both environment variables and the previous sink, so no test changes what the
// next one sees.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the six X's in place, so it needs a writable array rather than a pointer to
    // a literal.
    char name[] = "/tmp/tovra-settings-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
    // An unset variable leaves its optional empty, so TearDown unsets it again instead of setting
    // it to an empty string. HOME is saved although SetUp leaves it alone, because a test may
    // change it.
    if (const char* old = getenv("XDG_CONFIG_HOME")) saved_config_home = old;
    if (const char* old = getenv("HOME")) saved_home = old;
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    // Every diagnostic line is appended to `lines`, which tests compare exactly. The sink that was
    // there before is kept and put back in TearDown.
    previous_sink = tovra_core::set_diagnostic_sink([this](std::string_view line) { lines.emplace_back(line); });
  }

  void TearDown() override {
    tovra_core::set_diagnostic_sink(previous_sink);
    if (saved_config_home) {
      setenv("XDG_CONFIG_HOME", saved_config_home->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    if (saved_home) {
      setenv("HOME", saved_home->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
    std::error_code ignored;
    // Owner permissions are added back first, so remove_all can enter any folder whose owner bits
    // were cleared. Errors are ignored because cleanup must not fail the test.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder, ignored);
  }

  // A new process's view: a fresh platform and a Settings entity read through it.
  void start() {
    platform = std::make_unique<FilePlatform>();
    // Each call makes a new Settings entity in the same App and overwrites the handle, so value()
    // and change() always use the latest read.
    settings = app.create<Settings>([this](Context<Settings>&) { return Settings::read(*platform); });
  }

  // Runs f inside app.update with the entity, its context and the current platform, and returns
  // what f returns. This lets setters that report an error, such as set_launches_at_login, be
  // checked. decltype(auto) keeps a void result for lambdas that return nothing.
  template <class F>
  decltype(auto) change(F&& f) {
    return app.update(settings, [&](Settings& s, Context<Settings>& cx) { return f(s, cx, *platform); });
  }

  // Copies the whole entity out, so tests can compare it with Settings{} or with a copy taken
  // before a restart.
  Settings value() const { return app.read(settings, [](const Settings& s) { return s; }); }

  // These are the paths the Linux modules should derive from XDG_CONFIG_HOME. The first test
  // checks them against default_path().
  fs::path settings_file() const { return folder / "tovra" / "settings.conf"; }
  fs::path autostart_entry() const { return folder / "autostart" / "tovra.desktop"; }

  // The loop must be declared before app, because members are built in declaration order and app
  // is constructed with the loop.
  VirtualLoop loop;
  App app{loop};
  fs::path folder;
  std::optional<std::string> saved_config_home;
  std::optional<std::string> saved_home;
  tovra_core::DiagnosticSink previous_sink;
  std::vector<std::string> lines;
  std::unique_ptr<FilePlatform> platform;
  Handle<Settings> settings;
};

TEST_F(SettingsStoreTest, TheFileLivesUnderXdgConfigHome) {
  EXPECT_EQ(DefaultsFile::default_path(), settings_file().string());
  EXPECT_EQ(Autostart::default_path(), autostart_entry().string());
  setenv("XDG_CONFIG_HOME", "relative/folder", 1);  // ignored: not absolute
  setenv("HOME", "/home/someone", 1);
  // With the relative XDG_CONFIG_HOME ignored, the path falls back to HOME followed by .config.
  EXPECT_EQ(DefaultsFile::default_path(), "/home/someone/.config/tovra/settings.conf");
}

TEST_F(SettingsStoreTest, FirstStartWithNoFileGivesTheDefaultsAndWritesNothing) {
  start();
  EXPECT_EQ(value(), Settings{});
  // Reading alone must not create the tovra folder, and a missing file is not worth a diagnostic.
  EXPECT_FALSE(fs::exists(folder / "tovra"));
  EXPECT_TRUE(lines.empty());
}

// Only the exact lowercase spellings are taken: "slide", "off" and "top-half" apply. The
// capitalized "Left", "Off", "Control+shift" and "Top-half" leave their keys at the defaults: the
// right side, move enabled, the default chord and Fill for up. None of them is reported.
TEST_F(SettingsStoreTest, ValuesAreCaseSensitive) {
  put(settings_file(),
      "panel_side=Left\npanel_reveal=slide\nmove_enabled=Off\nresize_enabled=off\ngrab_move=Control+shift\n"
      "ring_up=Top-half\nring_down=top-half\n");
  start();
  const Settings s = value();
  EXPECT_EQ(s.panel_side, tovra_core::platform::Side::Right);
  EXPECT_EQ(s.panel_reveal, tovra_core::settings::PanelReveal::Slide);
  EXPECT_TRUE(s.move_enabled);
  EXPECT_FALSE(s.resize_enabled);
  EXPECT_EQ(s.move_chord, tovra_core::settings::default_move_chord);
  EXPECT_EQ(s.ring_zone(Direction::Up), Zone::Fill);
  EXPECT_EQ(s.ring_zone(Direction::Down), Zone::TopHalf);
  EXPECT_TRUE(lines.empty());
}

// An empty chord and a ring direction set to none must be written in a form that reads back as the
// same empty values, not as the defaults.
TEST_F(SettingsStoreTest, EmptyChordAndNoneRingEntriesSurviveARestart) {
  start();
  change([](Settings& s, auto& cx, auto& p) {
    s.set_move_chord(cx, p, Chord{});
    s.set_ring_zone(cx, p, Direction::Left, std::nullopt);
    s.set_ring_zone(cx, p, Direction::UpRight, Zone::BottomHalf);
  });
  const Settings before = value();

  // A second start() stands for a restart: a new platform reads only what the first one saved.
  start();
  EXPECT_EQ(value(), before);
  EXPECT_EQ(value().move_chord, Chord{});
  EXPECT_EQ(value().ring_zone(Direction::Left), std::nullopt);
  EXPECT_EQ(value().ring_zone(Direction::UpRight), Zone::BottomHalf);
  EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsStoreTest, AWriteKeepsEveryOtherKey) {
  // These are keys Settings does not use, with values holding '=', a newline, backslashes and
  // nothing at all. Saving one setting must write them back unchanged.
  const Values others = {
      {"latest_version", "2.1.0"},
      {"update_check_attempt", "1765688400"},
      {"unknown key", "a=b\nsecond line \\ with backslash"},
      {"grab_resize", "option+command"},
      {"empty", ""},
  };
  put(settings_file(), format_settings(others));
  start();
  change([](Settings& s, auto& cx, auto& p) { s.set_panel_side(cx, p, tovra_core::platform::Side::Left); });
  Values expected = others;
  expected["panel_side"] = "left";
  EXPECT_EQ(parse_settings(contents_of(settings_file())).values, expected);
  // Nothing is left beside the file but the writers' lock file.
  EXPECT_EQ(names_in(folder / "tovra"), (std::set<std::string>{"settings.conf", "settings.conf.lock"}));
}

TEST_F(SettingsStoreTest, ASaveChangesOnlyTheLineOfItsKeyAndKeepsEveryOtherByteAsWritten) {
  // The user's own file: comments, blank lines, keys Tovra does not know, malformed lines
  // and an earlier line of the key being set; no final line break.
  const std::string around_before =
      "# my settings\n"
      "\n"
      "  # indented comment\n"
      "panel_side=right\n"
      "my.own key=keep me  \n"
      "this line has no separator\n"
      "ring=o\\qff\n"
      "\r\n";
  const std::string around_after =
      "\n"
      "# last words\n"
      "unknown=x";
  // The key appears twice, once inside around_before and once here. The assertion below expects
  // this later line to be rewritten, so the last line of a key is the one that gives it its value.
  put(settings_file(), around_before + "panel_side=right\n" + around_after);
  start();
  change([](Settings& s, auto& cx, auto& p) { s.set_panel_side(cx, p, tovra_core::platform::Side::Left); });
  // Only the line that gave the key its value changed.
  EXPECT_EQ(contents_of(settings_file()), around_before + "panel_side=left\n" + around_after);

  // A key without a line goes at the end, after a line break of its own.
  change([](Settings& s, auto& cx, auto& p) { s.set_ring_enabled(cx, p, false); });
  // around_after ends in "unknown=x" with no break, so the file now ends with
  // "unknown=x\nring=off\n". The rewritten panel_side line is untouched.
  EXPECT_EQ(contents_of(settings_file()), around_before + "panel_side=left\n" + around_after + "\nring=off\n");
}

TEST_F(SettingsStoreTest, AWriteKeepsKeysAnotherProcessWroteMeanwhile) {
  // Two DefaultsFile objects on the same path stand for two processes. The expected result shows
  // that each write merges into the file as it is at that moment: mine's later write of ring_up
  // keeps theirs' latest_version and ring=on, rather than bringing back its own ring=off.
  DefaultsFile mine;
  mine.write("ring", "off");
  DefaultsFile theirs;
  theirs.write("latest_version", "3.0.0");
  theirs.write("ring", "on");  // a key this process wrote earlier, changed by another
  mine.write("ring_up", "none");
  EXPECT_EQ(parse_settings(contents_of(settings_file())).values,
            (Values{{"latest_version", "3.0.0"}, {"ring", "on"}, {"ring_up", "none"}}));
}

TEST_F(SettingsStoreTest, ProcessesSavingAtTheSameTimeLoseNoKey) {
  constexpr int writers = 3;
  constexpr int keys_each = 40;
  // The pipe is a start gate. Each child blocks in read until no write end remains open; read then
  // returns end of file, and all writers start together.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> children;
  for (int w = 0; w < writers; ++w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child must close its own copy of the write end, or its read would never see end of
      // file.
      close(go[1]);
      char start;
      (void)!read(go[0], &start, 1);  // all begin together, when the pipe closes
      DefaultsFile file;
      for (int k = 0; k < keys_each; ++k) file.write("w" + std::to_string(w) + "_" + std::to_string(k), "x");
      // _exit runs no atexit handlers or static destructors copied from the test process, so only
      // the parent reports results.
      _exit(0);
    }
    children.push_back(child);
  }
  // Closing the parent's write end releases the gate, because by now every child has closed its
  // own copy.
  close(go[0]);
  close(go[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const Values saved = parse_settings(contents_of(settings_file())).values;
  // 3 writers with 40 distinct keys each make 120 keys. A smaller count means one save overwrote
  // keys another had just written.
  EXPECT_EQ(saved.size(), std::size_t(writers * keys_each));
}

TEST_F(SettingsStoreTest, ALockHeldTooLongFailsTheSaveWithoutHangingAndTheNextSaveCatchesUp) {
  // The lock may be waited for for at most 50 ms. The first write also creates settings.conf.lock,
  // which the open below needs because it passes no O_CREAT.
  DefaultsFile file(settings_file().string(), std::chrono::milliseconds(50));
  file.write("ring", "off");
  const int holder = open((settings_file().string() + ".lock").c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  // A flock taken through a separate open file description conflicts with the file's own lock
  // attempt even within one process.
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  lines.clear();
  file.write("panel_side", "left");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "tovra: the setting panel_side was not saved: the lock file " + settings_file().string() +
                          ".lock could not be taken: " + strerror(EWOULDBLOCK));
  // The failed write leaves the file as it was, holding only the first key.
  EXPECT_EQ(parse_settings(contents_of(settings_file())).values, (Values{{"ring", "off"}}));

  close(holder);
  // With the lock released, this write also saves panel_side, the value whose save failed.
  file.write("grab_move", "");
  EXPECT_EQ(parse_settings(contents_of(settings_file())).values,
            (Values{{"grab_move", ""}, {"panel_side", "left"}, {"ring", "off"}}));
}

TEST_F(SettingsStoreTest, ALinkedFileIsWrittenWhereItPointsAndStaysALink) {
  struct Case {
    const char* name;
    const char* link;           // the link's text
    std::optional<std::string> existing;  // the target's text before, if it exists
  };
  // The relative link is resolved from the tovra folder, so "../dotfiles/tovra.conf" reaches the
  // same target. The second case points to that target by absolute path while the target does not
  // yet exist.
  const Case cases[] = {
      {"relative link", "../dotfiles/tovra.conf", "latest_version=1.0.0\n"},
      {"absolute link to a file not yet written", nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dotfiles = folder / "dotfiles";
    // Both folders are rebuilt for each case, so the first case's link and target cannot affect
    // the second.
    fs::remove_all(folder / "tovra");
    fs::remove_all(dotfiles);
    fs::create_directories(dotfiles);
    fs::create_directories(folder / "tovra");
    const fs::path target = dotfiles / "tovra.conf";
    if (c.existing) put(target, "latest_version=1.0.0\n");
    fs::create_symlink(c.link ? fs::path(c.link) : target, settings_file());

    start();
    change([](Settings& s, auto& cx, auto& p) { s.set_ring_enabled(cx, p, false); });
    // The save must write through the link into the target, not replace the link with a plain
    // file.
    EXPECT_TRUE(fs::is_symlink(settings_file()));
    Values expected{{"ring", "off"}};
    if (c.existing) expected["latest_version"] = "1.0.0";
    EXPECT_EQ(parse_settings(contents_of(target)).values, expected);
    EXPECT_EQ(names_in(dotfiles), std::set<std::string>{"tovra.conf"});  // no temporary file left
  }
  EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsStoreTest, AnyStringRoundTripsThroughTheFile) {
  // The string is built with length 8 so the NUL stays inside it; a plain literal would stop
  // there. "\\x4" is literal text that looks like a short hex escape.
  const std::string values[] = {"",  "=",         "a=b=c", "line\nbreak", "\r\n", "\\", "\\n", "#hash", " padded ",
                                "\t", "déjà vu ✓", std::string("nul\0byte", 8), "\x01\x7f", "\\x4"};
  {
    DefaultsFile writer;
    for (std::size_t i = 0; i < std::size(values); ++i) writer.write("key" + std::to_string(i), values[i]);
    // A key holding '=', '#' and a newline must be encoded too. The writer's scope ends before the
    // reader is made, so the reader reads the file afresh.
    writer.write("=#odd key\n", "x");
  }
  DefaultsFile reader;
  for (std::size_t i = 0; i < std::size(values); ++i) {
    SCOPED_TRACE(testing::PrintToString(values[i]));
    EXPECT_EQ(reader.read("key" + std::to_string(i)), values[i]);
  }
  EXPECT_EQ(reader.read("=#odd key\n"), "x");
  EXPECT_TRUE(lines.empty());
}

// The five malformed lines are: the one without a separator, "=no key" with its empty key, the
// unknown escape, the trailing backslash and the short hex escape. The blank line and the comment
// are not counted. The last line is valid without a final break. Every malformed key keeps its
// default.
TEST_F(SettingsStoreTest, MalformedLinesReadAsMissingKeysWithOneDiagnostic) {
  put(settings_file(),
      "panel_side=left\n"
      "this line has no separator\n"
      "=no key\n"
      "ring=o\\qff\n"            // unknown escape
      "grab_move=shift\\\n"      // trailing backslash
      "move_enabled=off\\x4\n"   // short hex escape
      "\n# a comment\n"
      "resize_enabled=off");     // no final line break
  start();
  const Settings s = value();
  EXPECT_EQ(s.panel_side, tovra_core::platform::Side::Left);
  EXPECT_TRUE(s.ring_enabled);
  EXPECT_EQ(s.move_chord, tovra_core::settings::default_move_chord);
  EXPECT_TRUE(s.move_enabled);
  EXPECT_FALSE(s.resize_enabled);
  EXPECT_EQ(lines, std::vector<std::string>{"tovra: settings file " + settings_file().string() +
                                            ": ignored 5 malformed lines"});
}

TEST_F(SettingsStoreTest, BinaryGarbageReadsAsMissingKeys) {
  std::string garbage;
  // 7919 is odd and so coprime to 256, so each run of 256 bytes holds every byte value once, NULs
  // and line breaks included.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 256);
  put(settings_file(), garbage);
  start();
  EXPECT_EQ(value(), Settings{});
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(SettingsStoreTest, AnUnreadableFileReadsAsMissingKeysAndIsNeverReplaced) {
  // With a folder at the file's path, reading fails with the system's "Is a directory" text.
  fs::create_directories(settings_file());  // a folder where the file should be
  start();
  EXPECT_EQ(value(), Settings{});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "tovra: settings file " + settings_file().string() + " could not be read: Is a directory");

  lines.clear();
  change([](Settings& s, auto& cx, auto& p) { s.set_ring_enabled(cx, p, false); });
  EXPECT_FALSE(value().ring_enabled);  // the change holds for this session
  ASSERT_EQ(lines.size(), 1u);
  // rfind(prefix, 0) == 0 tests that the line starts with the prefix and leaves the rest of the
  // message open.
  EXPECT_EQ(lines[0].rfind("tovra: the setting ring was not saved: ", 0), 0u) << lines[0];
  EXPECT_TRUE(fs::is_directory(settings_file()));
}

TEST_F(SettingsStoreTest, AFileTooLargeToReadIsKeptByteForByte) {
  std::string text = "panel_side=left\nring=off\n";
  while (text.size() <= DefaultsFile::size_limit) text += "# " + std::string(100, 'c') + "\n";
  put(settings_file(), text);
  start();
  EXPECT_EQ(value(), Settings{});
  EXPECT_EQ(lines, std::vector<std::string>{"tovra: settings file " + settings_file().string() +
                                            " is larger than 1048576 bytes; its settings are ignored"});
  lines.clear();
  change([](Settings& s, auto& cx, auto& p) { s.set_move_enabled(cx, p, false); });
  EXPECT_EQ(lines, std::vector<std::string>{"tovra: the setting move_enabled was not saved: settings file " +
                                            settings_file().string() + " is larger than 1048576 bytes"});
  // The save is refused rather than rewriting a file it could not read, so every byte stays as it
  // was.
  EXPECT_EQ(contents_of(settings_file()), text);
}

TEST_F(SettingsStoreTest, AFifoInPlaceOfAFileIsRefusedAtOnce) {
  fs::create_directories(settings_file().parent_path());
  fs::create_directories(autostart_entry().parent_path());
  ASSERT_EQ(mkfifo(settings_file().c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(autostart_entry().c_str(), 0600), 0);
  start();  // opening either for reading would wait for a writer for ever
  EXPECT_EQ(value(), Settings{});
  // The autostart entry's diagnostic is expected before the settings file's.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "tovra: autostart entry " + autostart_entry().string() + " could not be read: not a regular file",
                       "tovra: settings file " + settings_file().string() + " could not be read: not a regular file",
                   }));
  change([](Settings& s, auto& cx, auto& p) { s.set_ring_enabled(cx, p, false); });
  // The save is refused as well, and the FIFO stays in place.
  EXPECT_TRUE(fs::is_fifo(settings_file()));
}

TEST_F(SettingsStoreTest, AFailedWriteKeepsTheOldFileAndIsRetriedWithTheNextChange) {
  start();
  change([](Settings& s, auto& cx, auto& p) { s.set_panel_side(cx, p, tovra_core::platform::Side::Left); });
  const std::string old_file = contents_of(settings_file());

  // A file size limit below the new file's size fails the write as a full disk would.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The default action of SIGXFSZ ends the process once a write passes the limit. Ignored, the
  // write instead fails with EFBIG, "File too large".
  auto* saved_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, so the later setrlimit can raise it back to the saved value.
  // The new file, with its added grab_move line, needs more than 8 extra bytes.
  small.rlim_cur = old_file.size() + 8;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  change([](Settings& s, auto& cx, auto& p) { s.set_move_chord(cx, p, Chord::of({Key::Command, Key::Option})); });
  // The limit and the handler are restored before any assertion, because a failed ASSERT returns
  // early and would leave them in place.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, saved_handler);

  EXPECT_EQ(contents_of(settings_file()), old_file);
  EXPECT_EQ(names_in(folder / "tovra"), (std::set<std::string>{"settings.conf", "settings.conf.lock"}));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "tovra: the setting grab_move was not saved: settings file " + settings_file().string() +
                          " could not be written: File too large");

  // The next change writes the one that failed as well.
  change([](Settings& s, auto& cx, auto& p) { s.set_ring_enabled(cx, p, false); });
  // The restart reads only from disk, which shows that the ring save also carried the grab_move
  // change that failed.
  start();
  EXPECT_EQ(value().move_chord, Chord::of({Key::Option, Key::Command}));
  EXPECT_FALSE(value().ring_enabled);
  EXPECT_EQ(value().panel_side, tovra_core::platform::Side::Left);
}

TEST_F(SettingsStoreTest, TheAutostartEntryAppearsAndDisappears) {
  start();
  EXPECT_FALSE(value().launches_at_login);
  // The setter's result is the error text, or nullopt when the entry was written.
  auto error = change([](Settings& s, auto& cx, auto& p) { return s.set_launches_at_login(cx, p, true); });
  EXPECT_EQ(error, std::nullopt);
  EXPECT_TRUE(value().launches_at_login);
  const std::string entry = contents_of(autostart_entry());
  EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
  // Exec must hold the running test binary's path, taken from /proc/self/exe and quoted by
  // exec_value.
  EXPECT_NE(entry.find("\nExec=" + exec_value(fs::read_symlink("/proc/self/exe").string()) + "\n"),
            std::string::npos);

  // After a restart the value comes from the entry on disk, not from the earlier entity.
  start();
  EXPECT_TRUE(value().launches_at_login);
  error = change([](Settings& s, auto& cx, auto& p) { return s.set_launches_at_login(cx, p, false); });
  EXPECT_EQ(error, std::nullopt);
  EXPECT_FALSE(fs::exists(autostart_entry()));
  EXPECT_FALSE(value().launches_at_login);
  // Turning off what is already off succeeds.
  EXPECT_EQ(Autostart().set(false), std::nullopt);
}

TEST_F(SettingsStoreTest, AnEntrySwitchedOffByTheDesktopReadsAsOff) {
  // Hidden=true or X-GNOME-Autostart-enabled=false makes an existing entry read as off. Without
  // either, the same entry reads as on. Each Autostart() starts fresh.
  put(autostart_entry(), "[Desktop Entry]\nType=Application\nExec=tovra\nHidden=true\n");
  EXPECT_FALSE(Autostart().enabled());
  put(autostart_entry(), "[Desktop Entry]\nType=Application\nExec=tovra\nX-GNOME-Autostart-enabled=false\n");
  EXPECT_FALSE(Autostart().enabled());
  put(autostart_entry(), "[Desktop Entry]\nType=Application\nExec=tovra\n");
  EXPECT_TRUE(Autostart().enabled());
}

TEST_F(SettingsStoreTest, ARefusedAutostartEntryYieldsTheSystemsErrorText) {
  // A plain file where the autostart folder should be makes creating the entry fail with ENOTDIR.
  // That text is returned, and the setting stays off.
  put(folder / "autostart", "a file where the folder should be");
  start();
  auto error = change([](Settings& s, auto& cx, auto& p) { return s.set_launches_at_login(cx, p, true); });
  EXPECT_EQ(error, std::string(strerror(ENOTDIR)));
  EXPECT_FALSE(value().launches_at_login);
}

TEST(ExecValueTest, QuotesAndEscapesAsDesktopEntriesRequire) {
  struct Case {
    std::string program;
    std::string exec;
  };
  // In these C++ literals each "\\" is one backslash. A plain path is left as it is, a space
  // brings double quotes, and % is doubled. Inside the quotes, $ and " get two backslashes each,
  // and one backslash becomes four: "back\slash" turns into "back\\\\slash".
  const Case cases[] = {
      {"/usr/bin/tovra", "/usr/bin/tovra"},
      {"/opt/my apps/tovra", "\"/opt/my apps/tovra\""},
      {"/opt/100%/tovra", "/opt/100%%/tovra"},
      {"/opt/$x \"q\"/tovra", "\"/opt/\\\\$x \\\\\"q\\\\\"/tovra\""},
      {"/opt/back\\slash/tovra", "\"/opt/back\\\\\\\\slash/tovra\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(exec_value(c.program), c.exec);
  }
}

}  // namespace
}  // namespace tovra_linux::config
