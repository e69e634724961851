#pragma once
// The application object: the entity store, change notification, typed events, timers,
// posted work and tasks, all on one main thread driven by a Loop.
//
// Rules the App keeps:
// - An entity is changed only inside `update`, which leases it out of the store; a
//   nested update of the same entity is a programming error and aborts.
// - `notify` and `emit` take effect at the next checkpoint: after the current timer,
//   posted work or external call has finished. Observers of an entity notified many
//   times before a checkpoint run once.
// - Posted work and timers never run synchronously or inside an update; if the loop
//   offers them while an update is running (a nested event loop), they are deferred.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <typeindex>
#include <utility>

#include "tovra_core/runtime/entity.h"
#include "tovra_core/runtime/loop.h"
#include "tovra_core/runtime/poster.h"
#include "tovra_core/runtime/subscription.h"
#include "tovra_core/runtime/task.h"
#include "tovra_core/runtime/timer.h"

namespace tovra_core::runtime {

class App;

// What an update sees besides the entity itself: the App and the entity's own handle.
template <class T>
class Context {
 public:
  Context(App& app, Handle<T> handle) : app_(app), handle_(std::move(handle)) {}
  App& app() const { return app_; }
  const Handle<T>& handle() const { return handle_; }
  WeakHandle<T> weak() const { return handle_.downgrade(); }

  // Marks this entity changed; its observers run at the next checkpoint.
  void notify();

  // Emits an event of type E to this entity's subscribers of E, at the next checkpoint.
  template <class E>
  void emit(E event);

 private:
  App& app_;
  Handle<T> handle_;
};

namespace detail {
struct AppState;
}

class App {
 public:
  explicit App(Loop& loop);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Loop& loop() const { return *loop_; }
  Instant now() const { return loop_->now(); }
  WallTime wall_now() const { return loop_->wall_now(); }

  // Creates an entity from the value that `build` returns; `build` receives the new
  // entity's context (its handle exists, the value does not yet).
  template <class T, class Build>
  Handle<T> create(Build&& build) {
    auto cell = std::make_shared<detail::Cell<T>>(next_entity_id());
    Handle<T> handle(cell);
    Context<T> cx(*this, handle);
    cell->leased = true;
    ++depth_;
    cell->value.emplace(std::forward<Build>(build)(cx));
    --depth_;
    cell->leased = false;
    return handle;
  }

  // Runs `f(T&, Context<T>&)` on the entity and returns its result.
  template <class T, class F>
  decltype(auto) update(const Handle<T>& handle, F&& f) {
    auto& cell = *handle.cell_;
    if (cell.leased) fatal("an entity was updated while it was already being updated");
    cell.leased = true;
    ++depth_;
    struct Release {
      detail::Cell<T>& cell;
      int& depth;
      ~Release() {
        cell.leased = false;
        --depth;
      }
    } release{cell, depth_};
    Context<T> cx(*this, handle);
    return std::forward<F>(f)(*cell.value, cx);
  }

  // Runs `f(const T&)` on the entity without leasing it; reading an entity that is being
  // updated is a programming error.
  template <class T, class F>
  decltype(auto) read(const Handle<T>& handle, F&& f) const {
    const auto& cell = *handle.cell_;
    if (cell.leased) fatal("an entity was read while it was being updated");
    return std::forward<F>(f)(static_cast<const T&>(*cell.value));
  }

  // Marks an entity changed.
  void notify(EntityId id);

  // Runs `changed` at the checkpoint after each notification of the entity, once per
  // checkpoint however often it notified.
  template <class T>
  Subscription observe(const Handle<T>& handle, std::function<void()> changed) {
    return observe_id(handle.id(), std::move(changed));
  }

  // Queues an event from entity `source` to the subscribers of its type.
  template <class E>
  void emit(EntityId source, E event) {
    auto boxed = std::make_shared<E>(std::move(event));
    queue_event(source, std::type_index(typeid(E)), [boxed](const std::function<void(const void*)>& deliver) {
      deliver(boxed.get());
    });
  }

  // Calls `on_event` with every event of type E that the entity emits.
  template <class E, class T>
  Subscription subscribe(const Handle<T>& source, std::function<void(const E&)> on_event) {
    return subscribe_id(source.id(), std::type_index(typeid(E)),
                        [on_event = std::move(on_event)](const void* e) { on_event(*static_cast<const E*>(e)); });
  }

  // A one-shot timer on the main thread. The returned Timer cancels it when dropped.
  Timer start_timer(Duration delay, std::function<void()> fire);

  // The deferred-work pattern: after `delay`, updates the entity with `work(T&,
  // Context<T>&)` if it still exists; a dropped entity runs nothing. The timer holds only
  // a weak reference. Coalescing is the caller's business.
  template <class T, class W>
  Timer schedule(const Handle<T>& handle, Duration delay, W work) {
    return start_timer(delay, [this, weak = handle.downgrade(), work = std::move(work)]() mutable {
      if (auto strong = weak.upgrade()) update(*strong, work);
    });
  }

  // Posts work to the main thread from the main thread (see Poster for other threads).
  void post(std::function<void()> work);

  // A thread-safe poster for this App.
  Poster poster() const;

  // A one-shot hand-over: the Sender may travel to any thread; `on_result` runs on the
  // main thread once, with the value or with nothing when the Sender was dropped
  // unanswered. Dropping the Task abandons the answer.
  template <class T>
  std::pair<Sender<T>, Task> channel(std::function<void(std::optional<T>)> on_result) {
    auto state = std::make_shared<detail::OneShot<T>>();
    state->on_result = std::move(on_result);
    state->poster = poster();
    std::weak_ptr<detail::OneShot<T>> weak = state;
    Task task([weak] {
      if (auto s = weak.lock()) {
        std::lock_guard lock(s->mutex);
        s->abandoned = true;
        s->on_result = nullptr;
      }
    });
    return {Sender<T>(std::move(state)), std::move(task)};
  }

  // Runs `work` on a new background thread and hands its result to `on_result` on the
  // main thread. Failing to start the thread is fatal.
  template <class R>
  Task background(std::function<R()> work, std::function<void(std::optional<R>)> on_result) {
    auto [sender, task] = channel<R>(std::move(on_result));
    try {
      std::thread([sender = std::move(sender), work = std::move(work)]() mutable { sender.send(work()); }).detach();
    } catch (...) {
      fatal("could not start a background thread");
    }
    return std::move(task);
  }

  // Runs notifications and events until none are left. The loop wrappers call it after
  // every timer and posted work; tests may call it after driving entities directly.
  void flush_effects();

  // True while an entity update (or creation) is running.
  bool updating() const { return depth_ > 0; }

  [[noreturn]] static void fatal(const char* what);

 private:
  template <class T>
  friend class Context;

  EntityId next_entity_id() { return next_id_++; }
  Subscription observe_id(EntityId id, std::function<void()> changed);
  Subscription subscribe_id(EntityId id, std::type_index type, std::function<void(const void*)> on_event);
  void queue_event(EntityId source, std::type_index type,
                   std::function<void(const std::function<void(const void*)>&)> dispatch);
  void dispatch(std::function<void()> work);

  Loop* loop_;
  std::shared_ptr<detail::AppState> state_;
  std::shared_ptr<detail::PostQueue> post_queue_;
  EntityId next_id_ = 1;
  int depth_ = 0;
};

template <class T>
void Context<T>::notify() {
  app_.notify(handle_.id());
}

template <class T>
template <class E>
void Context<T>::emit(E event) {
  app_.emit<E>(handle_.id(), std::move(event));
}

}  // namespace tovra_core::runtime
