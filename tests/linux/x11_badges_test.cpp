// Unread-count badges from LauncherEntry signals on a private session bus.
#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <cstdlib>

#include "linux/support/x_loop.h"
#include "linux/support/x_session.h"
#include "tovra_linux/x11/badges/badges.h"

namespace tovra_test {
namespace {

class X11Badges : public ::testing::Test {
 protected:
  void SetUp() override {
    auto address = bus.read_line();
    ASSERT_TRUE(address) << "dbus-daemon did not start";
    const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (old) saved = old;
    setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
  }
  void TearDown() override {
    if (saved) setenv("DBUS_SESSION_BUS_ADDRESS", saved->c_str(), 1);
    else unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }

  Process bus{{"dbus-daemon", "--session", "--nofork", "--print-address=1"}, {}};
  std::optional<std::string> saved;
  XLoop loop;
};

// A client of the bus that sends LauncherEntry updates, as a mail or chat program does.
struct Sender {
  Sender() { sd_bus_open_user(&bus); }
  ~Sender() { leave(); }
  void leave() {
    if (bus) sd_bus_flush_close_unref(bus);
    bus = nullptr;
  }
  template <class... Props>
  void update(const char* uri, Props... props) {
    sd_bus_emit_signal(bus, "/", "com.canonical.Unity.LauncherEntry", "Update", "sa{sv}", uri,
                       static_cast<int>(sizeof...(Props) / 3), props...);
    sd_bus_flush(bus);
  }
  sd_bus* bus = nullptr;
};

TEST_F(X11Badges, ABadgeIsSetChangedAndClearedWhenItsSenderLeaves) {
  tovra_linux::x11::Badges badges(loop, [](const std::string& id) -> std::optional<std::string> {
    if (id == "org.example.Mail") return "/usr/share/applications/org.example.Mail.desktop";
    return std::nullopt;
  });
  ASSERT_TRUE(badges.connected());
  using Map = std::map<std::string, std::string>;
  const std::string path = "/usr/share/applications/org.example.Mail.desktop";

  Sender mail;
  ASSERT_NE(mail.bus, nullptr);
  mail.update("application://org.example.Mail.desktop", "count", "x", std::int64_t{3}, "count-visible", "b", 1);
  EXPECT_TRUE(loop.run_until([&] { return badges.badges() == Map{{path, "3"}}; }));

  // Any integer type; an unknown application is ignored.
  mail.update("application://org.example.Mail.desktop", "count", "u", std::uint32_t{12}, "count-visible", "b", 1);
  mail.update("application://unknown.desktop", "count", "i", 5, "count-visible", "b", 1);
  EXPECT_TRUE(loop.run_until([&] { return badges.badges() == Map{{path, "12"}}; }));

  mail.update("application://org.example.Mail.desktop", "count-visible", "b", 0);
  EXPECT_TRUE(loop.run_until([&] { return badges.badges().empty(); }));
  mail.update("application://org.example.Mail.desktop", "count-visible", "b", 1);
  EXPECT_TRUE(loop.run_until([&] { return badges.badges() == Map{{path, "12"}}; }));

  mail.leave();
  EXPECT_TRUE(loop.run_until([&] { return badges.badges().empty(); })) << "the sender left the bus";
}

}  // namespace
}  // namespace tovra_test
