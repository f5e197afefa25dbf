// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/integrators/method.h"

namespace sidereon {

struct Model;

// "Metoda výpočtu": the next tick advances the system by `method`; a run goes on. It is a
// setting like the vector buttons, not an edit: the history keeps nothing of it and "Zpět"
// does not take it back. The energy error is the chosen method's own: a run measures it
// afresh from the moment of the change, a stopped system from its next "Start". False when
// `method` was in use already, and then nothing changes.
bool ChooseMethod(Model& model, IntegrationMethod method);

}  // namespace sidereon
