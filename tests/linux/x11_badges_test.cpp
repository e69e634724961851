// Unread-count badges from LauncherEntry signals on a private session bus, and the
// windows of real clients matched to the desktop entries the badges name.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "linux/support/x_fixture.h"
#include "linux/support/x_loop.h"
#include "linux/support/x_session.h"
#include "tovra_linux/x11/badges/badges.h"

namespace tovra_test {
namespace {

// Each test gets its own dbus-daemon. The `bus` member starts it before SetUp runs, and
// `--print-address=1` makes it write its address as the first line on its standard output.
class X11Badges : public ::testing::Test {
 protected:
  // The address has to be in the environment before the test body builds Badges and Sender,
  // because sd_bus_open_user connects to the bus named by DBUS_SESSION_BUS_ADDRESS when that
  // variable is set.
  void SetUp() override {
    auto address = bus.read_line();
    ASSERT_TRUE(address) << "dbus-daemon did not start";
    // Keeps the caller's value so TearDown can put it back; when there was none, `saved` stays
    // empty and TearDown unsets the variable instead.
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (old) saved = old;
    setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
  }
  void TearDown() override {
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  // `--nofork` keeps the daemon as the child that Process holds, so it ends with the fixture.
  Process bus{{"dbus-daemon", "--session", "--nofork", "--print-address=1"}, {}};
  std::optional<std::string> saved;
  XLoop loop;
};

// A client of the bus that sends LauncherEntry updates, as a mail or chat program does.
struct Sender {
  // On failure `bus` stays null, which is why each test asserts it is non-null before sending.
  Sender() { sd_bus_open_user(&bus); }
  ~Sender() { leave(); }
  // Flushes any queued signals and then closes the connection. Closing is what the badges see as
  // the sender leaving the bus. Nulling `bus` makes a second call, such as the one from the
  // destructor, do nothing.
  void leave() {
    if (bus) sd_bus_flush_close_unref(bus);
    bus = nullptr;
  }
  // Each property is passed as three arguments: key, variant signature and value. So
  // sizeof...(Props)/3 is the number of dictionary entries, which sd-bus needs before the entries
  // themselves. For example, "count","x",3,"count-visible","b",1 is six arguments, which makes two
  // entries.
  template <class... Props>
  void update(const char* uri, Props... props) {
    sd_bus_emit_signal(bus, "/", "com.canonical.Unity.LauncherEntry", "Update", "sa{sv}", uri,
                       static_cast<int>(sizeof...(Props) / 3), props...);
    // Flushing here sends the signal at once, so the loop polled next can receive it.
    sd_bus_flush(bus);
  }
  sd_bus* bus = nullptr;
};

TEST_F(X11Badges, ABadgeIsSetChangedAndClearedWhenItsSenderLeaves) {
  // The resolver maps only the Mail id to an entry path and returns nothing for any other id.
  // Badges are keyed by the resolved path, not by the URI that was sent.
  tovra_linux::x11::Badges badges(loop, [](const std::string& id) -> std::optional<std::string> {
    if (id == "org.example.Mail") return "/usr/share/applications/org.example.Mail.desktop";
    return std::nullopt;
  });
  ASSERT_TRUE(badges.connected());
  using Map = std::map<std::string, std::string>;
  const std::string path = "/usr/share/applications/org.example.Mail.desktop";

  Sender mail;
  ASSERT_NE(mail.bus, nullptr);
  // The 64-bit count 3 shows as the string "3" under the entry's path.
  mail.update("application://org.example.Mail.desktop", "count", "x", std::int64_t{3}, "count-visible", "b", 1);
  EXPECT_TRUE(loop.run_until([&] { return badges.badges() == Map{{path, "3"}}; }));

  // Any integer type; an unknown application is ignored.
  mail.update("application://org.example.Mail.desktop", "count", "u", std::uint32_t{12}, "count-visible", "b", 1);
  // The unknown application has no path, so the map keeps its single entry; by then the Mail count
  // has become the 32-bit 12.
  mail.update("application://unknown.desktop", "count", "i", 5, "count-visible", "b", 1);
  EXPECT_TRUE(loop.run_until([&] { return badges.badges() == Map{{path, "12"}}; }));

  // An update that carries only the visibility flag hides the badge. The next update shows "12"
  // again without sending the count, so the count was kept while the badge was hidden.
  mail.update("application://org.example.Mail.desktop", "count-visible", "b", 0);
  EXPECT_TRUE(loop.run_until([&] { return badges.badges().empty(); }));
  mail.update("application://org.example.Mail.desktop", "count-visible", "b", 1);
  EXPECT_TRUE(loop.run_until([&] { return badges.badges() == Map{{path, "12"}}; }));

  // Closing the sender's connection must clear the badges it set.
  mail.leave();
  EXPECT_TRUE(loop.run_until([&] { return badges.badges().empty(); })) << "the sender left the bus";
}

// The backend on the private desktop and a private bus, with desktop entries of the
// test's own in $XDG_DATA_HOME (and none elsewhere).
class X11BadgeMatching : public XTest {
 protected:
  // The bus address and both XDG variables are set before XTest::SetUp, so the backend started
  // there uses the private bus. XDG_DATA_DIRS points at an empty "none" directory, so only the
  // entries this test writes can match.
  void SetUp() override {
    auto address = bus.read_line();
    ASSERT_TRUE(address) << "dbus-daemon did not start";
    // Records each variable's value, or an empty value when it was unset, so TearDown restores
    // exactly what it found.
    for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
      if (const char* old = std::getenv(name)) saved.emplace_back(name, old);
      else saved.emplace_back(name, std::nullopt);
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
    std::filesystem::create_directories(data / "applications");
    std::filesystem::create_directories(data / "none");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_DATA_DIRS", (data / "none").c_str(), 1);
    XTest::SetUp();
  }
  // XTest::TearDown runs first, while the environment still names this bus and directory. Then the
  // variables are restored and the entries are removed.
  void TearDown() override {
    XTest::TearDown();
    for (const auto& [name, value] : saved) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    std::filesystem::remove_all(data);
  }
  // Writes `<id>.desktop` under applications with the required header and the given lines, which
  // should end in a newline. It returns the path that the matched application's `path` is compared
  // against.
  std::string entry(const std::string& id, const std::string& lines) {
    const auto path = data / "applications" / (id + ".desktop");
    std::ofstream(path) << "[Desktop Entry]\nType=Application\n" << lines;
    return path.string();
  }

