// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/method_choice.h"

#include "commands/model.h"
#include "core/system_stats.h"

namespace sidereon {

// Gives an integration method its window caption and switches the model to another method. A
// switch also settles the reference energy of the energy error: while running it is computed again
// from the present bodies, and when stopped it is dropped, so that ToggleRun sets a new one at the
// next start.
std::string_view methodCaption(IntegrationMethod method) {
    switch (method) {
        case IntegrationMethod::Euler:
            return "Eulerova metoda (1. řád)";
        case IntegrationMethod::Leapfrog:
            return "Leapfrog (2. řád)";
        case IntegrationMethod::Pefrl:
            return "PEFRL (4. řád)";
        case IntegrationMethod::Ias15:
            return "IAS15 (15. řád, adaptivní krok)";
    }
    return "Eulerova metoda (1. řád)";
}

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
