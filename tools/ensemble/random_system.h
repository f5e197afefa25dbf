// SPDX-License-Identifier: GPL-3.0-or-later
// What an ensemble does to a system before it runs: a perturbed start, or a system made from
// a seed. Both draw from ensemble::Random, so a seed gives the same bodies everywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/body_table.h"

namespace sidereon::ensemble {

// Multiplies X, Y, VX and VY of every active body by (1 + p * u), u drawn from [-1, 1) anew
// for each, in slot order and in that order within a body. The remembered previous velocity
// takes its velocity's factor, so the first tick sees no change of velocity the start did
// not have; masses, sizes and colours stay. A coordinate of 0 stays 0: the displacement is
// relative. p must lie in [0, 1]; a refusal (or a value that would not be finite) leaves the
// table as it was.
std::optional<std::string> perturb(BodyTable& table, double p, std::uint64_t seed);

// The limits of a random system: the body table's.
inline constexpr int kMinRandomBodies = 1;
inline constexpr int kMaxRandomBodies = kMaxBodies;

// Empties the table and fills it with n bodies drawn from the seed:
// - masses uniform in [0.1, 1), so diameters (10 sqrt(m)) stay below 10;
// - positions uniform in the disc of radius 40 sqrt(n), each drawn again while it is outside
//   the disc or closer to a body already placed than the sum of both diameters (twice the
//   contact distance), so no two bodies touch, not even after a tick's first moves;
// - velocities with components uniform in [-1, 1), a colour from 24 random bits;
// then the centre of mass is moved to the origin and brought to rest, and the velocities are
// scaled so that the kinetic energy is half the potential's magnitude at this Kappa: the
// total energy is half the (negative) potential, and the system is bound. A single body
// rests at the origin. Needs a Kappa above 0, since nothing else binds.
std::optional<std::string> makeRandomSystem(BodyTable& table, int n, std::uint64_t seed,
                                            double kappa);

}  // namespace sidereon::ensemble
