// SPDX-License-Identifier: GPL-3.0-or-later
#include "ensemble/summary.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "core/number_text.h"
#include "ensemble/csv.h"
#include "ensemble/sweep_table.h"

namespace sidereon::ensemble {

namespace {

// Turns rows into CSV lines and back, joins the summaries of single rows and picks the rows that
// need not run again. cellsLine and readCells are a pair over the first twelve columns;
// summaryLine and parseSummary add the five results, so a change of columns touches both
// directions and the headers. Doubles other than the seconds go through to_chars without a
// precision, which gives the shortest text that still identifies the value and fits the buffer.
// File names come from rowStem in both the writing and the merging.
std::string shortest(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

constexpr std::string_view kRowSummarySuffix = ".summary.csv";

// The index of a row summary's name, "0007.summary.csv", or nothing for any other name.
std::optional<long long> rowSummaryIndex(const std::string& name) {
    // A name that is the suffix alone has no stem and is refused here; shorter names would make
    // the subtraction wrap.
    if (name.size() <= kRowSummarySuffix.size() ||
        name.compare(name.size() - kRowSummarySuffix.size(), std::string::npos,
                     kRowSummarySuffix) != 0) {
        return std::nullopt;
    }
    const std::string stem = name.substr(0, name.size() - kRowSummarySuffix.size());
    auto index = parseCount(stem);
    // Only the spelling rowStem gives is accepted: "0007" and "12345" pass, "7" and "00007" do
    // not. So no two names in a folder stand for the same index.
    if (!index || stem.size() < 4 || stem != rowStem(*index)) {
        return std::nullopt;
    }
    return index;
}

}  // namespace

std::string_view statusName(RowStatus status) {
    switch (status) {
        case RowStatus::Ok:
            return "ok";
        case RowStatus::Error:
            return "error";
        case RowStatus::Interrupted:
            return "interrupted";
        case RowStatus::Held:
            return "held";
        case RowStatus::Missing:
            return "missing";
    }
    // Reached only by a value outside the enumerators.
    return "error";
}

// Results such as seconds or status play no part. Numbers must match exactly, and an empty Kappa
// or accuracy matches only an empty one, even if the other row names the value the settings hold.
bool sameCells(const SummaryRow& a, const SummaryRow& b) {
    return a.index == b.index && a.system == b.system && a.file == b.file && a.random == b.random &&
           a.settings == b.settings && a.method == b.method && a.steps == b.steps &&
           a.every == b.every && a.kappa == b.kappa && a.accuracy == b.accuracy &&
           a.perturb == b.perturb && a.seed == b.seed;
}

// An absent value leaves its cell empty, so the later columns keep their places: row 3 with 5
// random bodies, 100 steps and seed 7 reads "3,,,5,,IAS15,100,1,,,0,7".
std::string cellsLine(const SummaryRow& row) {
    return std::to_string(row.index) + ',' + csvField(row.system) + ',' + csvField(row.file) + ',' +
           (row.random ? std::to_string(*row.random) : std::string()) + ',' +
           csvField(row.settings) + ',' + csvField(row.method) + ',' + std::to_string(row.steps) +
           ',' + std::to_string(row.every) + ',' + (row.kappa ? shortest(*row.kappa) : "") + ',' +
           (row.accuracy ? std::to_string(*row.accuracy) : std::string()) + ',' +
           shortest(row.perturb) + ',' + std::to_string(row.seed);
}

namespace {

// An empty cell is a success that clears `to`; an unreadable one returns false and leaves `to`
// alone.
template <typename T, typename Read>
bool readOptional(const std::string& cell, std::optional<T>& to, Read read) {
    if (cell.empty()) {
        to.reset();
        return true;
    }
    auto value = read(cell);
    if (value) {
        to = static_cast<T>(*value);
    }
    return value.has_value();
}

}  // namespace

// Cells past the twelfth are ignored, which lets recordedRows and parseSummary share this
// function. On a fault `row` may already hold some of the optional values, so the caller must drop
// it.
std::optional<std::string> readCells(const std::vector<std::string>& cells, SummaryRow& row) {
    // Must stay ahead of the subscripts below, which reach 11.
    if (cells.size() < 12) {
        return "fewer cells than the columns " + std::string(kCellsHeader);
    }
    auto index = parseCount(cells[0]);
    auto steps = parseCount(cells[6]);
    auto every = parseCount(cells[7]);
    auto perturb = parseReal(cells[10]);
    auto seed = parseSeed(cells[11]);
    if (!index || !steps || !every || !perturb || !seed ||
        !readOptional(cells[3], row.random, parseInt32) ||
        !readOptional(cells[8], row.kappa, [](std::string_view t) { return parseReal(t); }) ||
        !readOptional(cells[9], row.accuracy, parseInt32)) {
        return "a number cannot be read";
    }
    row.index = *index;
    row.system = cells[1];
    row.file = cells[2];
    row.settings = cells[4];
    row.method = cells[5];
    row.steps = *steps;
    row.every = *every;
    row.perturb = *perturb;
    row.seed = *seed;
    return std::nullopt;
}

// An absent drift is written as "nan", not as an empty cell, and parseSummary looks for that word.
// Seconds are rounded, 1.2346 to "1.235", so they do not read back exactly.
std::string summaryLine(const SummaryRow& row) {
    char seconds[48];
    std::snprintf(seconds, sizeof seconds, "%.3f", row.seconds);
    return cellsLine(row) + ',' + std::to_string(row.bodies) + ',' +
           (row.energyDrift ? shortest(*row.energyDrift) : std::string("nan")) + ',' + seconds +
           ',' + std::string(statusName(row.status)) + ',' + csvField(row.message);
}

// The rows are taken by value, so the sorting does not disturb the caller's; rows of equal index
// keep their given order.
std::string summaryText(std::vector<SummaryRow> rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SummaryRow& a, const SummaryRow& b) { return a.index < b.index; });
    std::string text = std::string(kSummaryHeader) + '\n';
    for (const SummaryRow& row : rows) {
        text += summaryLine(row) + '\n';
    }
    return text;
}

