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

// Writes the summary of a batch, reads it back, and joins the one-row summaries of single rows
// into one list. summaryLine and parseSummary are a pair: the order of the cells, the status words
// and "nan" for a missing drift must agree in both. rowStem gives the names of a row's files their
// common start, and mergeRowSummaries and rowComplete find files by those names. Numbers and
// quoting go through the shared parsers and the CSV functions.
std::string shortest(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the end of the text comes from r.ptr. The text is
    // the shortest that reads back as the same double.
    return std::string(buf, r.ptr);
}

constexpr std::string_view kRowSummarySuffix = ".summary.csv";

// The index of a row summary's name, "0007.summary.csv", or nothing for any other name.
std::optional<long long> rowSummaryIndex(const std::string& name) {
    if (name.size() <= kRowSummarySuffix.size() ||
        name.compare(name.size() - kRowSummarySuffix.size(), std::string::npos,
                     kRowSummarySuffix) != 0) {
        return std::nullopt;
    }
    const std::string stem = name.substr(0, name.size() - kRowSummarySuffix.size());
    auto index = parseCount(stem);
    // Building the stem again from the index admits one spelling for each row: "0007" stands for
    // 7, while "7" and "00007" are passed over.
    if (!index || stem.size() < 4 || stem != rowStem(*index)) {
        return std::nullopt;
    }
    return index;
}

}  // namespace

// parseSummary compares against these same words, so a new status needs a branch there too. The
// return after the switch serves a value outside the enumeration.
std::string_view statusName(RowStatus status) {
    switch (status) {
        case RowStatus::Ok:
            return "ok";
        case RowStatus::Error:
            return "error";
        case RowStatus::Interrupted:
            return "interrupted";
    }
    return "error";
}

std::string summaryLine(const SummaryRow& row) {
    char seconds[48];
    // Seconds are rounded to three decimals, 1.23456 to 1.235, so unlike the drift they do not
    // come back exactly.
    std::snprintf(seconds, sizeof seconds, "%.3f", row.seconds);
    return std::to_string(row.index) + ',' + csvField(row.system) + ',' + csvField(row.method) +
           ',' + std::to_string(row.steps) + ',' + std::to_string(row.bodies) + ',' +
           (row.energyDrift ? shortest(*row.energyDrift) : std::string("nan")) + ',' + seconds +
           ',' + std::string(statusName(row.status)) + ',' + csvField(row.message);
}

std::string summaryText(std::vector<SummaryRow> rows) {
    // The rows may come in any order. Those with equal indices keep the order they were given in.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SummaryRow& a, const SummaryRow& b) { return a.index < b.index; });
    std::string text = std::string(kSummaryHeader) + '\n';
    for (const SummaryRow& row : rows) {
        text += summaryLine(row) + '\n';
    }
    return text;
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
    // The expected header goes through the same reader, so cells are compared, not raw text: line
    // endings and needless quotes make no difference. Its cell count is also the one each row must
    // have.
    const CsvText header = readCsv(kSummaryHeader);
    if (csv.lines.empty() || csv.lines.front().cells != header.lines.front().cells) {
        return fail("not a summary: its header is not " + std::string(kSummaryHeader));
    }
    std::vector<SummaryRow> rows;
    for (std::size_t l = 1; l < csv.lines.size(); ++l) {
        const CsvLine& line = csv.lines[l];
        // The record's own line number is used because l counts records: a quoted message with a
        // line break, or an empty line, sets the two apart.
        const std::string where = "line " + std::to_string(line.lineNumber);
        if (line.cells.size() != header.lines.front().cells.size()) {
            return fail(where + ": not nine cells");
        }
        SummaryRow row;
        auto index = parseCount(line.cells[0]);
        auto steps = parseCount(line.cells[3]);
        auto bodies = parseInt32(line.cells[4]);
        auto seconds = parseReal(line.cells[6]);
        if (!index || !steps || !bodies || !seconds) {
            return fail(where + ": a number cannot be read");
        }
        row.index = *index;
        row.system = line.cells[1];
        row.method = line.cells[2];
        row.steps = *steps;
        row.bodies = *bodies;
        // summaryLine writes "nan" when a row has no drift, so the word is caught here and not
        // handed to the number parser.
        if (line.cells[5] != "nan") {
            auto drift = parseReal(line.cells[5]);
            if (!drift) {
                return fail(where + ": the energy drift cannot be read");
            }
            row.energyDrift = *drift;
        }
        row.seconds = *seconds;
        const std::string& status = line.cells[7];
        if (status == "ok") {
            row.status = RowStatus::Ok;
        } else if (status == "error") {
            row.status = RowStatus::Error;
        } else if (status == "interrupted") {
            row.status = RowStatus::Interrupted;
        } else {
            return fail(where + ": unknown status '" + status + "'");
        }
        row.message = line.cells[8];
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string rowStem(long long index) {
    char buf[32];
    // Pads to four digits and does not cut: 7 gives "0007" and 12345 gives "12345".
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
    // A folder is listed in no fixed order, and as text "10000" comes before "9999", so the map
    // sorts by number. Rows reach the result after the last file has been read, which leaves the
    // list empty on any error.
    std::map<long long, SummaryRow> byIndex;
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        auto index = rowSummaryIndex(name);
        if (!index) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        std::string error;
        auto rows = in ? parseSummary(text, &error) : std::nullopt;
        // The iterators do not change the stream's state, so a false `in` means the file did not
        // open. parseSummary was then skipped, and the reason is filled in here.
        if (!in) {
            error = "cannot be read";
        }
        if (!rows) {
            merged.error = entry.path().string() + ": " + error;
            return merged;
        }
        // The file must hold one row and that row must carry the index in its name, so a summary
        // renamed from 0003 to 0007 is refused and not counted as row 7.
        if (rows->size() != 1 || rows->front().index != *index) {
            merged.error = entry.path().string() + ": not the one row " + std::to_string(*index);
            return merged;
        }
        // Names are unique in a folder and each index has one accepted name, so no index comes
        // twice.
        byIndex.emplace(*index, std::move(rows->front()));
    }
    for (auto& [index, row] : byIndex) {
        merged.rows.push_back(std::move(row));
    }
    return merged;
}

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

bool rowComplete(const std::filesystem::path& folder, long long index, bool stats, bool trace,
                 const std::vector<SummaryRow>& earlier) {
    // The earlier summary must call the row ok, and each file wanted now must be there. A row that
    // ran without a trace is therefore not complete once a trace is asked for.
    const auto row = std::find_if(earlier.begin(), earlier.end(),
                                  [index](const SummaryRow& r) { return r.index == index; });
    if (row == earlier.end() || row->status != RowStatus::Ok) {
        return false;
    }
    for (const std::string& name : rowOutputNames(index, stats, trace)) {
        std::error_code ec;
        // With an error code the test does not throw; a file that is missing or cannot be examined
        // counts as absent.
        if (!std::filesystem::is_regular_file(folder / name, ec)) {
            return false;
        }
    }
    return true;
}

}  // namespace sidereon::ensemble
