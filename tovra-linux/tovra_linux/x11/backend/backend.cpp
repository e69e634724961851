/*
 * Opens the X connection, attaches it to the App's loop, and builds the platform services around
 * it.
 */
#include "tovra_linux/x11/backend/backend.h"

#include <unistd.h>

namespace tovra_linux::x11 {

std::unique_ptr<Backend> Backend::open(tovra_core::runtime::App& app, const std::string& display) {
  auto connection = Connection::open(display);
  if (!connection) return nullptr;
  connection->attach(app.loop());
  return std::unique_ptr<Backend>(new Backend(app, std::move(connection), display));
}

Backend::Backend(tovra_core::runtime::App& app, std::unique_ptr<Connection> connection, const std::string& display)
    : session_(std::move(connection), static_cast<std::int32_t>(::getpid())),
      input_(session_.connection()),
      capturer_(display),
      badges_(app.loop(), [this](const std::string& id) -> std::optional<std::string> {
        // The badges resolve a desktop id to its file path through the session's entries. The
        // lambda holds this, so it stays valid only while the Backend lives.
        if (const auto* entry = session_.entry(id)) return entry->path;
        return std::nullopt;
      }),
      own_windows_(session_.connection()) {}

}  // namespace tovra_linux::x11
