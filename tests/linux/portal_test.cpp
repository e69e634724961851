// The desktop portal's appearance settings against a private bus with a small test
// service that answers ReadOne or only Read, and emits SettingChanged on every change.
#include "tovra_linux/portal/portal.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "support/child_process.h"
#include "support/null_platform.h"
#include "support/waiting_loop.h"
#include "tovra_core/appearance/appearance.h"

namespace tovra_linux::portal {
namespace {

using tovra_core::platform::Observer;
using tovra_core::platform::Rgb;

// A session-type bus on a fresh socket under /tmp with EXTERNAL authentication. The policy lets
// anyone send, eavesdrop and own any name, so the test service can claim
// org.freedesktop.portal.Desktop.
constexpr const char* bus_config = R"XML(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>)XML";

// The test service: a portal whose settings start empty; the test sets them through
// org.tovra.TestPortal, and every set emits SettingChanged. Argument "current" offers
// ReadOne and Read, "old" offers Read only, with the value in a second variant.
constexpr const char* service_script = R"PY(import sys, dbus, dbus.service, dbus.mainloop.glib
from gi.repository import GLib
dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
address, mode = sys.argv[1], sys.argv[2]
bus = dbus.bus.BusConnection(address)
PATH = '/org/freedesktop/portal/desktop'
SETTINGS = 'org.freedesktop.portal.Settings'
TEST = 'org.tovra.TestPortal'
values = {}

def lookup(ns, key):
    if (ns, key) not in values:
        raise dbus.exceptions.DBusException('no such setting', name='org.freedesktop.portal.Error.NotFound')
    return values[(ns, key)]

def nested(v):
    if isinstance(v, dbus.Struct):
        return dbus.Struct(v, signature='ddd', variant_level=2)
    return type(v)(v, variant_level=2)

class OldPortal(dbus.service.Object):
    @dbus.service.method(SETTINGS, in_signature='ss', out_signature='v')
    def Read(self, ns, key):
        return nested(lookup(ns, key))

    @dbus.service.signal(SETTINGS, signature='ssv')
    def SettingChanged(self, ns, key, value):
        pass

    def put(self, ns, key, value):
        values[(ns, key)] = value
        self.SettingChanged(ns, key, value)

    @dbus.service.method(TEST, in_signature='ddd', out_signature='')
    def SetAccent(self, r, g, b):
        self.put('org.freedesktop.appearance', 'accent-color', dbus.Struct((r, g, b), signature='ddd'))

    @dbus.service.method(TEST, in_signature='ssu', out_signature='')
    def SetUint(self, ns, key, value):
        self.put(ns, key, dbus.UInt32(value))

