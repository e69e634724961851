/*
 * Reads appearance settings from the desktop portal over sd-bus and watches them for changes.
 * Portal::open connects and sets a call time-out; read asks ReadOne, then Read, enters the value's
 * variants, and remembers an unreachable portal; the typed getters parse the value it leaves
 * positioned. The free functions open one connection per call. observe builds a SettingsWatch on a
 * connection of its own, subscribes to SettingChanged, and runs a thread that polls the bus beside
 * an eventfd until the destructor signals that eventfd and joins.
 */
#include "tovra_linux/portal/portal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <thread>

namespace tovra_linux::portal {
namespace {

using tovra_core::platform::Rgb;

constexpr const char* service = "org.freedesktop.portal.Desktop";
constexpr const char* object = "/org/freedesktop/portal/desktop";
constexpr const char* settings_interface = "org.freedesktop.portal.Settings";
constexpr const char* appearance_namespace = "org.freedesktop.appearance";
constexpr const char* gnome_interface_namespace = "org.gnome.desktop.interface";
constexpr const char* accent_key = "accent-color";
constexpr const char* scheme_key = "color-scheme";
constexpr const char* reduced_motion_key = "reduced-motion";
constexpr const char* animations_key = "enable-animations";
constexpr const char* not_found_error = "org.freedesktop.portal.Error.NotFound";
// Only this "reduced-motion" value means reduce; any other number reads as no reduction.
constexpr std::uint32_t reduce_motion_requested = 1;

// How long one settings call may block the caller, activation of the portal included.
constexpr std::uint64_t call_timeout_usec = 2'000'000;
// Variants a Read answer may be wrapped in before the value.
constexpr int max_variant_depth = 3;

// Enters the variant the value comes in and any variants nested in it; the type of
// the value itself, or 0 when the message does not hold a value.
char enter_value(sd_bus_message* message) {
  // A ReadOne reply wraps the value once: depth 0 enters the variant, and depth 1 returns the
  // value's own type, e.g. '(' for the accent struct. A Read reply wraps it twice and returns at
  // depth 2.
  for (int depth = 0; depth < max_variant_depth; ++depth) {
    char type = 0;
    const char* contents = nullptr;
    if (sd_bus_message_peek_type(message, &type, &contents) <= 0) return 0;
    // A reply whose first item is not a variant is not in the expected form, so it yields 0 rather
    // than that item's type.
    if (type != SD_BUS_TYPE_VARIANT) return depth == 0 ? 0 : type;
    if (sd_bus_message_enter_container(message, SD_BUS_TYPE_VARIANT, contents) <= 0) return 0;
  }
  char type = 0;
  // After three entered variants, a fourth variant still counts as no value.
  return sd_bus_message_peek_type(message, &type, nullptr) > 0 && type != SD_BUS_TYPE_VARIANT ? type : 0;
}

bool in_unit_range(double x) { return x >= 0.0 && x <= 1.0; }  // false for NaN too

// Appearance keys whose change can alter what the program draws.
bool is_appearance_setting(const char* name_space, const char* key) {
  // Only three keys of the appearance namespace count, plus enable-animations in the GNOME
  // interface namespace.
  if (std::strcmp(name_space, appearance_namespace) == 0) {
    return std::strcmp(key, accent_key) == 0 || std::strcmp(key, scheme_key) == 0 ||
           std::strcmp(key, reduced_motion_key) == 0;
  }
  return std::strcmp(name_space, gnome_interface_namespace) == 0 && std::strcmp(key, animations_key) == 0;
}

// An eventfd the watch thread polls beside the bus, to be told to stop.
class Wakeup {
 public:
  // A failed eventfd leaves fd_ at -1, which valid reports and start refuses.
  Wakeup() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  Wakeup(const Wakeup&) = delete;
  Wakeup& operator=(const Wakeup&) = delete;
  ~Wakeup() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool valid() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  void signal() const {
    const std::uint64_t one = 1;
    // Adding 1 to the counter makes the fd readable, which ends run's poll; the write's result is
    // discarded.
    [[maybe_unused]] const auto written = ::write(fd_, &one, sizeof one);
  }

