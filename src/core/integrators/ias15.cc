// IAS15: not written yet.
#include "core/integrators/stages.h"

namespace sidereon::integrators {

StepReport ias15Tick(BodyTable& table, StepState& step, MethodState& state,
                     const Settings& settings) {
    (void)state;
    countStep(step);
    step.MinDistance = settings.StepThreshold;
    return reportAfter(table, step, false);
}

}  // namespace sidereon::integrators
