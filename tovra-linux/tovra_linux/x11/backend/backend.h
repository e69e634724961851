#pragma once
// Everything the Linux platform needs of X11 and the session bus, opened together: the
// session on the main connection (read through the App's loop), global input, the
// capture worker, the badges and the service for the program's own windows.
#include <memory>
#include <string>

#include "tovra_core/runtime/app.h"
#include "tovra_linux/x11/backend/session.h"
#include "tovra_linux/x11/badges/badges.h"
#include "tovra_linux/x11/capture/capturer.h"
#include "tovra_linux/x11/input/input_hub.h"
#include "tovra_linux/x11/own/own_window_service.h"

namespace tovra_linux::x11 {

class Backend {
 public:
  // Connects to `display` ("" for $DISPLAY) and starts reading it through the App's
  // loop. Null when no X server answers (see Server for the side that answers then).
  static std::unique_ptr<Backend> open(tovra_core::runtime::App& app, const std::string& display = {});

  Session& session() { return session_; }
  InputHub& input() { return input_; }
  Capturer& capturer() { return capturer_; }
  Badges& badges() { return badges_; }
  OwnWindowService& own_windows() { return own_windows_; }

 private:
  Backend(tovra_core::runtime::App& app, std::unique_ptr<Connection> connection, const std::string& display);

  Session session_;
  InputHub input_;
  Capturer capturer_;
  Badges badges_;
  OwnWindowService own_windows_;
};

}  // namespace tovra_linux::x11
