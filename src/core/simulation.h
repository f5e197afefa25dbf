// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "core/body_table.h"
#include "core/settings.h"

namespace sidereon {

// The state the step carries from one step to the next.
struct StepState {
    std::int32_t StepCounter = 0;  // steps since the last start or stop
    double MinDistance = 0.0;      // closest pair of this step, starting from StepThreshold
    double StepFactor = 1.0;
    double MomentumBeforeX = 0.0, MomentumBeforeY = 0.0;
    double MomentumAfterX = 0.0, MomentumAfterY = 0.0;
    bool momentumTextStale = true;  // panel 1 is rewritten only when the momentum changed
    bool outOfRange = false;        // the latest step held a body at the end of the range
};

// What a step leaves for the window, which the tick applies before the collision pass: the
// momentum panel's value, the body count, the followed body's offset, a body held at the end
// of the range. The step itself writes no text and moves no view.
struct StepReport {
    bool momentumChanged = false;  // panel 1 shows a new value
    double momentum = 0.0;         // |MomentumBefore| of the latest correction step
    std::int32_t bodyCount = 0;    // panel 2
    bool follows = false;          // the followed body is active: the view centres it
    double offsetX = 0.0, offsetY = 0.0;
    bool outOfRange = false;  // a body was held: a run stops, panel 3 says why
    // The simulated time the tick covered: the standard step's shrinks near a close pair.
    double timeAdvanced = 0.0;
};

// Sign of x as a real: 1, 0 or -1.
inline double Sign(double x) {
    return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}

// Whether this step number is one of the momentum correction steps (1, N+1, 2N+1, ...).
bool isCorrectionStep(const Settings& settings, std::int32_t stepCounter);

// One step of gravity: velocities first, then positions, with the variable step and the
// momentum correction; the report carries what the panels and the follow offset show. A
// pair at distance 0 and a body of mass 0 exert and feel nothing, so no NaN or infinity
// reaches the table from them. Where a pair's velocity change is not finite in the usual
// order of operations, it comes from wideAttraction (the check is made on each body's sum,
// outside the pair loop); a correction whose momentum totals are not finite is left out; a
// body whose new velocity or position would still not be finite keeps its velocity and
// position from before the step and `outOfRange` is set (the caller stops a run).
StepReport SimulationStep(BodyTable& table, StepState& step, const Settings& settings);

// The velocity change (dvx, dvy) that body `on` gets from `from` in one step, evaluated on
// mantissas and exponents so that nothing overflows on the way. Both are 0 where the change
// itself is beyond the range of a double, or where the bodies cannot be told apart.
void wideAttraction(const Body& on, const Body& from, double kappa, double timeStep, double factor,
                    double& dvx, double& dvy);

// The velocity change that body `self` gets from `other` in one step, by the written formula
// (the step's own bits), or by wideAttraction where that is not finite; 0 for a pair at
// distance 0 and for a body of mass 0.
void pairVelocityChange(const Body& self, const Body& other, double kappa, double timeStep,
                        double factor, double& dvx, double& dvy);

// As a start leaves the step: counter 0, MinDistance at the threshold, factor 1.
void resetStepState(StepState& step, const Settings& settings);

}  // namespace sidereon
