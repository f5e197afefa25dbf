// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "preview/preview.h"

namespace sidereon {

struct Model;

// What Start would run from now: the bodies, the settings, the chosen method and the state it
// carries, the step state as Start leaves it, over the preview's length. While the middle
// button points a velocity, the system as its release will leave it: the body dialog's
// body, with that velocity, applied.
PreviewInput previewInput(const Model& model);

}  // namespace sidereon
