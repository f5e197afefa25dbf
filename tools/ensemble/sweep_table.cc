// SPDX-License-Identifier: GPL-3.0-or-later
#include "ensemble/sweep_table.h"

#include <array>
#include <charconv>

#include "core/number_text.h"
#include "ensemble/csv.h"
#include "ensemble/random_system.h"

namespace sidereon::ensemble {

namespace {

// Reads a sweep's CSV table into rows of choices, and supplies the strict whole-number readers
// used for cells elsewhere too. parseSweepTable turns the header's names into Columns, then passes
// each non-empty cell to takeCell, which checks it and stores it in the row's choices. A fault in
// the CSV or the header ends the reading with the table's error; a fault in a row is kept in that
// row, and the rows after it are still read. The enumerators serve as positions in kColumnNames,
// so both must keep the same order.
enum Column { System, Settings, Method, Steps, Kappa, Accuracy, Perturb, Seed, RandomBodies };
// A new column needs its name here at its enumerator's position, a larger array and a case in
// takeCell.
constexpr std::array<std::string_view, 9> kColumnNames = {
    "system", "settings", "method", "steps", "kappa", "accuracy", "perturb", "seed", "random"};

// A spreadsheet's "CSV UTF-8" begins with the byte-order mark, which is no part of the header.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

template <typename T>
std::optional<T> digitsOnly(std::string_view text) {
    // Tested before from_chars, which would take a minus sign for a signed type and stop quietly
    // at the first character that is no digit.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    T value{};
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Too large a number ends here: 18446744073709551616 is one more than a 64-bit seed can hold.
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Relative paths count from `folder`: "a/b.pla" with /data gives /data/a/b.pla. Whether the file
// exists is not checked, and ".." stays in the path.
std::string resolved(std::string_view cell, const std::filesystem::path& folder) {
    const std::filesystem::path path{std::string(cell)};
    return path.is_absolute() ? path.string() : (folder / path).string();
}

// Reads one cell into `choices`; the message says what the column needs.
// A cell is read as strictly as its option: no blank is taken away, so "IAS15 " is refused as
// --method 'IAS15 ' is, and a quoted path keeps its spaces.
std::optional<std::string> takeCell(Column column, std::string_view cell,
                                    const std::filesystem::path& folder, RunChoices& choices) {
    std::string quotedCell(1, '\'');
    quotedCell.append(cell);
    quotedCell += '\'';
    switch (column) {
        case System:
            choices.system = resolved(cell, folder);
            return std::nullopt;
        case Settings:
            choices.settings = resolved(cell, folder);
            return std::nullopt;
        case Method:
            if (auto method = methodFromName(cell)) {
                choices.method = *method;
                return std::nullopt;
            }
            return "method must be one of " + methodNameList() + ", not " + quotedCell;
        case Steps:
            if (auto steps = parseCount(cell)) {
                choices.steps = *steps;
                return std::nullopt;
            }
            return "steps needs a whole number of 0 or more, not " + quotedCell;
        case Kappa:
            if (auto kappa = parseReal(cell)) {
                choices.kappa = *kappa;
                return std::nullopt;
            }
            return "kappa needs a number, not " + quotedCell;
        case Accuracy:
            // The value is tested for presence before it is dereferenced; 0 is a readable number
            // but is refused.
            if (auto accuracy = parseInt32(cell); accuracy && *accuracy >= 1) {
                choices.accuracy = *accuracy;
                return std::nullopt;
            }
            return "accuracy needs a whole number of 1 or more, not " + quotedCell;
        case Perturb:
            // NaN fails these comparisons and is refused. The range is the one perturb() demands,
            // so a wrong value is reported with its line before anything runs.
            if (auto p = parseReal(cell); p && *p >= 0.0 && *p <= 1.0) {
                choices.perturb = *p;
                return std::nullopt;
            }
            return "perturb needs a number from 0 to 1, not " + quotedCell;
        case Seed:
            if (auto seed = parseSeed(cell)) {
                choices.seed = *seed;
                return std::nullopt;
            }
            return "seed needs a whole number from 0 to 18446744073709551615, not " + quotedCell;
        case RandomBodies:
            // The same limits makeRandomSystem checks.
            if (auto n = parseInt32(cell); n && *n >= kMinRandomBodies && *n <= kMaxRandomBodies) {
                choices.random = *n;
                return std::nullopt;
            }
            return "random needs a number of bodies from " + std::to_string(kMinRandomBodies) +
                   " to " + std::to_string(kMaxRandomBodies) + ", not " + quotedCell;
    }
    return std::nullopt;
}

}  // namespace

// Numbers above 9223372036854775807 are refused, not clipped.
std::optional<long long> parseCount(std::string_view text) {
    return digitsOnly<long long>(text);
}

std::optional<std::uint64_t> parseSeed(std::string_view text) {
    return digitsOnly<std::uint64_t>(text);
}

SweepTable parseSweepTable(std::string_view text, const std::filesystem::path& folder) {
    SweepTable table;
    // Left in place, the mark would be part of the first column's name, and that name would be
    // unknown.
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    CsvText csv = readCsv(text);
    if (!csv.error.empty()) {
        table.error = csv.error;
        return table;
    }
    // Has to precede the use of front() below.
    if (csv.lines.empty()) {
        table.error = "the table has no header";
        return table;
    }
    std::vector<Column> columns;
    for (const std::string& name : csv.lines.front().cells) {
        std::optional<Column> column;
        for (std::size_t c = 0; c < kColumnNames.size(); ++c) {
            // The match is exact: "System" or " system" is an unknown column.
            if (kColumnNames[c] == name) {
                column = static_cast<Column>(c);
            }
        }
        if (!column) {
            table.error = "unknown column '" + name + "' in the header";
            return table;
        }
        // With a column given twice, the later cell would silently replace the earlier one's
        // choice.
        for (Column seen : columns) {
            if (seen == *column) {
                table.error = "column '" + std::string(name) + "' given twice in the header";
                return table;
            }
        }
        columns.push_back(*column);
    }
    bool haveSystem = false;
    for (Column c : columns) {
        haveSystem = haveSystem || c == System;
    }
    // The column is required even when every row uses random bodies; its cells are then left
    // empty.
    if (!haveSystem) {
        table.error = "the header has no column 'system'";
        return table;
    }
    for (std::size_t l = 1; l < csv.lines.size(); ++l) {
        const CsvLine& line = csv.lines[l];
        SweepRow row;
        row.index = static_cast<long long>(l - 1);
        row.line = line.lineNumber;
        if (line.cells.size() != columns.size()) {
            row.error = "line " + std::to_string(line.lineNumber) + " has " +
                        std::to_string(line.cells.size()) + " cells where the header has " +
                        std::to_string(columns.size());
            // The faulty row stays in the table, so the rows after it keep their indices.
            table.rows.push_back(std::move(row));
            continue;
        }
        // Ends at the row's first fault, so a row carries one message.
        for (std::size_t c = 0; c < columns.size() && row.error.empty(); ++c) {
            if (columns[c] == System) {
                // Kept as typed, while takeCell stores the resolved path in the choices.
                row.system = line.cells[c];
            }
            // An empty cell leaves the choice unset, as if its column were not there.
            if (line.cells[c].empty()) {
                continue;
            }
            if (auto error = takeCell(columns[c], line.cells[c], folder, row.choices)) {
                row.error = "line " + std::to_string(line.lineNumber) + ": " + *error;
            }
        }
        if (row.error.empty()) {
            // Exactly one source of bodies is allowed. This is tested after all cells are read,
            // since the two columns may come in either order.
            if (row.system.empty() && !row.choices.random) {
                row.error = "line " + std::to_string(line.lineNumber) +
                            ": neither a system nor a number of random bodies";
            } else if (!row.system.empty() && row.choices.random) {
                row.error = "line " + std::to_string(line.lineNumber) +
                            ": a system and random bodies both; give one";
            }
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace sidereon::ensemble
