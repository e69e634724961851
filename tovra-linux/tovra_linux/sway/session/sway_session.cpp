#include "tovra_linux/sway/session/sway_session.h"

#include <nlohmann/json.hpp>

#include "tovra_core/runtime/diagnostics.h"
#include "tovra_linux/sway/tree/tree_changes.h"

namespace tovra_linux::sway {
namespace {

using nlohmann::json;
using tovra_core::platform::Change;

constexpr std::string_view kEvents = R"(["window","workspace","output","shutdown"])";
// sway before 1.8 has no output event; there an output that comes or goes shows in the
// workspace events it causes (a new output gets a workspace, a removed one's move).
constexpr std::string_view kEventsWithoutOutput = R"(["window","workspace","shutdown"])";

json parse(const std::string& payload) { return json::parse(payload, nullptr, false); }

}  // namespace

std::unique_ptr<SwaySession> SwaySession::open(tovra_core::runtime::Loop& loop, const std::string& path,
                                               std::int32_t own_pid) {
  auto socket = IpcSocket::connect(path);
  if (!socket) return nullptr;
  // Subscribed first, so that nothing that happens after the tree is read goes unseen.
  auto subscribed = [&](std::string_view events) {
    auto reply = socket->request(MessageType::Subscribe, events);
    return reply && parse(reply->payload).value("success", false);
  };
  if (!subscribed(kEvents) && !subscribed(kEventsWithoutOutput)) return nullptr;
  auto tree = socket->request(MessageType::GetTree, {});
  if (!tree) return nullptr;
  std::unique_ptr<SwaySession> session(new SwaySession(loop, std::move(socket), own_pid));
  session->tree_ = read_tree(parse(tree->payload));
  return session;
}

SwaySession::SwaySession(tovra_core::runtime::Loop& loop, std::unique_ptr<IpcSocket> socket, std::int32_t own_pid)
    : loop_(loop), socket_(std::move(socket)), own_pid_(own_pid) {
  watch_ = loop_.watch_fd(socket_->fd(), [this] { drain(); });
}

SwaySession::~SwaySession() {
  if (watch_) loop_.unwatch_fd(watch_);
  if (settle_timer_) loop_.cancel_timer(settle_timer_);
}

void SwaySession::command(std::string_view commands) { socket_->send(MessageType::RunCommand, commands); }

std::uint64_t SwaySession::add_observer(Observer observer) {
  observers_.emplace(next_observer_, std::move(observer));
  return next_observer_++;
}

void SwaySession::remove_observer(std::uint64_t id) { observers_.erase(id); }

std::uint64_t SwaySession::add_tree_listener(std::function<void()> listener) {
  tree_listeners_.emplace(next_observer_, std::move(listener));
  return next_observer_++;
}

void SwaySession::remove_tree_listener(std::uint64_t id) { tree_listeners_.erase(id); }

void SwaySession::drain() {
  for (const auto& message : socket_->read_available()) handle(message);
  if (socket_->closed() && watch_) {
    // sway is gone (it quit, or the session ended): stop watching a dead socket.
    loop_.unwatch_fd(watch_);
    watch_ = 0;
  }
}

void SwaySession::handle(const Message& message) {
  if (!message.event()) {
    if (message.type == static_cast<std::uint32_t>(MessageType::GetTree)) {
      tree_in_flight_ = false;
      replace(read_tree(parse(message.payload)));
      if (std::exchange(tree_again_, false)) want_tree();
    } else if (message.type == static_cast<std::uint32_t>(MessageType::RunCommand)) {
      const json results = parse(message.payload);
      if (results.is_array()) {
        for (const auto& result : results) {
          if (result.is_object() && !result.value("success", true))
            tovra_core::diagnose("sway refused a command: " + result.value("error", std::string("no reason given")));
        }
      }
      // What the command did (a move, a resize) is reported by no event: read it now,
      // and once more when the client has had time to draw itself at its new size.
      want_tree();
      if (!settle_timer_) {
        settle_timer_ = loop_.start_timer(kCommandSettle, [this] {
          settle_timer_ = 0;
          want_tree();
        });
      }
    }
    return;
  }
  const auto kind = static_cast<EventType>(message.type & ~kEventBit);
  if (kind == EventType::Window) {
    const json event = parse(message.payload);
    if (!event.is_object()) return;
    const auto container = event.find("container");
    auto window = container != event.end() ? read_window(*container) : std::nullopt;
    if (window) on_window_event(event.value("change", std::string()), *window);
  } else if (kind == EventType::Workspace || kind == EventType::Output) {
    want_tree();
  }
}

void SwaySession::on_window_event(const std::string& change, const WindowRecord& event) {
  WindowRecord* known = tree_.window(event.id);
  if (!known || change == "new" || change == "move" || change == "floating") {
    want_tree();
    return;
  }
  Tree next = tree_;
  if (change == "close") {
    std::erase_if(next.windows, [&](const WindowRecord& w) { return w.id == event.id; });
  } else {
    WindowRecord* w = next.window(event.id);
    w->title = event.title;
    w->frame = event.frame;
    w->fullscreen = event.fullscreen;
    w->app = event.app;
    if (change == "focus") {
      for (auto& other : next.windows) other.focused = other.id == event.id;
    }
  }
  replace(std::move(next));
}

void SwaySession::want_tree() {
  if (tree_in_flight_) {
    tree_again_ = true;
    return;
  }
  tree_in_flight_ = socket_->send(MessageType::GetTree, {});
}

void SwaySession::replace(Tree tree) {
  const auto changes = tree_changes(tree_, tree, own_pid_);
  tree_ = std::move(tree);
  const auto listeners = tree_listeners_;
  for (const auto& [id, listener] : listeners) {
    if (tree_listeners_.count(id)) listener();
  }
  if (changes.empty()) return;
  // An observer may remove itself (or another) while being told.
  const auto observers = observers_;
  for (const auto& [id, observer] : observers) {
    if (observers_.count(id)) observer(changes);
  }
}

}  // namespace tovra_linux::sway
