/*
 * Turns an errno value into the system's description of it.
 */
#include "tovra_linux/config/error_text.h"

#include <cstring>

namespace tovra_linux::config {

std::string error_text(int error) { return std::strerror(error); }

}  // namespace tovra_linux::config