std::optional<RowStatus> statusFromName(std::string_view name) {
    // Goes through statusName, so each spelling stands in one place. A new status must be added to
    // this list too, or a summary that holds it is refused as unknown.
    for (RowStatus status : {RowStatus::Ok, RowStatus::Error, RowStatus::Interrupted,
                             RowStatus::Held, RowStatus::Missing}) {
        if (statusName(status) == name) {
            return status;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<SummaryRow>> parseSummary(std::string_view text, std::string* error) {
    CsvText csv = readCsv(text);
    auto fail = [&](std::string message) -> std::optional<std::vector<SummaryRow>> {
        *error = std::move(message);
        return std::nullopt;
    };
    if (!csv.error.empty()) {
        return fail(csv.error);
    }
    // The expected header passes through the same reader, which gives both the cells to compare
    // and the column count, 17.
    const CsvText header = readCsv(kSummaryHeader);
    const std::size_t columns = header.lines.front().cells.size();
    if (csv.lines.empty() || csv.lines.front().cells != header.lines.front().cells) {
        return fail("not a summary: its header is not " + std::string(kSummaryHeader));
    }
    std::vector<SummaryRow> rows;
    for (std::size_t l = 1; l < csv.lines.size(); ++l) {
        const CsvLine& line = csv.lines[l];
        // The reader's line number, not l: empty lines are skipped and a quoted cell may span
        // several lines.
        const std::string where = "line " + std::to_string(line.lineNumber);
        // Guards the fixed subscripts below: 12 bodies, 13 drift, 14 seconds, 15 status, 16
        // message.
        if (line.cells.size() != columns) {
            return fail(where + ": not " + std::to_string(columns) + " cells");
        }
        SummaryRow row;
        if (auto fault = readCells(line.cells, row)) {
            return fail(where + ": " + *fault);
        }
        auto bodies = parseInt32(line.cells[12]);
        auto seconds = parseReal(line.cells[14]);
        if (!bodies || !seconds) {
            return fail(where + ": a number cannot be read");
        }
        row.bodies = *bodies;
        if (line.cells[13] != "nan") {
            auto drift = parseReal(line.cells[13]);
            if (!drift) {
                return fail(where + ": the energy drift cannot be read");
            }
            row.energyDrift = *drift;
        }
        row.seconds = *seconds;
        auto status = statusFromName(line.cells[15]);
        if (!status) {
            return fail(where + ": unknown status '" + line.cells[15] + "'");
        }
        row.status = *status;
        row.message = line.cells[16];
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string rowStem(long long index) {
    char buf[32];
    // Four is a minimum width: 12345 keeps its five digits, so from 10000 on the names no longer
    // sort as text in row order.
    std::snprintf(buf, sizeof buf, "%04lld", index);
    return buf;
}

std::string rowSummaryName(long long index) {
    return rowStem(index) + std::string(kRowSummarySuffix);
}

Merged mergeRowSummaries(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    Merged merged;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        merged.error = folder.string() + ": cannot read the folder (" + ec.message() + ")";
        return merged;
    }
    // A directory is listed in no set order; the map's keys bring the rows into index order.
    std::map<long long, SummaryRow> byIndex;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        auto index = rowSummaryIndex(name);
        // The folder also holds the rows' other outputs, such as 0007.pla, which are passed over.
        if (!index) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        std::string error;
        // A file that did not open is not parsed, so its error is about reading and not about a
        // missing header.
        auto rows = in ? parseSummary(text, &error) : std::nullopt;
        if (!in) {
            error = "cannot be read";
        }
        if (!rows) {
            merged.error = entry.path().string() + ": " + error;
            return merged;
        }
        // The size is tested first, as a summary with a header alone has no front row.
        if (rows->size() != 1 || rows->front().index != *index) {
            merged.error = entry.path().string() + ": not the one row " + std::to_string(*index);
            return merged;
        }
        byIndex.emplace(*index, std::move(rows->front()));
    }
    for (auto& [index, row] : byIndex) {
        merged.rows.push_back(std::move(row));
    }
    return merged;
}

// The row's own summary is not in this list, so keptRow does not ask for it.
std::vector<std::string> rowOutputNames(long long index, bool stats, bool trace) {
    const std::string stem = rowStem(index);
    std::vector<std::string> names{stem + ".pla"};
    if (stats) {
        names.push_back(stem + ".stats.csv");
    }
    if (trace) {
        names.push_back(stem + ".trace.csv");
    }
    return names;
}

// `stats` and `trace` are not among the cells, so asking now for a trace the earlier run did not
// write shows up as a missing file, and the row runs again. So does a row that ended as error,
// interrupted or missing.
std::optional<SummaryRow> keptRow(const std::filesystem::path& folder, const SummaryRow& planned,
                                  bool stats, bool trace, const std::vector<SummaryRow>& earlier) {
    const auto row = std::find_if(earlier.begin(), earlier.end(), [&](const SummaryRow& r) {
        return sameCells(r, planned) && (r.status == RowStatus::Ok || r.status == RowStatus::Held);
    });
    if (row == earlier.end()) {
        return std::nullopt;
    }
    for (const std::string& name : rowOutputNames(planned.index, stats, trace)) {
        std::error_code ec;
        // With `ec` a failed lookup counts as a file that is not there instead of throwing.
        if (!std::filesystem::is_regular_file(folder / name, ec)) {
            return std::nullopt;
        }
    }
    return *row;
}

}  // namespace sidereon::ensemble
