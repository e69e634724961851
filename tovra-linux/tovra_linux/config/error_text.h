#pragma once
// The system's description of an errno value ("Permission denied", ...).
#include <string>

namespace tovra_linux::config {

std::string error_text(int error);

}  // namespace tovra_linux::config
