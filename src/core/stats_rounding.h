// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/body_table.h"
#include "core/system_stats.h"

namespace sidereon {

// How far from its exact value each of ComputeSystemStats' results can lie from rounding
// alone: the bound of a sum of n terms, n ulps of the sum of the terms' magnitudes (and a few
// more for the terms' own products). A result within its bound of zero cannot be told from
// zero: a system at rest has a momentum of a few ulps of the sum of |m v| that means nothing.
struct StatsRounding {
    double kinetic = 0.0, potential = 0.0, total = 0.0;
    double px = 0.0, py = 0.0, momentum = 0.0;
    double cx = 0.0, cy = 0.0, cvx = 0.0, cvy = 0.0;
};

StatsRounding StatsRoundingOf(const BodyTable& table, const SystemStats& stats);

// The value, or 0 where its magnitude is within `bound` (never -0).
double ZeroWithin(double value, double bound);

// The stats as they are shown: each value within rounding of zero is 0.
SystemStats WithRoundingZeros(const SystemStats& stats, const StatsRounding& rounding);

// The relative drift as it is shown: 0 where the totals differ by no more than the rounding of
// either total (that of `total` taken for both).
double ShownDrift(double drift, double start, double total, const StatsRounding& rounding);

}  // namespace sidereon
