// The runtime's promises: deferred work, posting, timers, notification, events, tasks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tovra_core/runtime/app.h"
#include "support/waiting_loop.h"
#include "tovra_core/runtime/virtual_loop.h"

namespace tovra_core::runtime {
namespace {

// Entity state for the runtime tests; `slot` lets the entity own a Timer, so work it schedules for
// itself lives as long as the entity keeps that Timer.
struct Counter {
  int value = 0;
  std::optional<Timer> slot;
};

// An event type for the event test; `n` records the emit order so delivery order can be checked.
struct Ping {
  int n;
};

// `loop` is declared before `app` because `app` is built from it and members are initialised in
// declaration order; swapping them would hand `app` a loop not yet constructed.
class RuntimeTest : public ::testing::Test {
 protected:
  VirtualLoop loop;
  App app{loop};
};

// The handle `counter` goes out of scope at the closing brace while the detached work stays
// queued, so one timer is still pending. When it comes due at 50 ms within the 100 ms advance it
// finds the entity gone and runs nothing, and afterwards no timer is left pending.
TEST_F(RuntimeTest, DeferredWorkOfADroppedEntityRunsNothing) {
  int ran = 0;
  {
    auto counter = app.create<Counter>([](Context<Counter>&) { return Counter{}; });
    app.schedule(counter, milliseconds(50), [&ran](Counter&, Context<Counter>&) { ++ran; }).detach();
  }
  EXPECT_EQ(loop.pending_timers(), 1u);
  loop.advance(milliseconds(100));
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(loop.pending_timers(), 0u);
}

TEST_F(RuntimeTest, DeferredWorkRunsWithTheEntitysOwnHandle) {
  auto counter = app.create<Counter>([](Context<Counter>&) { return Counter{}; });
  EntityId seen = 0;
  app.update(counter, [&](Counter& c, Context<Counter>& cx) {
    // The Timer is stored in `c.slot` rather than detached. The callback receives the entity's own
    // handle, so `seen` must end up equal to `counter.id()`.
    c.slot = cx.app().schedule(cx.handle(), milliseconds(50), [&seen](Counter& c, Context<Counter>& cx) {
      seen = cx.handle().id();
      c.value = 7;
    });
  });
  // Advancing 49 ms and then 1 ms pins the deadline to exactly 50 ms: nothing at 49, the work at
  // 50.
  loop.advance(milliseconds(49));
  EXPECT_EQ(seen, 0u);
  loop.advance(milliseconds(1));
  EXPECT_EQ(seen, counter.id());
  EXPECT_EQ(app.read(counter, [](const Counter& c) { return c.value; }), 7);
}

// `post` only queues the closure. The order vector proves it ran after `update` returned and after
// the following statement, once the loop ran. Inside it, `app.updating()` is false.
TEST_F(RuntimeTest, PostedWorkNeverRunsSynchronouslyOrInsideAnUpdate) {
  auto counter = app.create<Counter>([](Context<Counter>&) { return Counter{}; });
  std::vector<std::string> order;
  app.update(counter, [&](Counter&, Context<Counter>& cx) {
    cx.app().post([&] {
      EXPECT_FALSE(app.updating());
      order.push_back("posted");
    });
    order.push_back("update ends");
  });
  order.push_back("after update");
  loop.run_until_idle();
  EXPECT_EQ(order, (std::vector<std::string>{"update ends", "after update", "posted"}));
}

// The poster is taken on the test thread and used from a worker that is joined first. `ran_on`
// still holding the empty id proves the closure did not run on the worker; after `run_until_idle`
// it holds the test thread's id.
TEST_F(RuntimeTest, WorkPostedFromAnotherThreadRunsOnTheLoop) {
  std::atomic<bool> ran_on_worker{false};
  std::thread::id ran_on;
  auto poster = app.poster();
  std::thread worker([&] {
    poster.post([&] { ran_on = std::this_thread::get_id(); });
    ran_on_worker = true;
  });
  worker.join();
  EXPECT_TRUE(ran_on_worker);
  EXPECT_EQ(ran_on, std::thread::id{});
  loop.run_until_idle();
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

// Each timer adds a distinct weight (1, 10, 100, 1000) so the total names which fired. The first
// is cancelled, the second dropped at its scope's end, and the third replaced by assignment. Only
// the 20 ms timer remains, giving exactly 1000.
TEST_F(RuntimeTest, CancelledAndDroppedTimersNeverFire) {
  int fired = 0;
  auto kept = app.start_timer(milliseconds(10), [&] { ++fired; });
  kept.cancel();
  { auto dropped = app.start_timer(milliseconds(10), [&] { fired += 10; }); }
  std::optional<Timer> slot = app.start_timer(milliseconds(10), [&] { fired += 100; });
  slot = app.start_timer(milliseconds(20), [&] { fired += 1000; });  // replacing cancels the first
  loop.advance(milliseconds(30));
  EXPECT_EQ(fired, 1000);
}

TEST_F(RuntimeTest, TimersTakeSecondsAndNanoseconds) {
  bool fired = false;
  // `duration(1, 500)` is one second plus 500 ns. Advancing 1 s and 499 ns leaves one nanosecond,
  // so the second advance of 1 ns is what fires it.
  auto timer = app.start_timer(duration(1, 500), [&] { fired = true; });
  loop.advance(duration(1, 499));
  EXPECT_FALSE(fired);
  loop.advance(duration(0, 1));
  EXPECT_TRUE(fired);
}

// Five updates, each calling `notify`, run inside one posted task and reach the observer once at
// the checkpoint after that task.
TEST_F(RuntimeTest, ManyNotificationsBeforeACheckpointReachAnObserverOnce) {
  auto counter = app.create<Counter>([](Context<Counter>&) { return Counter{}; });
  int observed = 0;
  auto subscription = app.observe(counter, [&] { ++observed; });
  app.post([&] {
    for (int i = 0; i < 5; ++i) app.update(counter, [](Counter& c, Context<Counter>& cx) {
        ++c.value;
        cx.notify();
      });
  });
  loop.run_until_idle();
  EXPECT_EQ(observed, 1);
  // Resetting the subscription ends the observation, so the later notify leaves the count at 1.
  subscription.reset();
  app.post([&] { app.update(counter, [](Counter&, Context<Counter>& cx) { cx.notify(); }); });
  loop.run_until_idle();
  EXPECT_EQ(observed, 1);
}

// Events emitted during an update are held; `got` is still empty inside the update, then both
// pings arrive in emit order once the loop runs.
TEST_F(RuntimeTest, EventsReachSubscribersOfTheirTypeAtTheCheckpoint) {
  auto source = app.create<Counter>([](Context<Counter>&) { return Counter{}; });
  std::vector<int> got;
  auto subscription = app.subscribe<Ping>(source, [&](const Ping& p) { got.push_back(p.n); });
  app.post([&] {
    app.update(source, [&](Counter&, Context<Counter>& cx) {
      cx.emit(Ping{1});
      cx.emit(Ping{2});
      EXPECT_TRUE(got.empty());
    });
  });
  loop.run_until_idle();
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

TEST_F(RuntimeTest, ATaskAnswerCrossesOnceAndALateAnswerIsReleased) {
  auto tracker = std::make_shared<int>(0);
  std::weak_ptr<int> watch = tracker;
  int delivered = 0;
  {
    // `channel` returns the sending end and the waiting Task; the callback gets nullopt or the
    // sent value.
    auto [sender, task] = app.channel<std::shared_ptr<int>>([&](std::optional<std::shared_ptr<int>>) { ++delivered; });
    // Replacing the Task means nobody waits for the answer any more.
    task = Task();  // the caller stops waiting
    // The sender and the only strong reference to `tracker` move into the thread, so after `send`
    // the channel holds the last reference.
    std::thread([s = std::move(sender), t = std::move(tracker)]() mutable { s.send(std::move(t)); }).join();
  }
  loop.run_until_idle();
  EXPECT_EQ(delivered, 0);
  // The callback never ran, and the sent shared_ptr was destroyed rather than kept, because
  // `watch` has expired.
  EXPECT_TRUE(watch.expired());
}

TEST_F(RuntimeTest, ADroppedSenderResolvesAsCancelled) {
  // The outer optional records whether the callback ran at all; the inner optional is what it
  // received.
  std::optional<std::optional<int>> result;
  auto [sender, task] = app.channel<int>([&](std::optional<int> v) { result = v; });
  { auto gone = std::move(sender); }
  loop.run_until_idle();
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->has_value());
}

// Uses WaitingLoop instead of the virtual loop, because the background function runs on another
// thread in real time. `run_until` waits for the result callback, which must run on the test
// thread.
TEST(RuntimeBackgroundTest, BackgroundWorkHandsItsResultToTheMainThread) {
  tovra_test::WaitingLoop waiting;
  App app(waiting);
  std::optional<int> result;
  std::thread::id ran_on;
  auto task = app.background<int>([] { return 42; }, [&](std::optional<int> v) {
    result = v;
    ran_on = std::this_thread::get_id();
  });
  ASSERT_TRUE(waiting.run_until([&] { return result.has_value(); }));
  EXPECT_EQ(result, 42);
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

}  // namespace
}  // namespace tovra_core::runtime
