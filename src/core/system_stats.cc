// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/system_stats.h"

#include <cmath>

namespace sidereon {

// Accumulates sums over the active bodies in one pass and derives the energies, momentum and
// centre from them, with a nested loop that visits each pair once for the potential. The centre
// alone has its own function, which repeats the same additions in the same order, so a change to
// one accumulation belongs in the other too. The relative drift works on two plain numbers and
// reads no table.
SystemStats ComputeSystemStats(const BodyTable& table, double kappa) {
    SystemStats s;
    double mx = 0.0, my = 0.0;  // mass-weighted positions
    double sx = 0.0, sy = 0.0, svx = 0.0, svy = 0.0;
    for (int i : table.active()) {
        const Body& a = table.at(i);
        ++s.bodies;
        s.mass += a.Mass;
        s.kinetic += 0.5 * a.Mass * (a.VX * a.VX + a.VY * a.VY);
        s.px += a.Mass * a.VX;
        s.py += a.Mass * a.VY;
        mx += a.Mass * a.X;
        my += a.Mass * a.Y;
        sx += a.X;
        sy += a.Y;
        svx += a.VX;
        svy += a.VY;
        for (int j : table.active(i + 1)) {
            const Body& b = table.at(j);
            const double dx = a.X - b.X;
            const double dy = a.Y - b.Y;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > 0.0) {
                s.potential -= kappa * a.Mass * b.Mass / d;
            }
        }
    }
    s.total = s.kinetic + s.potential;
    s.momentum = std::hypot(s.px, s.py);
    // Masses 1 and 3 at X 0 and 4 give mx = 12 and mass = 4, so cx = 3. The centre's velocity
    // reuses the momentum sums, which are already mass-weighted.
    if (s.mass != 0.0) {
        s.cx = mx / s.mass;
        s.cy = my / s.mass;
        s.cvx = s.px / s.mass;
        s.cvy = s.py / s.mass;
    } else if (s.bodies > 0) {
        s.cx = sx / s.bodies;
        s.cy = sy / s.bodies;
        s.cvx = svx / s.bodies;
        s.cvy = svy / s.bodies;
    }
    return s;
}

CentreOfMassPoint CentreOfMass(const BodyTable& table) {
    CentreOfMassPoint c;
    int bodies = 0;
    double mass = 0.0, mx = 0.0, my = 0.0, sx = 0.0, sy = 0.0;
    for (int i : table.active()) {
        const Body& a = table.at(i);
        ++bodies;
        mass += a.Mass;
        mx += a.Mass * a.X;
        my += a.Mass * a.Y;
        sx += a.X;
        sy += a.Y;
    }
    if (mass != 0.0) {
        c.x = mx / mass;
        c.y = my / mass;
    } else if (bodies > 0) {
        c.x = sx / bodies;
        c.y = sy / bodies;
    }
    c.found = bodies > 0;
    return c;
}

std::optional<double> RelativeDrift(double start, double total) {
    if (start == 0.0 || !std::isfinite(start) || !std::isfinite(total)) {
        return std::nullopt;
    }
    // Dividing by the magnitude keeps the sign of the change: from -4 to -3 gives 1 / 4 = 0.25, a
    // rise.
    return (total - start) / std::fabs(start);
}

}  // namespace sidereon
