// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner/sweep_rows.h"

#include <string>

namespace sidereon::tools {

// Copies the whole default plan for each table row, then overwrites what the row's choices set;
// rows keep their order, and one with an error is still passed on with it.
std::vector<BatchRow> batchRowsFromTable(const ensemble::SweepTable& table,
                                         const RunPlan& defaults) {
    std::vector<BatchRow> rows;
    for (const ensemble::SweepRow& r : table.rows) {
        BatchRow row;
        row.index = r.index;
        row.error = r.error;
        row.plan = defaults;
        const ensemble::RunChoices& c = r.choices;
        if (c.random) {
            row.plan.random = c.random;
            row.plan.system.clear();
            row.system = "random " + std::to_string(*c.random);
        } else {
            // Drops a random count inherited from the defaults, which prepare() would otherwise
            // follow instead of reading the system.
            row.plan.random.reset();
            row.plan.system = c.system;
            row.system = r.system;
        }
        if (!c.settings.empty()) {
            row.plan.settings = c.settings;
        }
        row.plan.method = c.method.value_or(row.plan.method);
        row.plan.steps = c.steps.value_or(row.plan.steps);
        // Kappa and accuracy stay optional in the plan, so with neither cell nor default they
        // remain unset and the settings' values stand.
        row.plan.kappa = c.kappa ? c.kappa : row.plan.kappa;
        row.plan.accuracy = c.accuracy ? c.accuracy : row.plan.accuracy;
        row.plan.perturb = c.perturb.value_or(row.plan.perturb);
        row.plan.seed = c.seed.value_or(row.plan.seed);
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace sidereon::tools
