// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/system_stats.h"

namespace sidereon {

// The columns of a statistics file, as `sidereon-run --stats` writes them. The energy window's
// data file has the same columns and a `time` column after them.
inline constexpr std::string_view kStatsCsvHeader =
    "step,kinetic,potential,total,px,py,cx,cy,cvx,cvy";

// The shortest text that reads back as the same double ("0.1", "-2.5e-07", "inf", "nan").
void appendShortestReal(std::string& out, double value);

// One row of the statistics file without its line end: the step and the nine values, each
// the shortest text of its double. The runner and the window write these very bytes.
void appendStatsRow(std::string& out, long long step, const SystemStats& stats);

}  // namespace sidereon
