// SPDX-License-Identifier: GPL-3.0-or-later
// Leapfrog, kick-drift-kick: second order, symplectic and time-reversible. The accelerations
// at a tick's end are the next tick's first kick, so a tick that continues the last one costs
// one evaluation of the pair loop.
#include <algorithm>

#include "core/integrators/stages.h"

namespace sidereon::integrators {

StepReport leapfrogTick(BodyTable& table, StepState& step, MethodState& state,
                        const Settings& settings) {
    countStep(step);
    const double h = tickLength(settings);
    const double kappa = settings.Kappa;
    const bool continues = continuesLastTick(state, IntegrationMethod::Leapfrog, table, kappa, h);
    const ActiveSlots active(table);
    PackedBodies start;
    packBodies(table, active, start);
    PackedBodies p = start;
    const int n = p.count;
    Accelerations acc;
    if (continues) {
        std::copy_n(state.ax, n, acc.ax);
        std::copy_n(state.ay, n, acc.ay);
    } else {
        accelerationsAt(p.x, p.y, p.mass, n, kappa, acc);
    }
    const double half = 0.5 * h;
    for (int a = 0; a < n; ++a) {
        p.vx[a] += half * acc.ax[a];
        p.vy[a] += half * acc.ay[a];
    }
    for (int a = 0; a < n; ++a) {
        p.x[a] += h * p.vx[a];
        p.y[a] += h * p.vy[a];
    }
    accelerationsAt(p.x, p.y, p.mass, n, kappa, acc);
    for (int a = 0; a < n; ++a) {
        p.vx[a] += half * acc.ax[a];
        p.vy[a] += half * acc.ay[a];
    }
    const bool held = commitPhase(table, active, start, p);
    rememberTick(state, IntegrationMethod::Leapfrog, table, kappa, h);
    std::copy_n(acc.ax, n, state.ax);
    std::copy_n(acc.ay, n, state.ay);
    // A held body stands elsewhere than the accelerations were worked out for.
    state.valid = !held;
    step.MinDistance = settings.StepThreshold;
    StepReport report = reportAfter(table, step, held);
    report.timeAdvanced = h;
    return report;
}

}  // namespace sidereon::integrators
