#include "tovra_linux/x11/backend/awesome_remote.h"

#include "tovra_core/runtime/diagnostics.h"

namespace tovra_linux::x11 {
namespace {

constexpr const char* kService = "org.awesomewm.awful";
constexpr const char* kPath = "/";
constexpr const char* kInterface = "org.awesomewm.awful.Remote";
constexpr const char* kMethod = "Eval";

}  // namespace

std::string unmaximize_chunk(xcb_window_t window) {
  // Fixed code of ours: the window id, an integer, is the only value formatted into it,
  // so no text from outside this program ever reaches awesome's Lua.
  return "for _, c in ipairs(client.get()) do if c.window == " + std::to_string(window) +
         " then c.maximized = false; c.maximized_horizontal = false; c.maximized_vertical = false end end";
}

AwesomeRemote::AwesomeRemote(tovra_core::runtime::Loop* loop, const std::string& address)
    : loop_(loop), bus_(portal::connect(address)) {
  if (bus_ && loop_) watch_ = loop_->watch_fd(sd_bus_get_fd(bus_.get()), [this] { process(); });
}

AwesomeRemote::~AwesomeRemote() {
  if (watch_) loop_->unwatch_fd(watch_);
}

bool AwesomeRemote::unmaximize(xcb_window_t window) {
  if (!bus_) {
    report("no session bus");
    return false;
  }
  process();  // answers that came without a loop to read them
  const auto chunk = unmaximize_chunk(window);
  // The answer comes back to on_answer through the loop; the slot is the bus's own
  // (floating) and goes with the bus.
  const int r = sd_bus_call_method_async(bus_.get(), nullptr, kService, kPath, kInterface, kMethod,
                                         &AwesomeRemote::on_answer, this, "s", chunk.c_str());
  if (r < 0) {
    report("the session bus took no message");
    return false;
  }
  return true;
}

void AwesomeRemote::process() {
  if (!bus_) return;
  while (sd_bus_process(bus_.get(), nullptr) > 0) {
  }
}

int AwesomeRemote::on_answer(sd_bus_message* message, void* self, sd_bus_error*) {
  auto& remote = *static_cast<AwesomeRemote*>(self);
  if (const sd_bus_error* error = sd_bus_message_get_error(message)) {
    remote.report(std::string(error->name ? error->name : "an error") + (error->message ? ": " : "") +
                  (error->message ? error->message : ""));
    return 0;
  }
  // The chunk returns nothing; a string in the answer is awesome's report of a failure
  // to load or run it.
  const char* text = nullptr;
  if (sd_bus_message_read_basic(message, 's', &text) > 0 && text) {
    remote.report(std::string("awesome answered ") + text);
  }
  return 0;
}

void AwesomeRemote::report(const std::string& why) {
  if (reported_) return;
  reported_ = true;
  tovra_core::diagnose("awesome's remote (" + std::string(kService) + " on the session bus) did not take a " +
                       "window out of its maximized state (" + why +
                       "): under awesome, a gesture leaves a maximized window as it is");
}

}  // namespace tovra_linux::x11