  Process bus{{"dbus-daemon", "--session", "--nofork", "--print-address=1"}, {}};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  // The process id in the name keeps concurrent test runs from sharing one directory.
  std::filesystem::path data = std::filesystem::temp_directory_path() / ("tovra-badge-entries-" + std::to_string(getpid()));
};

// Each way the desktop matches a window to its desktop entry, with a real client that
// sets what such an application sets; the count sent for that entry's id shows on it.
TEST_F(X11BadgeMatching, EachWayOfMatchingAWindowToItsEntryCarriesTheBadge) {
  struct Case {
    const char* way;
    std::vector<std::string> client;  // instance, class and perhaps the application id
    const char* id;                   // the desktop entry's id
    const char* lines;
  };
  const std::vector<Case> cases{
      // Mousepad: class "Mousepad", entry org.xfce.mousepad.desktop, a GApplication.
      {"_GTK_APPLICATION_ID", {"--instance", "mousepad", "--class", "Mousepad", "--gtk-app-id", "org.xfce.mousepad"},
       "org.xfce.mousepad", "Name=Mousepad\n"},
      {"StartupWMClass", {"--instance", "fancy", "--class", "Fancy"}, "fancy-editor", "Name=Fancy\nStartupWMClass=Fancy\n"},
      {"the entry's id as the instance writes it", {"--instance", "org.example.Viewer", "--class", "Org.example.Viewer"},
       "org.example.Viewer", "Name=Viewer\n"},
      {"the class lower-cased, spaces as dashes", {"--instance", "sketch", "--class", "Sketch Pad"}, "sketch-pad",
       "Name=Sketch Pad\n"},
  };
  std::vector<std::string> paths;
  std::vector<Process> clients;
  // All entries are written before their clients start, so each window can be matched against its
  // entry from the moment it appears.
  for (const auto& c : cases) {
    paths.push_back(entry(c.id, c.lines));
    auto options = c.client;
    // A distinct title for each client.
    options.insert(options.end(), {"--title", std::string("badged ") + c.id});
    clients.push_back(x.spawn_client(options).first);
  }
  Sender sender;
  ASSERT_NE(sender.bus, nullptr);
  // Each case gets its own count, i+1. The fourth case, for example, sends 4 and must show "4", so
  // a badge can't be credited to the wrong entry.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string uri = std::string("application://") + cases[i].id + ".desktop";
    sender.update(uri.c_str(), "count", "x", std::int64_t(i + 1), "count-visible", "b", 1);
  }

  // For each client, the loop waits until the application with the client's pid has a path and
  // that path carries a badge. It then checks that the path is the entry written for that case.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].way);
    const auto pid = clients[i].pid();
    std::optional<std::string> path;
    ASSERT_TRUE(until([&] {
      for (const auto& app : session().running_applications()) {
        if (app.pid == pid) path = app.path;
      }
      // `count` is nonzero only once the badge for this path has arrived.
      return path && backend->badges().badges().count(*path);
    }, std::chrono::seconds(5))) << "path " << path.value_or("(none)");
    EXPECT_EQ(*path, paths[i]);
    EXPECT_EQ(backend->badges().badges().at(*path), std::to_string(i + 1));
  }
}

}  // namespace
}  // namespace tovra_test