    @dbus.service.method(TEST, in_signature='ssb', out_signature='')
    def SetBool(self, ns, key, value):
        self.put(ns, key, dbus.Boolean(value))

class Portal(OldPortal):
    @dbus.service.method(SETTINGS, in_signature='ss', out_signature='v')
    def ReadOne(self, ns, key):
        return lookup(ns, key)

portal = (Portal if mode == 'current' else OldPortal)(bus, PATH)
name = dbus.service.BusName('org.freedesktop.portal.Desktop', bus)
print('ready', flush=True)
GLib.MainLoop().run()
)PY";

// The two setting namespaces the reads and the observer care about; other namespaces are used only
// to send changes that must be ignored.
constexpr const char* appearance = "org.freedesktop.appearance";
constexpr const char* gnome_interface = "org.gnome.desktop.interface";

// A private bus, and optionally the test portal on it.
class PrivateBus {
 public:
  // Any step that fails returns early and leaves address() empty or ready() false; the tests
  // assert on these rather than on the constructor. --print-address=1 makes the daemon write its
  // address to stdout, where read_line picks it up.
  explicit PrivateBus(const char* portal_mode) {
    char folder_template[] = "/tmp/tovra-bus-XXXXXX";
    if (!mkdtemp(folder_template)) return;
    folder_ = folder_template;
    std::ofstream(folder_ + "/bus.conf") << bus_config;
    daemon_ = std::make_unique<tovra_test::ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--config-file=" + folder_ + "/bus.conf", "--nofork", "--print-address=1"});
    address_ = daemon_->read_line().value_or("");
    if (address_.empty() || !portal_mode) return;
    service_ = std::make_unique<tovra_test::ChildProcess>(
        std::vector<std::string>{"/usr/bin/python3", "-c", service_script, address_, portal_mode});
    // The service prints "ready" only after its object and bus name are in place, so reads sent
    // afterwards reach it.
    ready_ = service_->read_line() == std::optional<std::string>("ready");
    // A separate connection used only by the setters below, distinct from the Portal connection
    // under test.
    control_ = connect(address_);
  }
  // Teardown runs in reverse order: the control connection, then the service, then the daemon, and
  // finally the folder holding bus.conf.
  ~PrivateBus() {
    control_.reset();
    service_.reset();
    daemon_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  const std::string& address() const { return address_; }
  bool ready() const { return ready_; }

  // Changes a setting of the test portal; returns once the portal has answered (its
  // SettingChanged went out before the answer).
  bool set_accent(double r, double g, double b) { return call("SetAccent", "ddd", r, g, b); }
  bool set_uint(const char* ns, const char* key, std::uint32_t value) { return call("SetUint", "ssu", ns, key, value); }
  // sd-bus reads a 'b' argument from the varargs as an int, so the bool is widened explicitly.
  bool set_bool(const char* ns, const char* key, bool value) { return call("SetBool", "ssb", ns, key, int(value)); }

 private:
  // Calls a TestPortal method and blocks for the reply. The service emits SettingChanged before it
  // answers, so the signal has already been sent when this returns true. The reply is wrapped in
  // Message so it is released, and a negative result means failure.
  template <class... A>
  bool call(const char* method, const char* signature, A... args) {
    BusError error;
    sd_bus_message* reply = nullptr;
    const int r = sd_bus_call_method(control_.get(), "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                     "org.tovra.TestPortal", method, &error.error, &reply, signature, args...);
    Message holder(reply);
    return r >= 0;
  }

  std::string folder_;
  std::string address_;
  std::unique_ptr<tovra_test::ChildProcess> daemon_;
  std::unique_ptr<tovra_test::ChildProcess> service_;
  Bus control_;
  bool ready_ = false;
};

// An unreachable address gives neither a portal nor an observer. The free functions that use the
// session bus also return nothing when its variable points nowhere.
TEST(PortalTest, NoBusMeansNoValues) {
  EXPECT_FALSE(Portal::open("unix:path=/nonexistent/tovra-bus"));
  EXPECT_EQ(observe([] {}, "unix:path=/nonexistent/tovra-bus"), nullptr);

  // The session-bus forms with no session bus at all.
  const char* saved = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  // The old value is copied because a later setenv may invalidate the pointer getenv returned.
  const std::string restore = saved ? saved : "";
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tovra-bus", 1);
  EXPECT_FALSE(accent_color());
  EXPECT_FALSE(color_scheme());
  EXPECT_FALSE(reduces_motion());
  if (saved) {
    setenv("DBUS_SESSION_BUS_ADDRESS", restore.c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}

// A bus with nothing owning the portal name still connects, so open succeeds; every read then
// comes back empty.
TEST(PortalTest, ABusWithoutAPortalGivesNoValues) {
  PrivateBus bus(nullptr);
  ASSERT_FALSE(bus.address().empty());
  auto portal = Portal::open(bus.address());
  ASSERT_TRUE(portal);
  EXPECT_FALSE(portal->accent_color());
  EXPECT_FALSE(portal->color_scheme());
  EXPECT_FALSE(portal->reduces_motion());
}

// The parameter is the service mode: "current" answers ReadOne and Read, while "old" answers only
// Read and nests the value in a second variant.
class PortalModes : public ::testing::TestWithParam<const char*> {};

// The steps are cumulative, and each row lists all three expected values after its change. An
// out-of-range accent or an undefined scheme number reads as absent, and reduced-motion 0
// overrides enable-animations false.
TEST_P(PortalModes, ReadsTheAppearanceSettings) {
  PrivateBus bus(GetParam());
  ASSERT_TRUE(bus.ready());
  // One connection throughout: a setting that is not there yet must not stop later reads.
  auto portal = Portal::open(bus.address());
  ASSERT_TRUE(portal);
  EXPECT_FALSE(portal->accent_color());  // unset
  EXPECT_FALSE(portal->color_scheme());
  EXPECT_FALSE(portal->reduces_motion());
  const struct {
    const char* name;
    std::function<bool()> set;
    std::optional<Rgb> accent;
    std::optional<ColorScheme> scheme;
    std::optional<bool> reduces;
  } steps[] = {
      {"accent", [&] { return bus.set_accent(0.2, 0.4, 0.6); }, Rgb{0.2, 0.4, 0.6}, std::nullopt, std::nullopt},
      {"dark", [&] { return bus.set_uint(appearance, "color-scheme", 1); }, Rgb{0.2, 0.4, 0.6}, ColorScheme::Dark,
       std::nullopt},
      {"animations off", [&] { return bus.set_bool(gnome_interface, "enable-animations", false); }, Rgb{0.2, 0.4, 0.6},
       ColorScheme::Dark, true},
      {"reduced-motion 0 wins over animations", [&] { return bus.set_uint(appearance, "reduced-motion", 0); },
       Rgb{0.2, 0.4, 0.6}, ColorScheme::Dark, false},
      {"accent out of range", [&] { return bus.set_accent(0.2, 1.5, 0.6); }, std::nullopt, ColorScheme::Dark, false},
      {"undefined scheme", [&] { return bus.set_uint(appearance, "color-scheme", 7); }, std::nullopt, std::nullopt, false},
      {"light", [&] { return bus.set_uint(appearance, "color-scheme", 2); }, std::nullopt, ColorScheme::Light, false},
  };
  for (const auto& step : steps) {
    ASSERT_TRUE(step.set()) << step.name;
    EXPECT_EQ(portal->accent_color(), step.accent) << step.name;
    EXPECT_EQ(portal->color_scheme(), step.scheme) << step.name;
    EXPECT_EQ(portal->reduces_motion(), step.reduces) << step.name;
  }
}

// Runs the same steps against both modes, so both the ReadOne path and the Read-only path are
// covered.
INSTANTIATE_TEST_SUITE_P(ReadOneAndRead, PortalModes, ::testing::Values("current", "old"));

// Counts the observer's calls and lets the test wait for the next one.
struct Calls {
  std::mutex mutex;
  std::condition_variable arrived;
  int count = 0;
  // Notifies after releasing the lock, so a waiter can take the mutex straight away.
  void add() {
    {
      std::lock_guard lock(mutex);
      ++count;
    }
    arrived.notify_all();
  }
  // Waits up to 20 seconds for at least n calls in total; returns false if they do not arrive in
  // time.
  bool wait_for(int n) {
    std::unique_lock lock(mutex);
    return arrived.wait_for(lock, std::chrono::seconds(20), [&] { return count >= n; });
  }
  int now() {
    std::lock_guard lock(mutex);
    return count;
  }
};

// Two unrelated changes are sent before the accent change, and two appearance changes after it.
// Waiting for 1 and then 3 calls, and finding exactly 3, shows the unrelated ones never called the
// observer.
TEST(PortalTest, AppearanceChangesReachTheObserverAndOthersDoNot) {
  PrivateBus bus("current");
  ASSERT_TRUE(bus.ready());
  Calls calls;
  auto watch = observe([&] { calls.add(); }, bus.address());
  ASSERT_NE(watch, nullptr);

  ASSERT_TRUE(bus.set_uint("org.example.other", "color-scheme", 1));
  ASSERT_TRUE(bus.set_bool(gnome_interface, "clock-show-seconds", true));
  ASSERT_TRUE(bus.set_accent(0.5, 0.5, 0.5));
  ASSERT_TRUE(calls.wait_for(1));
  ASSERT_TRUE(bus.set_uint(appearance, "color-scheme", 2));
  ASSERT_TRUE(bus.set_bool(gnome_interface, "enable-animations", false));
  ASSERT_TRUE(calls.wait_for(3));
  // Signals arrive in order, so the two unrelated ones sent first were passed over.
  EXPECT_EQ(calls.now(), 3);
  // After the reset a further accent change must leave the count unchanged.
  watch.reset();  // stops and joins the watch thread
  ASSERT_TRUE(bus.set_accent(0.1, 0.1, 0.1));
  EXPECT_EQ(calls.now(), 3);
}

// The Appearance entity over the portal: the change signal posts the refresh.
class PortalPlatform : public tovra_test::NullPlatform {
 public:
  // Each read opens a new Portal connection to the test bus; only the observer stays open.
  explicit PortalPlatform(std::string address) : address_(std::move(address)) {}
  std::optional<Rgb> accent_color() override {
    auto portal = Portal::open(address_);
    return portal ? portal->accent_color() : std::nullopt;
  }
  bool reduces_motion() override {
    auto portal = Portal::open(address_);
    // A missing or unreadable reduced-motion value counts as false.
    return portal && portal->reduces_motion().value_or(false);
  }
  std::unique_ptr<Observer> observe_appearance(std::function<void()> changed) override {
    return observe(std::move(changed), address_);
  }

 private:
  std::string address_;
};

// The accent is set before Appearance starts, so the first read already sees it. Each later portal
// change must reach the entity through the observer and notify its subscriber exactly once.
TEST(PortalTest, TheAppearanceEntityFollowsThePortal) {
  PrivateBus bus("current");
  ASSERT_TRUE(bus.ready());
  ASSERT_TRUE(bus.set_accent(0.25, 0.5, 0.75));
  PortalPlatform platform(bus.address());
  tovra_test::WaitingLoop loop;
  tovra_core::runtime::App app{loop};
  auto handle = tovra_core::appearance::Appearance::start(app, platform);
  const auto read = [&] {
    return app.read(handle, [](const tovra_core::appearance::Appearance& a) { return std::pair(a.accent, a.reduces_motion); });
  };
  EXPECT_EQ(read(), std::pair(std::optional(Rgb{0.25, 0.5, 0.75}), false));

  int notified = 0;
  auto sub = app.observe(handle, [&] { ++notified; });
  ASSERT_TRUE(bus.set_bool(gnome_interface, "enable-animations", false));
  // Runs the loop until the posted refresh has turned reduces_motion on.
  ASSERT_TRUE(loop.run_until([&] { return read().second; }));
  EXPECT_EQ(notified, 1);
  ASSERT_TRUE(bus.set_accent(0.0, 0.5, 1.0));
  ASSERT_TRUE(loop.run_until([&] { return read().first == Rgb{0.0, 0.5, 1.0}; }));
  EXPECT_EQ(notified, 2);
}

}  // namespace
}  // namespace tovra_linux::portal
