#pragma once
// How the panel's rows reach the previews.
#include "tovra/model.h"

namespace tovra::preview {

// Fills the model's `rest_on` and `dismiss_preview` with updates of its Previews entity
// (a rest with the row's window and the screen's scale, or none; a dismissal). Leaves
// them empty when the model has no Previews. The functions run from posted work, never
// inside an entity update.
void connect_rows(Model& model);

}  // namespace tovra::preview
