// SPDX-License-Identifier: GPL-3.0-or-later
// The standard step: semi-implicit Euler with the closest-pair shrink and the momentum
// correction, in its exact order of operations.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/integrators/euler.h"
#include "core/integrators/stages.h"
#include "core/kernels/kernels.h"

namespace sidereon {

bool isCorrectionStep(const Settings& s, std::int32_t stepCounter) {
    // An interval of 0 spaces nothing: the correction is off. A negative one acts as its
    // absolute value, since the counter is positive.
    return s.MomentumCorrection && s.CorrectionInterval != 0 &&
           stepCounter % s.CorrectionInterval == 1;
}

void resetStepState(StepState& step, const Settings& settings) {
    step.StepCounter = 0;
    step.MinDistance = settings.StepThreshold;
    step.StepFactor = 1.0;
}

void wideAttraction(const Body& on, const Body& from, double kappa, double timeStep, double factor,
                    double& dvx, double& dvy) {
    dvx = 0.0;
    dvy = 0.0;
    // A quarter of each difference, and their hypotenuse, cannot overflow.
    double qx = from.X * 0.25 - on.X * 0.25;
    double qy = from.Y * 0.25 - on.Y * 0.25;
    double qd = std::hypot(qx, qy);
    if (!(qd > 0.0) || !std::isfinite(qd)) {
        return;
    }
    // Kappa * Mass * TimeStep * StepFactor / (4 qd)^2 on mantissas in [0.5, 1), with the
    // exponents summed apart: the mantissa product stays within [1/16, 4).
    int ek = 0, em = 0, et = 0, ef = 0, ed = 0;
    double mk = std::frexp(kappa, &ek);
    double mm = std::frexp(from.Mass, &em);
    double mt = std::frexp(timeStep, &et);
    double mf = std::frexp(factor, &ef);
    double md = std::frexp(qd, &ed);
    double magnitude = std::ldexp(mk * mm * mt * mf / (md * md), ek + em + et + ef - 2 * ed - 4);
    double x = qx / qd * magnitude;
    double y = qy / qd * magnitude;
    if (std::isfinite(x) && std::isfinite(y)) {
        dvx = x;
        dvy = y;
    }
}

void pairVelocityChange(const Body& self, const Body& other, double kappa, double timeStep,
                        double factor, double& dvx, double& dvy) {
    dvx = 0.0;
    dvy = 0.0;
    double dx = self.X - other.X;
    double dy = self.Y - other.Y;
    double d = std::sqrt(dx * dx + dy * dy);
    double d2 = d * d;
    if (d2 == 0.0 || self.Mass == 0.0) {
        return;
    }
    double f = kappa * self.Mass * other.Mass / d2;
    double acc = f / self.Mass;
    double sx = Sign(other.X - self.X);
    double sy = Sign(other.Y - self.Y);
    double ax = 0.0;
    double ay = 0.0;
    if (sx != 0.0) {
        double h = dy / dx;
        ax = sx * acc / std::sqrt(h * h + 1.0);
    }
    if (sy != 0.0) {
        double k = dx / dy;
        ay = sy * acc / std::sqrt(k * k + 1.0);
    }
    dvx = ax * timeStep * factor;
    dvy = ay * timeStep * factor;
    if (!std::isfinite(dvx) || !std::isfinite(dvy)) {
        wideAttraction(self, other, kappa, timeStep, factor, dvx, dvy);
    }
}

using integrators::ActiveSlots;
using integrators::countStep;
using integrators::finiteChange;

namespace {

// What each active body's velocity was before the forces: what it keeps if its step leaves
// the range, and where a sum made again starts.
struct StartVelocities {
    double vx[kMaxBodies];
    double vy[kMaxBodies];

