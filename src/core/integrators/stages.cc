// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/integrators/stages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include "core/portability.h"

namespace sidereon::integrators {

// Carries a tick between the body table and dense arrays: active bodies are packed, a method
// advances the copy, and the result is committed back with a report. Index a of the packed arrays
// stands for table slot active.slot[a], so packing and committing must share one ActiveSlots. A
// method that carries state asks continuesLastTick before it moves anything and calls rememberTick
// after commitPhase, because both read the table itself.
void packBodies(const BodyTable& table, const ActiveSlots& active, PackedBodies& packed) {
    const int n = active.count;
    for (int a = 0; a < n; ++a) {
        const Body& b = table.at(active.slot[a]);
        packed.x[a] = b.X;
        packed.y[a] = b.Y;
        packed.mass[a] = b.Mass;
        packed.vx[a] = b.VX;
        packed.vy[a] = b.VY;
    }
    // PackedBodies leaves its arrays uninitialised, and a row's last vector reads past the last
    // body: with n = 5 and four lanes, row a = 1 loads indices 2 to 5.
    for (int a = n; a < n + kLaneSlack; ++a) {
        packed.x[a] = packed.y[a] = packed.mass[a] = packed.vx[a] = packed.vy[a] = 0.0;
    }
    packed.count = n;
}

void accelerationsAt(const double* x, const double* y, const double* mass, int n, double kappa,
                     Accelerations& out) {
    kernels::activeKernels().accelerations(x, y, mass, n, kappa, out.ax, out.ay);
}

void accelerationsAt(const double* x, const double* y, const double* ox, const double* oy,
                     const double* mass, int n, double kappa, Accelerations& out) {
    kernels::activeKernels().offsetAccelerations(x, y, ox, oy, mass, n, kappa, out.ax, out.ay);
}

void countStep(StepState& st) {
    // The test comes before the addition because signed overflow is undefined; 2147483647 is
    // followed by 1, not 0.
    st.StepCounter =
        st.StepCounter == std::numeric_limits<std::int32_t>::max() ? 1 : st.StepCounter + 1;
}

double finiteChange(double change) {
    constexpr double kMax = std::numeric_limits<double>::max();
    // From -1e308 to 1e308 the difference is +infinity, stored as about 1.798e308. A NaN would
    // pass through the clamp, but two finite values cannot produce one.
    return std::clamp(change, -kMax, kMax);
}

bool commitPhase(BodyTable& table, const ActiveSlots& active, const PackedBodies& start,
                 const PackedBodies& end) {
    bool held = false;
    for (int a = 0; a < active.count; ++a) {
        const int slot = active.slot[a];
        Body& b = table.at(slot);
        // One bad component holds the whole body, so its position and velocity always belong to
        // the same moment.
        const bool finite = std::isfinite(end.x[a]) && std::isfinite(end.y[a]) &&
                            std::isfinite(end.vx[a]) && std::isfinite(end.vy[a]);
        if (finite) [[likely]] {
            SetBodyPosition(table, slot, end.x[a], end.y[a]);
            b.VX = end.vx[a];
            b.VY = end.vy[a];
            // The difference of two finite values can still overflow.
            b.DVX = finiteChange(end.vx[a] - start.vx[a]);
            b.DVY = finiteChange(end.vy[a] - start.vy[a]);
        } else {
            SetBodyPosition(table, slot, start.x[a], start.y[a]);
            b.VX = start.vx[a];
            b.VY = start.vy[a];
            b.DVX = 0.0;
            b.DVY = 0.0;
            held = true;
        }
        b.PrevVX = b.VX;
        b.PrevVY = b.VY;
    }
    return held;
}

StepReport reportAfter(const BodyTable& table, StepState& step, bool outOfRange) {
    StepReport r;
    // Read before it is cleared, so a stale momentum text is reported once.
    r.momentumChanged = step.momentumTextStale;
    step.momentumTextStale = false;
    r.momentum = std::sqrt(step.MomentumBeforeX * step.MomentumBeforeX +
                           step.MomentumBeforeY * step.MomentumBeforeY);
    r.bodyCount = table.BodyCount;
    const int slot = table.FollowIndex;
    // Slots count from 1, and the range test must come first because it guards the table lookup.
    if (slot >= 1 && slot <= kMaxBodies && table.at(slot).Active) {
        r.follows = true;
        r.offsetX = -table.at(slot).X;
        r.offsetY = -table.at(slot).Y;
    }
    r.outOfRange = outOfRange;
    return r;
}

namespace {
// Compares bits, not values: 0.0 and -0.0 differ, while a NaN matches an identical NaN.
bool same(double a, double b) {
    return bit_cast<std::uint64_t>(a) == bit_cast<std::uint64_t>(b);
}
}  // namespace

bool continuesLastTick(const MethodState& state, IntegrationMethod method, const BodyTable& table,
                       double kappa, double tick) {
    if (!state.valid || state.method != method || !same(state.kappa, kappa) ||
        !same(state.tick, tick)) {
        return false;
    }
    int a = 0;
    for (int n = 1; n <= kMaxBodies; ++n) {
        const Body& b = table.at(n);
        if (!b.Active) {
            continue;
        }
        // Testing a against the count first keeps the reads within the remembered entries and
        // catches an added body.
        if (a >= state.count || state.slot[a] != n || !same(state.x[a], b.X) ||
            !same(state.y[a], b.Y) || !same(state.vx[a], b.VX) || !same(state.vy[a], b.VY) ||
            !same(state.mass[a], b.Mass)) {
            return false;
        }
        ++a;
    }
    // Catches bodies gone from the end: with slots 1, 2, 5 remembered and 5 now inactive, a stops
    // at 2, not 3.
    return a == state.count;
}

void rememberTick(MethodState& state, IntegrationMethod method, const BodyTable& table,
                  double kappa, double tick) {
    state.method = method;
    state.kappa = kappa;
    state.tick = tick;
    int a = 0;
    for (int n = 1; n <= kMaxBodies; ++n) {
        const Body& b = table.at(n);
        if (!b.Active) {
            continue;
        }
        state.slot[a] = n;
        state.x[a] = b.X;
        state.y[a] = b.Y;
        state.vx[a] = b.VX;
        state.vy[a] = b.VY;
        state.mass[a] = b.Mass;
        ++a;
    }
    // Entries past the count keep older values, so the count alone bounds what may be read.
    state.count = a;
    // Set even when a body was held; leapfrogTick overwrites it afterwards, so that order matters.
    state.valid = true;
}

}  // namespace sidereon::integrators
