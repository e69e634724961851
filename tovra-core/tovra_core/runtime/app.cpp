/*
 * Implements the App runtime. A shared AppState holds observers, subscribers and a queue of
 * effects; `notify` and `emit` append to that queue, and `flush_effects` delivers it once no
 * update is running. Timers and posted work go through `dispatch`, which runs work at once only
 * outside updates and flushes, then flushes. Timers, subscriptions and the post queue reach the
 * state through weak pointers, so once the App is gone they do nothing.
 */
#include "tovra_core/runtime/app.h"

#include <deque>
#include <map>
#include <unordered_set>
#include <vector>

#include "tovra_core/runtime/diagnostics.h"

namespace tovra_core::runtime {
namespace detail {

struct AppState {
  Loop* loop = nullptr;
  // One counter serves both observers and subscribers. Keys only grow, so each inner map iterates
  // in registration order.
  std::uint64_t next_key = 1;

  // Observers and subscribers by entity; a map keyed by registration so that removal
  // during delivery is safe and delivery order is registration order.
  std::map<EntityId, std::map<std::uint64_t, std::function<void()>>> observers;
  std::map<std::pair<EntityId, std::type_index>, std::map<std::uint64_t, std::function<void(const void*)>>>
      subscribers;

  struct Effect {
    EntityId id;
    std::optional<std::type_index> event;  // none: a notification
    std::function<void(const std::function<void(const void*)>&)> dispatch;
  };
  std::deque<Effect> effects;
  // Example: `notify(7)` three times before a flush queues one effect. Delivery erases 7, so a
  // later notify queues again.
  std::unordered_set<EntityId> notified;  // notifications queued and not yet delivered
  // This flag keeps a flush that is started from inside a delivered callback from running a second
  // delivery loop.
  bool flushing = false;
};

}  // namespace detail

App::App(Loop& loop)
    : loop_(&loop), state_(std::make_shared<detail::AppState>()), post_queue_(std::make_shared<detail::PostQueue>()) {
  state_->loop = loop_;
  post_queue_->loop = loop_;
  std::weak_ptr<detail::AppState> weak = state_;
  // The weak check stops work posted to a Loop that outlives the App from reaching a destroyed
  // App.
  post_queue_->wrap = [this, weak](std::function<void()> work) {
    if (weak.lock()) dispatch(std::move(work));
  };
}

App::~App() {
  // The post queue is shared with posters and may outlive the App. It is marked closed under its
  // mutex.
  std::lock_guard lock(post_queue_->mutex);
  post_queue_->open = false;
}

void App::fatal(const char* what) {
  diagnose(what);
  std::abort();
}

void App::notify(EntityId id) {
  // `insert` reports false for an id already queued, so duplicate notifications collapse into one.
  if (state_->notified.insert(id).second) state_->effects.push_back({id, std::nullopt, nullptr});
}

void App::queue_event(EntityId source, std::type_index type,
                      std::function<void(const std::function<void(const void*)>&)> dispatch) {
  // Events are never merged: each emit is delivered on its own.
  state_->effects.push_back({source, type, std::move(dispatch)});
}

Subscription App::observe_id(EntityId id, std::function<void()> changed) {
  const auto key = state_->next_key++;
  state_->observers[id].emplace(key, std::move(changed));
  std::weak_ptr<detail::AppState> weak = state_;
  // The closure holds only a weak pointer, so dropping a Subscription after the App is gone does
  // nothing. An empty inner map is erased so it leaves no trace.
  return Subscription([weak, id, key] {
    if (auto state = weak.lock()) {
      auto found = state->observers.find(id);
      if (found != state->observers.end()) {
        found->second.erase(key);
        if (found->second.empty()) state->observers.erase(found);
      }
    }
  });
}

Subscription App::subscribe_id(EntityId id, std::type_index type, std::function<void(const void*)> on_event) {
  const auto key = state_->next_key++;
  state_->subscribers[{id, type}].emplace(key, std::move(on_event));
  std::weak_ptr<detail::AppState> weak = state_;
  return Subscription([weak, id, type, key] {
    if (auto state = weak.lock()) {
      auto found = state->subscribers.find({id, type});
      if (found != state->subscribers.end()) {
        found->second.erase(key);
        if (found->second.empty()) state->subscribers.erase(found);
      }
    }
  });
}

void App::flush_effects() {
  auto& state = *state_;
  // Inside an update the effects wait for the outer checkpoint. A nested flush returns here, and
  // the running loop picks up whatever was queued, because it re-checks for an empty queue.
  if (state.flushing || depth_ > 0) return;
  state.flushing = true;
  while (!state.effects.empty()) {
    auto effect = std::move(state.effects.front());
    // The effect is taken off the queue before delivery, so effects queued by callbacks line up
    // behind it.
    state.effects.pop_front();
    if (!effect.event) {
      // The id is cleared before observers run, so a notify from an observer queues a fresh
      // delivery rather than being lost.
      state.notified.erase(effect.id);
      auto found = state.observers.find(effect.id);
      if (found == state.observers.end()) continue;
      // Copy the keys: an observer may drop itself or others while running.
      std::vector<std::uint64_t> keys;
      for (auto& [key, _] : found->second) keys.push_back(key);
      for (auto key : keys) {
        // Both the list and the key are looked up again each time, since a callback may remove
        // itself, others or the whole list.
        auto list = state.observers.find(effect.id);
        if (list == state.observers.end()) break;
        auto observer = list->second.find(key);
        if (observer == list->second.end()) continue;
        // The callback is copied so it stays alive even if it erases its own entry while running.
        auto callback = observer->second;
        callback();
      }
    } else {
      auto found = state.subscribers.find({effect.id, *effect.event});
      if (found == state.subscribers.end()) continue;
      std::vector<std::uint64_t> keys;
      for (auto& [key, _] : found->second) keys.push_back(key);
      for (auto key : keys) {
        auto list = state.subscribers.find({effect.id, *effect.event});
        if (list == state.subscribers.end()) break;
        auto subscriber = list->second.find(key);
        if (subscriber == list->second.end()) continue;
        auto callback = subscriber->second;
        // Every subscriber receives a pointer to the same boxed event.
        effect.dispatch(callback);
      }
    }
  }
  state.flushing = false;
}

void App::dispatch(std::function<void()> work) {
  // Example: a timer firing during a nested event loop inside an update is re-posted and runs on a
  // later turn.
  if (depth_ > 0 || state_->flushing) {
    // A nested event loop offered work while an update or a flush is running: run it
    // at a later turn instead, so that it never runs inside another update.
    loop_->post([wrap = post_queue_->wrap, work = std::move(work)]() mutable { wrap(std::move(work)); });
    return;
  }
  work();
  // Flushing right after the work is the checkpoint: the notifications the work queued are
  // delivered here.
  flush_effects();
}

Timer App::start_timer(Duration delay, std::function<void()> fire) {
  std::weak_ptr<detail::AppState> weak = state_;
  const TimerId id = loop_->start_timer(delay, [this, weak, fire = std::move(fire)]() mutable {
    // The weak check guards the captured `this` against firing after the App is destroyed.
    if (!weak.lock()) return;
    dispatch(std::move(fire));
  });
  return Timer(state_, id);
}

void App::post(std::function<void()> work) { poster().post(std::move(work)); }

Poster App::poster() const { return Poster(post_queue_); }

// Timer lives here because cancelling needs the App's state.
Timer::Timer(Timer&& other) noexcept : app_(std::move(other.app_)), id_(other.id_) { other.id_ = 0; }

Timer& Timer::operator=(Timer&& other) noexcept {
  if (this != &other) {
    // The timer this object held until now is cancelled before another one is taken over.
    cancel();
    app_ = std::move(other.app_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

Timer::~Timer() { cancel(); }

void Timer::cancel() {
  // An id of 0 means no timer is held; if the App is gone there is nothing left to cancel.
  if (id_ == 0) return;
  if (auto state = app_.lock()) state->loop->cancel_timer(id_);
  id_ = 0;
}

void Timer::detach() {
  // The timer is forgotten without being cancelled, so it still fires.
  id_ = 0;
  app_.reset();
}

}  // namespace tovra_core::runtime
