// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/stats_rounding.h"

#include <cfloat>
#include <cmath>

namespace sidereon {

namespace {

// n ulps, and a few for the rounding of each term before it is added.
double sumBound(double terms, double magnitudes) {
    // For 2 terms whose magnitudes add to 1000: 6 * 2.2e-16 * 1000, about 1.3e-12.
    return (terms + 4.0) * DBL_EPSILON * magnitudes;
}

}  // namespace

// The stats must come from the same table in the same state, as their body count and mass scale
// the sums taken here.
StatsRounding StatsRoundingOf(const BodyTable& table, const SystemStats& s) {
    double mvx = 0.0, mvy = 0.0, mx = 0.0, my = 0.0;
    double ax = 0.0, ay = 0.0, avx = 0.0, avy = 0.0;
    for (int i : table.active()) {
        const Body& b = table.at(i);
        // Magnitudes are summed because signed terms cancel while their rounding does not: momenta
        // 100 and -100 add to 0, yet the bound rests on 200.
        mvx += std::fabs(b.Mass * b.VX);
        mvy += std::fabs(b.Mass * b.VY);
        mx += std::fabs(b.Mass * b.X);
        my += std::fabs(b.Mass * b.Y);
        ax += std::fabs(b.X);
        ay += std::fabs(b.Y);
        avx += std::fabs(b.VX);
        avy += std::fabs(b.VY);
    }
    const double n = s.bodies;
    StatsRounding r;
    // Masses are never negative, so every kinetic term has one sign and every potential
    // term the other (Kappa's): the sums' magnitudes are those of their terms.
    r.kinetic = sumBound(n, std::fabs(s.kinetic));
    // One term per unordered pair: 4 bodies give 6.
    r.potential = sumBound(n * (n - 1.0) / 2.0, std::fabs(s.potential));
    // The last part covers the rounding of adding the two energies together.
    r.total =
        r.kinetic + r.potential + DBL_EPSILON * (std::fabs(s.kinetic) + std::fabs(s.potential));
    r.px = sumBound(n, mvx);
    r.py = sumBound(n, mvy);
    r.momentum = std::hypot(r.px, r.py);
    // A centre is a sum divided by the mass, so its bound shrinks by the same divisor. Without
    // mass the bounds are those of plain averages, and with no bodies they stay 0, avoiding 0 / 0.
    if (s.mass != 0.0) {
        r.cx = sumBound(n, mx) / s.mass;
        r.cy = sumBound(n, my) / s.mass;
        r.cvx = r.px / s.mass;
        r.cvy = r.py / s.mass;
    } else if (s.bodies > 0) {
        r.cx = sumBound(n, ax) / n;
        r.cy = sumBound(n, ay) / n;
        r.cvx = sumBound(n, avx) / n;
        r.cvy = sumBound(n, avy) / n;
    }
    return r;
}

// The inclusive comparison turns -0 into 0 even when the bound is 0. NaN fails it and is returned
// as it is.
double ZeroWithin(double value, double bound) {
    return std::fabs(value) <= bound ? 0.0 : value;
}

SystemStats WithRoundingZeros(const SystemStats& s, const StatsRounding& r) {
    SystemStats out = s;
    out.kinetic = ZeroWithin(s.kinetic, r.kinetic);
    out.potential = ZeroWithin(s.potential, r.potential);
    // Tested against its own bound, not rebuilt from the two energies: 500 and -500 both stay
    // while their total becomes 0.
    out.total = ZeroWithin(s.total, r.total);
    out.px = ZeroWithin(s.px, r.px);
    out.py = ZeroWithin(s.py, r.py);
    out.momentum = ZeroWithin(s.momentum, r.momentum);
    out.cx = ZeroWithin(s.cx, r.cx);
    out.cy = ZeroWithin(s.cy, r.cy);
    out.cvx = ZeroWithin(s.cvx, r.cvx);
    out.cvy = ZeroWithin(s.cvy, r.cvy);
    return out;
}

// The factor 2 allows both totals to err in opposite directions: with a bound of 1e-12, totals
// 1.5e-12 apart show 0, and 3e-12 apart show the drift passed in.
double ShownDrift(double drift, double start, double total, const StatsRounding& r) {
    return std::fabs(total - start) <= 2.0 * r.total ? 0.0 : drift;
}

}  // namespace sidereon
