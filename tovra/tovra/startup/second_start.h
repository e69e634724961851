#pragma once
// A later start of Tovra on the same display opens the running Tovra's settings
// window: it hands over to this process's Instance, and this emits SettingsRequested
// through the Settings entity, as the header menu's "Settings…" does.
#include "tovra_core/runtime/app.h"
#include "tovra_core/settings/settings.h"
#include "tovra_linux/session_instance.h"

namespace tovra::startup {

class SecondStarts {
 public:
  // Starts listening on `instance`, which must outlive this; each request becomes
  // posted work that calls Settings::request_window at the App's next checkpoint.
  SecondStarts(tovra_core::runtime::App& app, tovra_linux::SessionInstance& instance,
               tovra_core::runtime::Handle<tovra_core::settings::Settings> settings);
  // Stops listening.
  ~SecondStarts();
  SecondStarts(const SecondStarts&) = delete;
  SecondStarts& operator=(const SecondStarts&) = delete;

 private:
  tovra_linux::SessionInstance& instance_;
};

}  // namespace tovra::startup