 private:
  int fd_;
};

// Milliseconds until the bus's next deadline (an absolute CLOCK_MONOTONIC time in
// microseconds), or -1 for none.
int poll_timeout(sd_bus* bus) {
  std::uint64_t deadline = 0;
  // The all-ones value means sd-bus has no pending deadline, so poll may wait indefinitely.
  if (sd_bus_get_timeout(bus, &deadline) < 0 || deadline == std::numeric_limits<std::uint64_t>::max()) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t now_usec = static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
  if (deadline <= now_usec) return 0;
  // Rounds up so poll never wakes before the deadline: 1500 µs ahead gives (1500 + 999) / 1000 = 2
  // ms, not 1.
  const std::uint64_t ms = (deadline - now_usec + 999) / 1000;
  return ms > static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                           : static_cast<int>(ms);
}

// Receives SettingChanged on a thread of its own until destroyed.
class SettingsWatch final : public tovra_core::platform::Observer {
 public:
  SettingsWatch(Bus bus, std::function<void()> changed) : bus_(std::move(bus)), changed_(std::move(changed)) {}

  // Subscribes (one round trip to the bus) and starts the thread; false when either
  // fails.
  bool start() {
    // Without a readable wakeup fd the destructor could not end run's poll, so nothing is started.
    if (!wakeup_.valid()) return false;
    sd_bus_slot* slot = nullptr;
    // No sender is given, so the match takes SettingChanged on the portal object from any sender;
    // `this` comes back to on_signal as userdata.
    if (sd_bus_match_signal(bus_.get(), &slot, nullptr, object, settings_interface, "SettingChanged", on_signal, this) < 0) {
      return false;
    }
    // The slot owns the subscription; releasing it removes the match.
    slot_.reset(slot);
    try {
      // Thread creation can throw; the slot then stays in slot_ and is released by the destructor,
      // which skips the join because thread_ is not joinable.
      thread_ = std::thread([this] { run(); });
    } catch (...) {
      return false;
    }
    return true;
  }

  // The thread is stopped before the slot is released, so the bus is never used from two threads
  // at once. Members then go in reverse order, bus_ last.
  ~SettingsWatch() override {
    if (thread_.joinable()) {
      wakeup_.signal();
      thread_.join();
    }
    slot_.reset();
  }

 private:
  // The signal's body begins with the namespace and key strings, the new value follows unread.
  // Returning 0 leaves the message to other handlers too, and a malformed body is dropped quietly.
  // changed_ runs on the watch thread.
  static int on_signal(sd_bus_message* message, void* self, sd_bus_error*) {
    const char* name_space = nullptr;
    const char* key = nullptr;
    if (sd_bus_message_read(message, "ss", &name_space, &key) < 0) return 0;
    if (is_appearance_setting(name_space, key)) static_cast<SettingsWatch*>(self)->changed_();
    return 0;
  }

  void run() {
    sd_bus* bus = bus_.get();
    while (true) {
      // sd_bus_process handles one message per call; a positive result means more may be queued,
      // so it runs again before polling.
      const int processed = sd_bus_process(bus, nullptr);
      if (processed < 0) return;  // the bus went away: no more changes will come
      if (processed > 0) continue;
      const int bus_fd = sd_bus_get_fd(bus);
      const int events = sd_bus_get_events(bus);
      if (bus_fd < 0 || events < 0) return;
      // The bus fd is polled for the events sd-bus asks for, and the wakeup fd for readability.
      pollfd fds[] = {{bus_fd, static_cast<short>(events), 0}, {wakeup_.fd(), POLLIN, 0}};
      // An interrupted poll just loops again; any other poll error ends the thread.
      if (::poll(fds, 2, poll_timeout(bus)) < 0 && errno != EINTR) return;
      // Any event on the wakeup fd ends the thread; the bus's own revents need no check because
      // the next sd_bus_process call handles them.
      if (fds[1].revents != 0) return;
    }
  }

