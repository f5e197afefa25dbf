// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/method_choice.h"

#include "commands/model.h"
#include "core/system_stats.h"

namespace sidereon {

bool ChooseMethod(Model& model, IntegrationMethod method) {
    if (model.method == method) {
        return false;
    }
    model.method = method;
    // The method state notes which method left it, so the next tick starts afresh by itself.
    if (model.run.startEnergy) {
        if (model.run.Running()) {
            model.run.startEnergy = ComputeSystemStats(model.bodies, model.settings.Kappa).total;
        } else {
            model.run.startEnergy.reset();
        }
    }
    return true;
}

}  // namespace sidereon