    StartVelocities(const BodyTable& table, const ActiveSlots& active) {
        for (int a = 0; a < active.count; ++a) {
            vx[a] = table.at(active.slot[a]).VX;
            vy[a] = table.at(active.slot[a]).VY;
        }
    }
};

void measureMomentumBefore(const BodyTable& table, const ActiveSlots& active, StepState& st) {
    st.MomentumBeforeX = st.MomentumBeforeY = 0.0;
    st.MomentumAfterX = st.MomentumAfterY = 0.0;
    for (int a = 0; a < active.count; ++a) {
        const Body& b = table.at(active.slot[a]);
        st.MomentumBeforeX += b.Mass * b.VX;
        st.MomentumBeforeY += b.Mass * b.VY;
    }
}

// The smallest root is the root of the smallest square, so one scan of unordered pairs and
// one square root give the value of the ordered scan.
void findClosestPair(const kernels::PackedBodies& packed, StepState& st) {
    double d = std::sqrt(kernels::activeKernels().closestSquare(packed));
    if (d < st.MinDistance) {
        st.MinDistance = d;
    }
}

void chooseStepFactor(StepState& st, const Settings& set) {
    if (set.StepThreshold == 0.0) {
        st.StepFactor = 1.0;
    } else {
        double r = st.MinDistance / set.StepThreshold;
        st.StepFactor = r * r * set.StepDetail;
    }
}

// Velocities, by the kernels of the active path (kernels/lanes.h says why they give the
// bits of the ordered double loop).
void applyForces(BodyTable& table, const ActiveSlots& active, kernels::PackedBodies& packed,
                 const StepState& st, const Settings& set) {
    kernels::activeKernels().addForces(packed, set.Kappa, set.TimeStep, st.StepFactor);
    for (int a = 0; a < active.count; ++a) {
        Body& b = table.at(active.slot[a]);
        b.VX = packed.vx[a];
        b.VY = packed.vy[a];
    }
}

// A sum that is not finite had a term that was not (or overflowed itself): that body's sum is
// made again, term by term in the same order, with the wide evaluation where a term needs it.
void remakeOverflowedSums(BodyTable& table, const ActiveSlots& active, const StepState& st,
                          const Settings& set, const StartVelocities& start) {
    for (int a = 0; a < active.count; ++a) {
        Body& self = table.at(active.slot[a]);
        if (std::isfinite(self.VX) && std::isfinite(self.VY)) [[likely]] {
            continue;
        }
        double vx = start.vx[a];
        double vy = start.vy[a];
        for (int p = 0; p < active.count; ++p) {
            if (p == a) {
                continue;
            }
            double dvx = 0.0;
            double dvy = 0.0;
            pairVelocityChange(self, table.at(active.slot[p]), set.Kappa, set.TimeStep,
                               st.StepFactor, dvx, dvy);
            vx += dvx;
            vy += dvy;
        }
        self.VX = vx;
        self.VY = vy;
    }
}

void recordVelocityChange(BodyTable& table) {
    for (int n = 1; n <= kMaxBodies; ++n) {
        Body& b = table.at(n);
        b.DVX = b.VX - b.PrevVX;
        b.DVY = b.VY - b.PrevVY;
    }
}

// Every body gets an equal share of the drift back.
void correctMomentum(BodyTable& table, const ActiveSlots& active, StepState& st) {
    table.BodyCount = active.count;
    for (int a = 0; a < active.count; ++a) {
        const Body& b = table.at(active.slot[a]);
        st.MomentumAfterX += b.Mass * b.VX;
        st.MomentumAfterY += b.Mass * b.VY;
    }
    // Totals beyond the range of a double say nothing about the drift.
    const bool finiteTotals = std::isfinite(st.MomentumBeforeX - st.MomentumAfterX) &&
                              std::isfinite(st.MomentumBeforeY - st.MomentumAfterY);
    if (table.BodyCount > 0 && finiteTotals) {
        const double bodies = table.BodyCount;
        for (int a = 0; a < active.count; ++a) {
            Body& b = table.at(active.slot[a]);
            if (b.Mass == 0.0) {
                continue;  // carries no momentum, and a share per unit mass has no value
            }
            b.VX += (st.MomentumBeforeX - st.MomentumAfterX) / b.Mass / bodies;
            b.VY += (st.MomentumBeforeY - st.MomentumAfterY) / b.Mass / bodies;
        }
    }
    st.momentumTextStale = true;
}

// True when a body had to be held: its new velocity or position would not be finite, so it
// keeps both from before the step.
bool moveBodies(BodyTable& table, const ActiveSlots& active, const StepState& st,
                const Settings& set, const StartVelocities& start) {
    const double timeStep = set.TimeStep;
    const double factor = st.StepFactor;
    bool held = false;
    for (int a = 0; a < active.count; ++a) {
        const int slot = active.slot[a];
        Body& b = table.at(slot);
        double x = b.X + b.VX * timeStep * factor;
        double y = b.Y + b.VY * timeStep * factor;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(b.DVX) ||
            !std::isfinite(b.DVY)) [[unlikely]] {
            if (!std::isfinite(x) || !std::isfinite(y)) {
                // A velocity that is not finite gives no finite position either.
                b.VX = start.vx[a];
                b.VY = start.vy[a];
                b.DVX = b.VX - b.PrevVX;
                b.DVY = b.VY - b.PrevVY;
                x = b.X;
                y = b.Y;
                held = true;
            }
            b.DVX = finiteChange(b.DVX);
            b.DVY = finiteChange(b.DVY);
        }
        SetBodyPosition(table, slot, x, y);
        b.PrevVX = b.VX;
        b.PrevVY = b.VY;
    }
    return held;
}

}  // namespace

StepReport SimulationStep(BodyTable& table, StepState& st, const Settings& set) {
    countStep(st);
    const ActiveSlots active(table);
    const bool correction = isCorrectionStep(set, st.StepCounter);
    if (correction) {
        measureMomentumBefore(table, active, st);
    }
    kernels::PackedBodies packed;
    integrators::packBodies(table, active, packed);
    findClosestPair(packed, st);
    chooseStepFactor(st, set);
    const StartVelocities start(table, active);
    applyForces(table, active, packed, st, set);
    remakeOverflowedSums(table, active, st, set, start);
    recordVelocityChange(table);
    if (correction) {
        correctMomentum(table, active, st);
    }
    st.outOfRange = moveBodies(table, active, st, set, start);
    // Panel 1 is rewritten only when its value changed.
    StepReport report = integrators::reportAfter(table, st, st.outOfRange);
    report.timeAdvanced = set.TimeStep * st.StepFactor;
    st.MinDistance = set.StepThreshold;
    return report;
}

namespace integrators {

// The standard step carries nothing but its StepState.
StepReport eulerTick(BodyTable& table, StepState& step, MethodState& /*state*/,
                     const Settings& settings) {
    return SimulationStep(table, step, settings);
}

}  // namespace integrators

}  // namespace sidereon
