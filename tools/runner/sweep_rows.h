// SPDX-License-Identifier: GPL-3.0-or-later
// A sweep's table as the runs it asks for, for the runner and the Python module alike.
#pragma once

#include <vector>

#include "ensemble/sweep_table.h"
#include "runner/batch_run.h"

namespace sidereon::tools {

// One run per row: the row's cells over `defaults` (the options' plan); a row of `random`
// makes its system instead of reading one and is shown as "random N".
std::vector<BatchRow> batchRowsFromTable(const ensemble::SweepTable& table,
                                         const RunPlan& defaults);

}  // namespace sidereon::tools
