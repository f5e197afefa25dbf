// SPDX-License-Identifier: GPL-3.0-or-later
// Many runs at once: the rows of a sweep (or several SYSTEM files) on worker threads, each
// row's outputs under one folder, one summary for all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ensemble/run_record.h"
#include "ensemble/summary.h"
#include "runner/single_run.h"

namespace sidereon::tools {

struct BatchRow {
    long long index = 0;
    std::string system;  // as the summary shows it
    RunPlan plan;        // its paths absolute, so that the row runs alike from any folder
    std::string error;   // a row that cannot run: it is reported, the others run
};

struct BatchOptions {
    std::string outDir;  // empty: no files at all, only the summary rows (runRows alone)
    bool stats = false;
    bool trace = false;
    int jobs = 1;
    bool resume = false;
    std::optional<long long> onlyIndex;  // --index: that row alone, its summary a file of its own
    bool progress = false;               // a bar on standard error
    ensemble::RunRecord record;          // run.txt; runBatch gives it the rows' cells
    std::string table;                   // the sweep's table, which no output may replace
};

// What a row is run with, as its summary and run.txt record it.
ensemble::SummaryRow plannedCells(const BatchRow& row);

// The rows on `options.jobs` worker threads, the costliest first (by method, bodies and
// ticks), each row's outputs put in place under `options.outDir` when it ends; the summary
// rows in the order of `rows`. A row not started before SIGINT or SIGTERM is "interrupted".
// No lock, no run.txt and no summary file: the entry point for a caller with rows of its own.
std::vector<ensemble::SummaryRow> runRows(const std::vector<BatchRow>& rows,
                                          const BatchOptions& options);

// Runs the rows and writes their outputs, the summary and run.txt under `outDir`, which it
// holds for itself meanwhile (a second sweep is refused; the tasks of one array share it) and
// rids of a dead run's temporaries. The exit status: 0 when every row ended "ok", 1 when any
// failed, kHeldExit when none failed and any was held, 2 when the folder cannot be used, 128
// + the signal when SIGINT or SIGTERM stopped it (the rows then running, and those not
// started, are "interrupted").
int runBatch(const std::vector<BatchRow>& rows, const BatchOptions& options);

// --merge-summaries: summary.csv from the folder's NNNN.summary.csv, one line for every row
// run.txt records (a row without a summary of its cells is "missing"); never in place of a
// summary.csv with more finished rows. 0 when every row is "ok", 1 otherwise, 2 when the
// folder is no sweep's or cannot be written.
int mergeSummaries(const std::string& folder);

}  // namespace sidereon::tools
