// SPDX-License-Identifier: GPL-3.0-or-later
#include "ensemble/run_record.h"

#include <sched.h>

#include <cstdlib>

#include "ensemble/csv.h"
#include "ensemble/sweep_table.h"

namespace sidereon::ensemble {

// Finds out what the surroundings grant a run, and writes and reads back the text that records it.
// runRecordText ends with a row count, the cells' header and one line per row; recordedRows
// searches for that block and takes it apart with readCsv and readCells, so the two must change
// together. Failing readers return nothing and write through `error`, which must point to a
// string. The job count falls back to 1 when the affinity mask cannot be read.
int defaultJobs() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) {
        return 1;
    }
    const int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}

std::optional<long long> indexFromEnvironment(std::string_view name, std::string* error) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr || *value == '\0') {
        *error = "the environment variable " + std::string(name) + " is not set";
        return std::nullopt;
    }
    // Digits alone pass: "007" gives 7, while "-1", "+3" and " 3" are refused.
    auto index = parseCount(value);
    if (!index) {
        *error = "the environment variable " + std::string(name) +
                 " needs a whole number of 0 or more, not '" + value + "'";
    }
    return index;
}

std::string shellQuoted(std::string_view argument) {
    // An empty argument has to be quoted, or it would vanish when the shell splits the line.
    const bool safe =
        !argument.empty() && argument.find_first_not_of(
                                 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                 "0123456789-_./=:,+@%") == std::string_view::npos;
    if (safe) {
        return std::string(argument);
    }
    std::string out(1, '\'');
    for (char c : argument) {
        if (c == '\'') {
            // Nothing can be escaped within single quotes, so the string is closed, an escaped
            // quote added and a new string opened: it's becomes 'it'\''s'.
            out += "'\\''";
        } else {
            out += c;
        }
    }
    out += '\'';
    return out;
}

std::string runRecordText(const RunRecord& record) {
    std::string command;
    for (const std::string& argument : record.arguments) {
        // shellQuoted gives at least two quotes for an empty argument, so the command is empty
        // only before the first one.
        if (!command.empty()) {
            command += ' ';
        }
        command += shellQuoted(argument);
    }
    std::string text = "version: " + record.version + "\ncommand: " + command +
                       "\nworking_folder: " + shellQuoted(record.workingFolder) + '\n';
    if (!record.table.empty()) {
        text += "table: " + shellQuoted(record.table) + "\ntable_sha256: " + record.tableChecksum +
                '\n';
    }
    text += "out_dir: " + shellQuoted(record.outDir) + '\n';
    text += "rows: " + std::to_string(record.rows.size()) + '\n' + std::string(kCellsHeader) + '\n';
    for (const SummaryRow& row : record.rows) {
        text += cellsLine(row) + '\n';
    }
    return text;
}

std::optional<std::vector<SummaryRow>> recordedRows(std::string_view text, std::string* error) {
    // The block begins at the line "rows: N" that the cells' header follows; a command line's
    // quoted argument cannot hold both.
    const std::string header = std::string(kCellsHeader) + '\n';
    std::size_t at = 0;
    std::optional<long long> count;
    std::size_t block = std::string_view::npos;
    while ((at = text.find("rows: ", at)) != std::string_view::npos) {
        const std::size_t end = text.find('\n', at);
        // The test for 0 guards text[at - 1], and the test of `end` guards end + 1, which would
        // wrap to 0.
        if ((at == 0 || text[at - 1] == '\n') && end != std::string_view::npos &&
            text.substr(end + 1, header.size()) == header) {
            // For "rows: 12" at position 0, `end` is 8 and the two characters from 6 are read. An
            // unreadable count ends in the same error as a missing block.
            count = parseCount(text.substr(at + 6, end - at - 6));
            block = end + 1;
            break;
        }
        at += 6;
    }
    if (!count) {
        *error = "not a sweep's run.txt: no rows recorded";
        return std::nullopt;
    }
    const CsvText csv = readCsv(text.substr(block));
    if (!csv.error.empty()) {
        *error = csv.error;
        return std::nullopt;
    }
    std::vector<SummaryRow> rows;
    for (std::size_t l = 1; l < csv.lines.size(); ++l) {
        SummaryRow row;
        if (auto fault = readCells(csv.lines[l].cells, row);
            fault || row.index != static_cast<long long>(l - 1)) {
            *error =
                "run.txt: row " + std::to_string(l - 1) + ": " + fault.value_or("out of order");
            return std::nullopt;
        }
        rows.push_back(std::move(row));
    }
    // A record cut off at the end of a line still reads as good CSV; the count reveals it.
    if (static_cast<long long>(rows.size()) != *count) {
        *error = "run.txt: " + std::to_string(*count) + " rows named, " +
                 std::to_string(rows.size()) + " recorded";
        return std::nullopt;
    }
    return rows;
}

}  // namespace sidereon::ensemble
