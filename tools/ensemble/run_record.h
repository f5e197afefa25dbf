// SPDX-License-Identifier: GPL-3.0-or-later
// What a sweep's folder records about its run, and what the run learns from its
// surroundings: the processors it may use, the row a cluster's task is given.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ensemble/summary.h"

namespace sidereon::ensemble {

// The processors this process may run on (its affinity mask, which Slurm and cgroups narrow),
// at least 1; not the machine's count.
int defaultJobs();

// The row index in the environment variable `name`: nothing, with `error` saying why, when
// it is unset, empty or not a whole number of 0 or more.
std::optional<long long> indexFromEnvironment(std::string_view name, std::string* error);

// run.txt: what a sweep's folder holds and how it came to be, one "key: value" line each (the
// program's version, the command line with each argument quoted for a POSIX shell where it
// needs it, the working folder, the table and its SHA-256, the output folder; paths
// absolute), then "rows: N" and a CSV block of every row's cells (kCellsHeader).
struct RunRecord {
    std::string version;
    std::vector<std::string> arguments;
    std::string workingFolder;
    std::string table;  // empty for a run over SYSTEM files, which have no table
    std::string tableChecksum;
    std::string outDir;
    std::vector<SummaryRow> rows;  // the cells alone
};
std::string runRecordText(const RunRecord& record);

// The rows a run.txt records (their cells), in table order; nothing, with `error` saying why,
// when the text is not such a record.
std::optional<std::vector<SummaryRow>> recordedRows(std::string_view text, std::string* error);

// The argument as a POSIX shell reads it back: as it is when it holds only safe characters,
// else in single quotes.
std::string shellQuoted(std::string_view argument);

}  // namespace sidereon::ensemble
