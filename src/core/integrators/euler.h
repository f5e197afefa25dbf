// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The standard step, the default method, and the pieces of it that the literal step of the
// tests uses too.

#include <cstdint>

#include "core/body_table.h"
#include "core/settings.h"
#include "core/simulation.h"

namespace sidereon {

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
