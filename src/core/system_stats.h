// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "core/body_table.h"

namespace sidereon {

// The conserved quantities of the active bodies, as the window's readout and the runner's
// statistics show them.
struct SystemStats {
    int bodies = 0;
    double mass = 0.0;       // total mass
    double kinetic = 0.0;    // sum of m v^2 / 2
    double potential = 0.0;  // -sum over pairs i < j of Kappa m_i m_j / d_ij
    double total = 0.0;      // kinetic + potential
    double px = 0.0, py = 0.0;
    double momentum = 0.0;        // |p|
    double cx = 0.0, cy = 0.0;    // centre of mass
    double cvx = 0.0, cvy = 0.0;  // its velocity
};

// Slots are visited 1..100 and pairs (i, j) with i < j, so the sums are the same wherever they
// are taken. A pair at distance 0 adds no potential: the step exerts no force between such a
// pair either, so leaving it out keeps the total in step with what the step conserves. When
// the total mass is 0 (no body, or only bodies of mass 0) the centre is the plain mean of the
// positions and velocities, and (0, 0) for an empty table.
SystemStats ComputeSystemStats(const BodyTable& table, double kappa);

// The centre of mass of the active bodies alone, as ComputeSystemStats gives it (the same
// sums in the same order, so the same bits) without the pair loop: cheap enough for a tick.
// `found` is false for an empty table.
struct CentreOfMassPoint {
    bool found = false;
    double x = 0.0, y = 0.0;
};
CentreOfMassPoint CentreOfMass(const BodyTable& table);

// (total - start) / |start|; nothing when the start is 0 or either is not finite, where a
// relative change means nothing.
std::optional<double> RelativeDrift(double start, double total);

}  // namespace sidereon
