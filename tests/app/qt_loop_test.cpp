// The runtime's loop on Qt's event loop: timers, cancelling, posting from other
// threads, watched descriptors and quitting. Waits are on events, bounded.
#include "tovra/qt_loop.h"

#include <unistd.h>

#include <thread>

#include "x_app.h"

namespace tovra_test {
namespace {

using tovra_core::runtime::milliseconds;

// A fresh QtLoop for each test, on the Qt application of the shared X session.
class QtLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.ok());
    qt_application(x);
  }
  XSession& x = XSession::shared();
  tovra::QtLoop loop;
};

TEST_F(QtLoopTest, TimersFireOnceInDeadlineOrderAndCancelledOnesNever) {
  std::vector<int> fired;
  // The timers are started out of deadline order; even the 0 ms one runs only from the event loop.
  loop.start_timer(milliseconds(30), [&] { fired.push_back(30); });
  loop.start_timer(milliseconds(10), [&] { fired.push_back(10); });
  const auto cancelled = loop.start_timer(milliseconds(20), [&] { fired.push_back(20); });
  loop.start_timer(milliseconds(0), [&] { fired.push_back(0); });
  EXPECT_TRUE(fired.empty());  // never synchronously
  loop.cancel_timer(cancelled);
  loop.cancel_timer(cancelled);  // twice is harmless
  // qt_wait spins Qt's events until three callbacks have run, in the order 0, 10, 30. The
  // cancelled 20 ms timer never runs, and none is left pending.
  ASSERT_TRUE(qt_wait([&] { return fired.size() == 3; }));
  EXPECT_EQ(fired, (std::vector<int>{0, 10, 30}));
  EXPECT_EQ(loop.pending_timers(), 0u);
}

// post from a worker thread queues each callback to run on the main thread; all 100 posts must
// run.
TEST_F(QtLoopTest, WorkPostedFromAnotherThreadRunsOnTheMainThread) {
  const auto main_thread = std::this_thread::get_id();
  std::atomic<bool> ran_on_main{false};
  std::atomic<int> runs{0};
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) {
      loop.post([&] {
        // Each run overwrites ran_on_main, so it reports the last run.
        ran_on_main = std::this_thread::get_id() == main_thread;
        ++runs;
      });
    }
  });
  worker.join();
  ASSERT_TRUE(qt_wait([&] { return runs == 100; }));
  EXPECT_TRUE(ran_on_main);
}

// The watched descriptor reports each readable event until it is unwatched; a negative descriptor
// is refused with id 0.
TEST_F(QtLoopTest, AWatchedDescriptorReportsDataUntilUnwatched) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int reports = 0;
  const auto id = loop.watch_fd(fds[0], [&] {
    char buffer[16];
    // Draining the byte stops the descriptor from reading as ready again.
    [[maybe_unused]] auto n = read(fds[0], buffer, sizeof buffer);
    ++reports;
  });
  EXPECT_NE(id, 0u);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  ASSERT_TRUE(qt_wait([&] { return reports == 1; }));
  loop.unwatch_fd(id);
  ASSERT_EQ(write(fds[1], "y", 1), 1);
  // After unwatching, a posted turn plus an extra processEvents give a stray report time to
  // arrive; the count must stay 1.
  bool turned = false;
  loop.post([&] { turned = true; });
  ASSERT_TRUE(qt_wait([&] { return turned; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(loop.watch_fd(-1, [] {}), 0u);
  close(fds[0]);
  close(fds[1]);
}

// quit(3), posted before exec, makes QCoreApplication::exec return 3.
TEST_F(QtLoopTest, QuitEndsTheEventLoopWithTheStatus) {
  loop.post([&] { loop.quit(3); });
  EXPECT_EQ(QCoreApplication::exec(), 3);
}

}  // namespace
}  // namespace tovra_test
