// The properties of a LauncherEntry Update signal as any program on the session bus can
// send them: members of any name with values of any type, "count" and "count-visible"
// among them. The input is turned into such a message (built with the bus library, as
// the bus would deliver it) and read as the badges read it.
//
// Input: a sequence of members, each a key byte (0: "count", 1: "count-visible",
// other: a short name from the data), a type byte (from the list below) and the value's
// bytes.
#include <sys/socket.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "tovra_linux/x11/badges/badges.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint64_t number(std::size_t bytes) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v = (v << 8) | byte();
    return v;
  }
  std::string text() {
    const std::size_t length = byte() % 16;
    std::string s;
    for (std::size_t i = 0; i < length && !empty(); ++i) s += static_cast<char>(byte() % 95 + 32);
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// A bus object that can build messages: messages need a bus that has been started,
// though nothing is ever sent on it.
sd_bus* message_bus() {
  static sd_bus* bus = [] {
    sd_bus* b = nullptr;
    int fds[2];
    if (sd_bus_new(&b) < 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) std::abort();
    sd_bus_set_fd(b, fds[0], fds[0]);
    sd_bus_start(b);
    return b;
  }();
  return bus;
}

// Appends one value of the type the byte picks; false when the message refused it.
bool append_value(sd_bus_message* m, Input& in) {
  switch (in.byte() % 14) {
    case 0: return sd_bus_message_append(m, "v", "y", std::uint8_t(in.number(1))) >= 0;
    case 1: return sd_bus_message_append(m, "v", "n", std::int16_t(in.number(2))) >= 0;
    case 2: return sd_bus_message_append(m, "v", "q", std::uint16_t(in.number(2))) >= 0;
    case 3: return sd_bus_message_append(m, "v", "i", std::int32_t(in.number(4))) >= 0;
    case 4: return sd_bus_message_append(m, "v", "u", std::uint32_t(in.number(4))) >= 0;
    case 5: return sd_bus_message_append(m, "v", "x", std::int64_t(in.number(8))) >= 0;
    case 6: return sd_bus_message_append(m, "v", "t", std::uint64_t(in.number(8))) >= 0;
    case 7: return sd_bus_message_append(m, "v", "b", int(in.byte() % 2)) >= 0;
    case 8: return sd_bus_message_append(m, "v", "s", in.text().c_str()) >= 0;
    case 9: {
      double d;
      const std::uint64_t bits = in.number(8);
      std::memcpy(&d, &bits, sizeof d);
      return sd_bus_message_append(m, "v", "d", d) >= 0;
    }
    case 10: return sd_bus_message_append(m, "v", "as", 2, in.text().c_str(), in.text().c_str()) >= 0;
    case 11: return sd_bus_message_append(m, "v", "(ii)", std::int32_t(in.number(4)), std::int32_t(in.number(4))) >= 0;
    case 12: return sd_bus_message_append(m, "v", "v", "x", std::int64_t(in.number(8))) >= 0;
    default: return sd_bus_message_append(m, "v", "a{sv}", 1, "count", "i", std::int32_t(in.number(4))) >= 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tovra_linux::x11;
  Input in(data, size);
  sd_bus_message* m = nullptr;
  if (sd_bus_message_new_signal(message_bus(), &m, "/", "com.canonical.Unity.LauncherEntry", "Update") < 0) std::abort();
  const std::string uri = "application://" + in.text() + ".desktop";
  bool built = sd_bus_message_append(m, "s", uri.c_str()) >= 0 && sd_bus_message_open_container(m, 'a', "{sv}") >= 0;
  while (built && !in.empty()) {
    const std::uint8_t which = in.byte();
    const std::string key = which == 0 ? "count" : which == 1 ? "count-visible" : in.text();
    built = sd_bus_message_open_container(m, 'e', "sv") >= 0 && sd_bus_message_append(m, "s", key.c_str()) >= 0 &&
            append_value(m, in) && sd_bus_message_close_container(m) >= 0;
  }
  if (built && sd_bus_message_close_container(m) >= 0 && sd_bus_message_seal(m, 1, 0) >= 0 &&
      sd_bus_message_rewind(m, 1) >= 0) {
    const char* read_uri = nullptr;
    FUZZ_CHECK(sd_bus_message_read(m, "s", &read_uri) >= 0 && read_uri);
    (void)desktop_id_of(read_uri);
    LauncherEntry entry;
    read_launcher_properties(m, entry);
    if (const auto text = badge_text(entry)) FUZZ_CHECK(!text->empty() && *text != "0");
  }
  sd_bus_message_unref(m);
  return 0;
}
