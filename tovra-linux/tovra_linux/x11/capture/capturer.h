#pragma once
// Window capture on its own worker thread and its own X connection, so the main thread
// never waits for pixels. Each answer goes back through its Sender.
//
// A capture takes the window's frame (the top-level child of the root that holds the
// client): the frame's pixmap is named and read through MIT-SHM, or with GetImage when
// shared memory cannot be attached. A window that is not viewable (minimised, on
// another desktop) gives nothing.
//
// The pixmap exists only for a redirected window, so the worker redirects every
// top-level window automatically (the server keeps painting them; a compositor's manual
// redirection is unaffected and outlived) as soon as its connection opens, long before
// the first capture. Redirected at the capture itself, a window's fresh pixmap would
// hold a copy of the screen, the windows covering it included, until its client had
// repainted the newly exposed part; a picture read in the same breath showed the
// covering windows.
#include <xcb/xcb.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "tovra_core/platform/capture.h"
#include "tovra_core/runtime/task.h"

namespace tovra_linux::x11 {

class Connection;

// What one capturing connection keeps between captures: the shared-memory segments it
// reuses (a larger one is made when a larger window comes).
class CaptureCache {
 public:
  CaptureCache();
  ~CaptureCache();
  CaptureCache(const CaptureCache&) = delete;
  CaptureCache& operator=(const CaptureCache&) = delete;

  struct State;
  State& state() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

// Redirects every present and future top-level window of the connection's screen
// automatically (nothing without Composite). Sends the request and does not wait.
void redirect_top_levels(Connection& connection);

class Capturer {
 public:
  // `display` is the X display to open on the worker ("" for $DISPLAY); the worker opens
  // it at once and redirects the top-level windows.
  explicit Capturer(std::string display);
  // Stops the worker after the request it is working on; unanswered requests are
  // dropped, which answers them with nothing.
  ~Capturer();
  Capturer(const Capturer&) = delete;
  Capturer& operator=(const Capturer&) = delete;

  // Every client window of the desktop by id.
  void list(tovra_core::runtime::Sender<tovra_core::platform::Targets> answer);
  // One picture of the client at width × height pixels (the frame's own size when
  // either is 0).
  void capture(xcb_window_t client, std::uint32_t width, std::uint32_t height,
               tovra_core::runtime::Sender<tovra_core::platform::Taken> answer);

  // Takes one picture on the calling thread, with the given connection and its cache
  // (for the worker and for measurements).
  static tovra_core::platform::Taken take(Connection& connection, CaptureCache& cache, xcb_window_t client,
                                          std::uint32_t width, std::uint32_t height);

 private:
  void run();

  std::string display_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void(Connection*, CaptureCache&)>> jobs_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace tovra_linux::x11
