#pragma once
// Running regular applications: their records, activation, quitting and icons.
#include <cstdint>
#include <optional>
#include <vector>

#include "tovra_core/platform/window.h"
#include "tovra_macos/system/system.h"

namespace tovra_macos::application {

using tovra_core::platform::Application;

// The activation policy of an application with a Dock icon and menu bar.
inline constexpr std::int64_t regular_policy = 0;
// activateWithOptions: with all windows.
inline constexpr std::uint64_t activate_all_windows = 1;
// The icon size the desktop model asks for.
inline constexpr int icon_size = 48;

// The workspace's running applications in its order, keeping the regular ones (never
// this program).
std::vector<Application> running_applications();
// Builds the record from the running application's properties.
Application from_handle(const system::RunningApplication& handle);
// The running application behind a record; null when the record holds none.
system::RunningApplication handle_of(const Application& application);
// Opens the application by its bundle URL (which brings it forward with its windows);
// without a bundle URL, activates it with all windows.
void activate(const Application& application);
void quit(const Application& application);
// The application's icon drawn into an n × n bitmap, as PNG bytes; absent when there is
// no icon or any step fails.
std::optional<std::vector<std::uint8_t>> icon_png(const Application& application, int size);

}  // namespace tovra_macos::application
