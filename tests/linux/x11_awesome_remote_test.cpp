// awesome's remote on a private session bus: a stand-in for awesome that owns its name
// and answers Eval as awesome does (nothing when the chunk ran, a string when it failed),
// and the one diagnostic line for each way the remote can be out of reach.
#include "tovra_linux/x11/backend/awesome_remote.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <string>
#include <vector>

#include "linux/support/x_loop.h"
#include "linux/support/x_session.h"
#include "tovra_core/runtime/diagnostics.h"

namespace tovra_test {
namespace {

using tovra_linux::x11::AwesomeRemote;

// Collects the diagnostic lines written while it lives.
struct Lines {
  Lines() {
    previous = tovra_core::set_diagnostic_sink([this](std::string_view line) { all.emplace_back(line); });
  }
  ~Lines() { tovra_core::set_diagnostic_sink(previous); }
  std::vector<std::string> all;
  tovra_core::DiagnosticSink previous;
};

// org.awesomewm.awful on the bus: takes every Eval and answers it with `failure` (a
// string, as awesome answers a chunk that did not load or run) or, when that is empty,
// with nothing.
class StandIn {
 public:
  StandIn(const std::string& address, XLoop& loop) : loop_(loop) {
    sd_bus_new(&bus_);
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    if (sd_bus_start(bus_) < 0 || sd_bus_request_name(bus_, "org.awesomewm.awful", 0) < 0 ||
        sd_bus_add_object(bus_, &slot_, "/", &StandIn::on_message, this) < 0)
      return;
    watch_ = loop_.watch_fd(sd_bus_get_fd(bus_), [this] {
      while (sd_bus_process(bus_, nullptr) > 0) {
      }
    });
  }
  ~StandIn() {
    if (watch_) loop_.unwatch_fd(watch_);
    sd_bus_slot_unref(slot_);
    sd_bus_flush_close_unref(bus_);
  }
  bool ready() const { return watch_ != 0; }

  std::vector<std::string> chunks;
  std::string failure;

 private:
  static int on_message(sd_bus_message* m, void* self, sd_bus_error*) {
    auto& s = *static_cast<StandIn*>(self);
    if (!sd_bus_message_is_method_call(m, "org.awesomewm.awful.Remote", "Eval")) return 0;
    const char* chunk = nullptr;
    sd_bus_message_read(m, "s", &chunk);
    s.chunks.emplace_back(chunk ? chunk : "");
    if (s.failure.empty()) return sd_bus_reply_method_return(m, "");
    return sd_bus_reply_method_return(m, "s", s.failure.c_str());
  }

  XLoop& loop_;
  sd_bus* bus_ = nullptr;
  sd_bus_slot* slot_ = nullptr;
  tovra_core::runtime::WatchId watch_ = 0;
};

class AwesomeRemoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto line = daemon.read_line();
    ASSERT_TRUE(line) << "dbus-daemon did not start";
    address = *line;
  }

  Process daemon{{"dbus-daemon", "--session", "--nofork", "--print-address=1"}, {}};
  std::string address;
  XLoop loop;
  Lines lines;
};

TEST_F(AwesomeRemoteTest, AwesomeRunsTheChunkForTheWindowAndAFailureIsOneLine) {
  StandIn awesome(address, loop);
  ASSERT_TRUE(awesome.ready());
  AwesomeRemote remote(&loop, address);
  ASSERT_TRUE(remote.connected());

  constexpr xcb_window_t window = 0x60000c;
  ASSERT_TRUE(remote.unmaximize(window));
  ASSERT_TRUE(loop.run_until([&] { return awesome.chunks.size() == 1; }));
  EXPECT_NE(awesome.chunks[0].find("c.window == 6291468 then"), std::string::npos) << awesome.chunks[0];

  // Answers are read in order: once the failure's line is written, the answer to the
  // chunk that ran has been read, and wrote nothing.
  awesome.failure = "Error during execution: boom";
  ASSERT_TRUE(remote.unmaximize(window));
  ASSERT_TRUE(loop.run_until([&] { return !lines.all.empty(); }));
  ASSERT_EQ(lines.all.size(), 1u);
  EXPECT_NE(lines.all[0].find("Error during execution: boom"), std::string::npos) << lines.all[0];
}

TEST_F(AwesomeRemoteTest, WithoutAwesomeOnTheBusOneLineSaysSo) {
  AwesomeRemote remote(&loop, address);
  ASSERT_TRUE(remote.unmaximize(0x400001));
  ASSERT_TRUE(loop.run_until([&] { return !lines.all.empty(); }));
  EXPECT_NE(lines.all[0].find("org.freedesktop.DBus.Error.ServiceUnknown"), std::string::npos) << lines.all[0];
}

TEST(AwesomeRemote, WithoutABusEveryGestureIsRefusedAndOneLineSaysWhy) {
  Lines lines;
  XLoop loop;
  AwesomeRemote remote(&loop, "unix:path=/nonexistent/tovra-bus");
  EXPECT_FALSE(remote.connected());
  EXPECT_FALSE(remote.unmaximize(0x400001));
  EXPECT_FALSE(remote.unmaximize(0x400001));
  ASSERT_EQ(lines.all.size(), 1u);
  EXPECT_NE(lines.all[0].find("no session bus"), std::string::npos) << lines.all[0];
}

}  // namespace
}  // namespace tovra_test
