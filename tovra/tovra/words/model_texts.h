#pragma once
// The model's own texts that the views show, in the user's language: the zone labels
// and the update check's messages. The model (Qt-free) keeps them in English; here they
// are marked for lupdate in the context "tovra_core" and translated when shown.
#include <optional>
#include <string>

#include "tovra_core/zone/zone.h"

namespace tovra::words {

// The zone's label ("Fill the screen", ...; "Do nothing" for none), translated.
std::string zone_label(std::optional<tovra_core::zone::Zone> zone);

// A message of the model (an update check's failure), translated when the translation
// knows it, else as it is.
std::string model_text(const std::string& text);

}  // namespace tovra::words
