// SPDX-License-Identifier: GPL-3.0-or-later
// The summary of a sweep: one CSV row per run, in row order whatever the finishing order;
// the per-row files a cluster's tasks write, and their merge.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sidereon::ensemble {

// What a row was run with (every cell, so that one row can be run again from its folder
// alone), then what came of it. run.txt records the same cells for every row of the table.
inline constexpr std::string_view kCellsHeader =
    "index,system,file,random,settings,method,steps,every,kappa,accuracy,perturb,seed";
inline constexpr std::string_view kSummaryHeader =
    "index,system,file,random,settings,method,steps,every,kappa,accuracy,perturb,seed,"
    "bodies,energy_drift,seconds,status,message";

// held: a tick held a body at the end of the range, the row ends there with its outputs whole;
// missing: a merge found no summary of the row.
enum class RowStatus { Ok, Error, Interrupted, Held, Missing };
std::string_view statusName(RowStatus status);  // "ok", "error", "interrupted", "held", "missing"
std::optional<RowStatus> statusFromName(std::string_view name);

struct SummaryRow {
    long long index = 0;
    // The cells: the system as the table or the command line names it, the file read
    // (absolute; empty with `random`), the settings file (absolute; empty: the standard
    // settings), Kappa and the accuracy as typed (empty: the settings' own).
    std::string system;
    std::string file;
    std::optional<int> random;
    std::string settings;
    std::string method;
    long long steps = 0;
    long long every = 1;
    std::optional<double> kappa;
    std::optional<std::int32_t> accuracy;
    double perturb = 0.0;
    std::uint64_t seed = 0;
    // What came of it.
    int bodies = 0;
    std::optional<double> energyDrift;  // "nan" when there is none
    double seconds = 0;
    RowStatus status = RowStatus::Ok;
    std::string message;
};

// Whether two rows were run with the same cells (index included).
bool sameCells(const SummaryRow& a, const SummaryRow& b);

// The cells alone, as run.txt records them (kCellsHeader's columns), without a line break.
std::string cellsLine(const SummaryRow& row);
// Reads kCellsHeader's columns from the first cells of `cells` into `row`; a message when one
// cannot be read.
std::optional<std::string> readCells(const std::vector<std::string>& cells, SummaryRow& row);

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

// The earlier row that --resume keeps in place of running `planned` again: one run with the
// same cells that ended "ok" or "held", every output it had to write in place (outputs are
// renamed into place only when a row ends, so one that is there is whole).
std::optional<SummaryRow> keptRow(const std::filesystem::path& folder, const SummaryRow& planned,
                                  bool stats, bool trace, const std::vector<SummaryRow>& earlier);

}  // namespace sidereon::ensemble
