/*
 * Turns the workspace's running applications into model records and acts on those records.
 * from_handle copies each property once and wraps the running application in a NativeApplication.
 * handle_of later unwraps it so that activate, quit and icon_png can reach the process again. A
 * record without that wrapper makes those three do nothing or return absent.
 */
#include "tovra_macos/application/application.h"

#include <memory>

namespace tovra_macos::application {

namespace {
// The compositing operation handed to the icon draw.
constexpr std::uint32_t composite_copy = 1;

class NativeApplication final : public tovra_core::platform::NativeObject {
 public:
  explicit NativeApplication(system::RunningApplication app) : app(std::move(app)) {}
  bool same_as(const NativeObject& other) const override {
    // One process, one running application; a process that has ended (pid -1) is
    // only the same as the very same object.
    auto o = dynamic_cast<const NativeApplication*>(&other);
    if (!o) return false;
    if (o->app == app) return true;
    auto pid = system::running_application_process_identifier(app);
    return pid >= 0 && pid == system::running_application_process_identifier(o->app);
  }
  system::RunningApplication app;
};
}  // namespace

Application from_handle(const system::RunningApplication& handle) {
  Application a;
  a.pid = system::running_application_process_identifier(handle);
  a.bundle_id = system::running_application_bundle_identifier(handle);
  // The URL's path as NSURL gives it: without the trailing "/" of a bundle directory.
  a.path = system::running_application_bundle_url(handle).url_path();
  // For example "/Applications/Foo.app/" becomes "/Applications/Foo.app"; the size > 1 bound
  // leaves a lone "/" intact.
  if (a.path)
    while (a.path->size() > 1 && a.path->back() == '/') a.path->pop_back();
  // A missing localized name becomes the empty string, so the name is never absent.
  a.name = system::running_application_localized_name(handle).value_or("");
  a.active = system::running_application_is_active(handle);
  a.hidden = system::running_application_is_hidden(handle);
  a.handle = tovra_core::platform::ApplicationHandle(std::make_shared<NativeApplication>(handle));
  return a;
}

std::vector<Application> running_applications() {
  std::vector<Application> out;
  auto own = system::own_pid();
  for (const auto& app : system::ns_workspace_running_applications()) {
    if (system::running_application_activation_policy(app) != regular_policy) continue;
    // This program's own process is left out even when it has the regular policy.
    if (system::running_application_process_identifier(app) == own) continue;
    out.push_back(from_handle(app));
  }
  return out;
}

system::RunningApplication handle_of(const Application& application) {
  auto native = application.handle.as<NativeApplication>();
  // A record whose handle is empty or wraps another kind of native object yields null, which the
  // callers below treat as nothing to do.
  return native ? native->app : nullptr;
}

void activate(const Application& application) {
  auto app = handle_of(application);
  if (!app) return;
  auto url = system::running_application_bundle_url(app);
  // Without a usable bundle URL the application is activated in place instead of being opened.
  if (url.as_url()) system::ns_workspace_open_application_at_url(url);
  else system::running_application_activate_with_options(app, activate_all_windows);
}

void quit(const Application& application) {
  if (auto app = handle_of(application)) system::running_application_terminate(app);
}

std::optional<std::vector<std::uint8_t>> icon_png(const Application& application, int size) {
  auto app = handle_of(application);
  // A non-positive size is refused before the int is converted to an unsigned width.
  if (!app || size <= 0) return std::nullopt;
  auto icon = system::running_application_icon(app);
  if (!icon) return std::nullopt;
  auto n = std::uint32_t(size);
  auto bitmap = system::ns_bitmap_image_rep_create(n, n);
  if (!bitmap) return std::nullopt;
  // For size 48 the destination is {0, 0, 48, 48}; a failed draw gives absent rather than a blank
  // PNG.
  if (!system::ns_bitmap_draw_image(bitmap, icon, system::Rect{0, 0, double(n), double(n)}, system::Rect{},
                                    composite_copy, 1.0))
    return std::nullopt;
  return system::ns_bitmap_representation_png(bitmap);
}

}  // namespace tovra_macos::application
