// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/presets.h"

namespace sidereon {

struct Model;
class ParameterFields;

// Replaces the system by a preset: clear, reset the view, add its bodies in order, then
// redraw with the velocity vectors. The running state is left as it is.
void LoadPreset(Model& model, ParameterFields& fields, Preset preset);

}  // namespace sidereon
