// SPDX-License-Identifier: GPL-3.0-or-later
// The summary of a sweep: one CSV row per run, in row order whatever the finishing order;
// the per-row files a cluster's tasks write, and their merge.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sidereon::ensemble {

inline constexpr std::string_view kSummaryHeader =
    "index,system,method,steps,bodies,energy_drift,seconds,status,message";

enum class RowStatus { Ok, Error, Interrupted };
std::string_view statusName(RowStatus status);  // "ok", "error", "interrupted"

struct SummaryRow {
    long long index = 0;
    std::string system;
    std::string method;
    long long steps = 0;
    int bodies = 0;
    std::optional<double> energyDrift;  // "nan" when there is none
    double seconds = 0;
    RowStatus status = RowStatus::Ok;
    std::string message;
};

// One row's line without its line break: drift as the shortest text that reads back the same
// double, seconds with three decimals, system and message quoted where CSV needs it.
std::string summaryLine(const SummaryRow& row);
// The header and the rows sorted by index, each line ending in LF.
std::string summaryText(std::vector<SummaryRow> rows);

// Reads a summary's text back: the header must be the summary's; nothing on a fault, with
// the fault in `error`.
std::optional<std::vector<SummaryRow>> parseSummary(std::string_view text, std::string* error);

// "0007": the row index with four digits or more, the stem of every output of that row.
std::string rowStem(long long index);
// The summary of one row on its own, as `--index` writes it: "NNNN.summary.csv".
std::string rowSummaryName(long long index);

// Joins every NNNN.summary.csv in `folder` in row order; an error names the file at fault
// (an unreadable or foreign file, a row whose index is not its name's, one index twice).
struct Merged {
    std::vector<SummaryRow> rows;
    std::string error;
};
Merged mergeRowSummaries(const std::filesystem::path& folder);

// The outputs of a row under its folder: NNNN.pla, and NNNN.stats.csv and NNNN.trace.csv when
// asked for.
std::vector<std::string> rowOutputNames(long long index, bool stats, bool trace);

// Whether --resume may keep row `index`: an earlier summary says it ended "ok" and every
// output it had to write is in place (outputs are renamed into place only when a row ends,
// so one that is there is whole).
bool rowComplete(const std::filesystem::path& folder, long long index, bool stats, bool trace,
                 const std::vector<SummaryRow>& earlier);

}  // namespace sidereon::ensemble
