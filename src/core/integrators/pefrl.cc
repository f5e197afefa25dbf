// SPDX-License-Identifier: GPL-3.0-or-later
// PEFRL, the position-extended Forest-Ruth-like method of Omelyan, Mryglod and Folk (Comput.
// Phys. Commun. 146 (2002) 188, eq. 20): fourth order, symplectic and time-reversible, with
// four evaluations of the pair loop a tick and an error constant about a hundred times
// smaller than Forest and Ruth's.
#include "core/integrators/stages.h"

namespace sidereon::integrators {

namespace {

constexpr double kXi = 0.1786178958448091;
constexpr double kLambda = -0.2123418310626054;
constexpr double kChi = -0.06626458266981849;

void drift(PackedBodies& p, double c) {
    for (int a = 0; a < p.count; ++a) {
        p.x[a] += c * p.vx[a];
        p.y[a] += c * p.vy[a];
    }
}

void kick(PackedBodies& p, double c, double kappa, Accelerations& acc) {
    accelerationsAt(p.x, p.y, p.mass, p.count, kappa, acc);
    for (int a = 0; a < p.count; ++a) {
        p.vx[a] += c * acc.ax[a];
        p.vy[a] += c * acc.ay[a];
    }
}

}  // namespace

StepReport pefrlTick(BodyTable& table, StepState& step, MethodState& /*state*/,
                     const Settings& settings) {
    countStep(step);
    const double h = tickLength(settings);
    const double kappa = settings.Kappa;
    const ActiveSlots active(table);
    PackedBodies start;
    packBodies(table, active, start);
    PackedBodies p = start;
    Accelerations acc;
    const double outerDrift = kXi * h;
    const double outerKick = (1.0 - 2.0 * kLambda) * 0.5 * h;
    const double innerDrift = kChi * h;
    const double innerKick = kLambda * h;
    const double middleDrift = (1.0 - 2.0 * (kChi + kXi)) * h;
    drift(p, outerDrift);
    kick(p, outerKick, kappa, acc);
    drift(p, innerDrift);
    kick(p, innerKick, kappa, acc);
    drift(p, middleDrift);
    kick(p, innerKick, kappa, acc);
    drift(p, innerDrift);
    kick(p, outerKick, kappa, acc);
    drift(p, outerDrift);
    const bool held = commitPhase(table, active, start, p);
    step.MinDistance = settings.StepThreshold;
    StepReport report = reportAfter(table, step, held);
    report.timeAdvanced = h;
    return report;
}

}  // namespace sidereon::integrators
