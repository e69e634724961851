#pragma once
// The root of the program's views. It draws nothing itself: it holds the Core for the
// life of the process and keeps the program's windows in line with the model.
#include "tovra_core/core.h"
#include "tovra_core/platform/platform.h"
#include "tovra_core/runtime/app.h"

namespace tovra::root {

class Root {
 public:
  Root(tovra_core::runtime::App& app, tovra_core::platform::Platform& platform, tovra_core::Core core);
  ~Root();
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;

  const tovra_core::Core& core() const { return core_; }

 private:
  tovra_core::runtime::App& app_;
  tovra_core::platform::Platform& platform_;
  tovra_core::Core core_;
};

}  // namespace tovra::root
