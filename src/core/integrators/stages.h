// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The stages the integration methods share, for their files only: which slots are active, the
// bodies packed for the pair loops (the standard step's and the others' alike), the accelerations
// of the other methods, and the range rule that keeps a body whose new values would not be finite
// where it stood.

#include <cstdint>

#include "core/body_table.h"
#include "core/integrators/method.h"
#include "core/kernels/kernels.h"
#include "core/settings.h"
#include "core/simulation.h"

namespace sidereon::integrators {

using kernels::kLaneSlack;
using kernels::kPackedCapacity;

// The active slots of one step, in ascending order.
struct ActiveSlots {
    int slot[kMaxBodies];
    int count = 0;

    explicit ActiveSlots(const BodyTable& table) {
        for (int n = 1; n <= kMaxBodies; ++n) {
            if (table.at(n).Active) {
                slot[count++] = n;
            }
        }
    }
};

using kernels::PackedBodies;
static_assert(kPackedCapacity == kMaxBodies + kLaneSlack, "room for every body and one vector");

struct Accelerations {
    alignas(32) double ax[kPackedCapacity];
    alignas(32) double ay[kPackedCapacity];
};

// The active bodies' positions, velocities and masses in slot order, zeros in the slack.
void packBodies(const BodyTable& table, const ActiveSlots& active, PackedBodies& packed);

// The accelerations at `x`, `y` (kLaneSlack zeros past `n`), by the active path's loop.
void accelerationsAt(const double* x, const double* y, const double* mass, int n, double kappa,
                     Accelerations& out);
// The accelerations at x + ox, y + oy, each pair's difference taken part by part (see
// KernelSet::offsetAccelerations).
void accelerationsAt(const double* x, const double* y, const double* ox, const double* oy,
                     const double* mass, int n, double kappa, Accelerations& out);

// Counts a step as the standard step does: after the largest count the numbering starts
// again as after a start.
void countStep(StepState& step);

// A velocity change too large for a double keeps its sign at the largest magnitude; it only
// sizes the acceleration arrow, and a file must be able to hold it.
double finiteChange(double change);

// Writes the tick's end into the table. A body whose new position or velocity is not finite
// keeps its position and velocity from `start` (its DVX, DVY then 0); the result says whether
// any was held. DVX, DVY are the velocity change over the tick; PrevVX, PrevVY the new
// velocity.
bool commitPhase(BodyTable& table, const ActiveSlots& active, const PackedBodies& start,
                 const PackedBodies& end);

// The report of a tick: the count, the followed body's offset, and panel 1's momentum when it
// has not been shown yet (the other methods make no correction steps, so it stays as the
// standard step last left it).
StepReport reportAfter(const BodyTable& table, StepState& step, bool outOfRange);

// Whether the table, Kappa and the tick's length are what `method`'s last tick left; when
// not, the method starts afresh.
bool continuesLastTick(const MethodState& state, IntegrationMethod method, const BodyTable& table,
                       double kappa, double tick);
// Keeps the table as this tick left it, for continuesLastTick.
void rememberTick(MethodState& state, IntegrationMethod method, const BodyTable& table,
                  double kappa, double tick);

// The methods' ticks, one file each.
StepReport eulerTick(BodyTable& table, StepState& step, MethodState& state,
                     const Settings& settings);
StepReport leapfrogTick(BodyTable& table, StepState& step, MethodState& state,
                        const Settings& settings);
StepReport pefrlTick(BodyTable& table, StepState& step, MethodState& state,
                     const Settings& settings);
StepReport ias15Tick(BodyTable& table, StepState& step, MethodState& state,
                     const Settings& settings);

}  // namespace sidereon::integrators