  Bus bus_;
  std::function<void()> changed_;
  Slot slot_;
  Wakeup wakeup_;
  std::thread thread_;
};

}  // namespace

std::optional<Portal> Portal::open(const std::string& address) {
  Bus bus = connect(address);
  if (!bus) return std::nullopt;
  // The time-out covers every method call on this connection, including activating the portal
  // service.
  sd_bus_set_method_call_timeout(bus.get(), call_timeout_usec);
  return Portal(std::move(bus));
}

Message Portal::read(const char* name_space, const char* key) {
  if (unreachable_) return nullptr;
  for (const char* method : {"ReadOne", "Read"}) {
    BusError error;
    sd_bus_message* reply = nullptr;
    const int result =
        sd_bus_call_method(bus_.get(), service, object, settings_interface, method, &error.error, &reply, "ss", name_space, key);
    // Owning the reply at once frees it on every path; after a failed call it stays null.
    Message holder(reply);
    if (result >= 0) {
      // enter_value leaves the reply's cursor on the value, so the caller reads it directly. A
      // reply without a value gives null but does not mark the portal unreachable.
      return enter_value(reply) != 0 ? std::move(holder) : nullptr;
    }
    if (error.is(SD_BUS_ERROR_UNKNOWN_METHOD)) continue;  // an older portal: try Read
    // NotFound only means this key is unset. Any other error, such as no service or no reply in
    // time, makes every later read return null without a call.
    if (!error.is(not_found_error)) unreachable_ = true;
    return nullptr;
  }
  // Reached only when both methods are unknown; the portal is not marked unreachable then.
  return nullptr;
}

std::optional<Rgb> Portal::accent_color() {
  Message value = read(appearance_namespace, accent_key);
  if (!value) return std::nullopt;
  Rgb rgb;
  // A value that is not a struct of three doubles fails the read and gives absent.
  if (sd_bus_message_read(value.get(), "(ddd)", &rgb.red, &rgb.green, &rgb.blue) < 0) return std::nullopt;
  // Each component is checked on its own: (0.2, 1.5, 0.4) gives absent.
  if (!in_unit_range(rgb.red) || !in_unit_range(rgb.green) || !in_unit_range(rgb.blue)) return std::nullopt;
  return rgb;
}

std::optional<ColorScheme> Portal::color_scheme() {
  Message value = read(appearance_namespace, scheme_key);
  std::uint32_t scheme = 0;
  if (!value || sd_bus_message_read(value.get(), "u", &scheme) < 0) return std::nullopt;
  // Only 0, 1 and 2 are defined: a portal answering 3 gives absent rather than an undefined
  // enumerator.
  switch (scheme) {
    case static_cast<std::uint32_t>(ColorScheme::NoPreference):
    case static_cast<std::uint32_t>(ColorScheme::Dark):
    case static_cast<std::uint32_t>(ColorScheme::Light):
      return static_cast<ColorScheme>(scheme);
    default:
      return std::nullopt;
  }
}

std::optional<bool> Portal::reduces_motion() {
  // The GNOME key is read only when reduced-motion is unreadable or not a "u". If the first read
  // marked the portal unreachable, the second returns null without a call.
  if (Message value = read(appearance_namespace, reduced_motion_key)) {
    std::uint32_t reduced = 0;
    if (sd_bus_message_read(value.get(), "u", &reduced) >= 0) return reduced == reduce_motion_requested;
  }
  if (Message value = read(gnome_interface_namespace, animations_key)) {
    // sd-bus reads a "b" into an int; 0 means animations are off, which counts as reduced motion.
    int animations = 1;
    if (sd_bus_message_read(value.get(), "b", &animations) >= 0) return animations == 0;
  }
  return std::nullopt;
}

std::optional<Rgb> accent_color() {
  // Each convenience call opens and closes its own connection; with no bus the value is absent.
  auto portal = Portal::open();
  return portal ? portal->accent_color() : std::nullopt;
}

std::optional<ColorScheme> color_scheme() {
  auto portal = Portal::open();
  return portal ? portal->color_scheme() : std::nullopt;
}

bool reduces_motion() {
  auto portal = Portal::open();
  // An unknown preference reads as no reduction, so a desktop without a portal animates normally.
  return portal ? portal->reduces_motion().value_or(false) : false;
}

std::unique_ptr<tovra_core::platform::Observer> observe(std::function<void()> changed, const std::string& address) {
  // The watch gets a connection of its own, which its thread then uses alone.
  Bus bus = connect(address);
  if (!bus) return nullptr;
  auto watch = std::make_unique<SettingsWatch>(std::move(bus), std::move(changed));
  // On failure the watch is destroyed before its thread ever started, so nothing is joined.
  if (!watch->start()) return nullptr;
  return watch;
}

}  // namespace tovra_linux::portal
