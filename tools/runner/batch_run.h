// SPDX-License-Identifier: GPL-3.0-or-later
// Many runs at once: the rows of a sweep (or several SYSTEM files) on worker threads, each
// row's outputs under one folder, one summary for all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runner/single_run.h"

namespace sidereon::tools {

struct BatchRow {
    long long index = 0;
    std::string system;  // as the summary shows it
    RunPlan plan;
    std::string error;  // a row that cannot run: it is reported, the others run
};

struct BatchOptions {
    std::string outDir;
    bool stats = false;
    bool trace = false;
    int jobs = 1;
    bool resume = false;
    std::optional<long long> onlyIndex;  // --index: that row alone, its summary a file of its own
    bool progress = false;               // a bar on standard error
    std::string runRecord;               // run.txt's text
    std::string table;                   // the sweep's table, which no output may replace
};

// Runs the rows and writes their outputs, the summary and run.txt under `outDir`. The exit
// status: 0 when every row ended "ok", 1 when any failed, 128 + the signal when SIGINT or
// SIGTERM stopped it (the rows then running, and those not started, are "interrupted").
int runBatch(const std::vector<BatchRow>& rows, const BatchOptions& options);

}  // namespace sidereon::tools
