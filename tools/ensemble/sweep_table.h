// SPDX-License-Identifier: GPL-3.0-or-later
// A sweep's table: a CSV file with a header, one run per row, rows numbered from 0 in the
// order they stand (lines with nothing on them are no rows). Columns: `system` (required),
// `settings`, `method`, `steps`, `kappa`, `accuracy`, `perturb`, `seed` and `random`, in any
// order. An empty cell leaves the command line's value (or the default) in effect; any other
// cell is read as its option reads its text, blanks and all. A leading UTF-8 byte-order mark
// is no part of the header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/integrators/method.h"

namespace sidereon::ensemble {

// What one run is told beyond the command line's defaults, by a row or by the options.
struct RunChoices {
    std::string system;  // the file to read, or empty with `random`
    std::string settings;
    std::optional<IntegrationMethod> method;
    std::optional<long long> steps;
    std::optional<double> kappa;
    std::optional<std::int32_t> accuracy;
    std::optional<double> perturb;
    std::optional<std::uint64_t> seed;
    std::optional<int> random;  // the number of bodies of a random system
};

struct SweepRow {
    long long index = 0;
    int line = 0;        // in the table, from 1
    std::string system;  // the cell as typed, for the summary
    RunChoices choices;  // paths resolved against the table's folder
    std::string error;   // a bad cell: the row fails, the others run
};

struct SweepTable {
    std::vector<SweepRow> rows;
    std::string error;  // the table as a whole cannot be used (no header, a quote left open)
};

// Relative paths in the cells are taken from `folder`, the table's own.
SweepTable parseSweepTable(std::string_view text, const std::filesystem::path& folder);

// The strict readers of the cells and of the matching options; nothing when the text is
// not such a number.
std::optional<long long> parseCount(std::string_view text);     // digits only, 0 or more
std::optional<std::uint64_t> parseSeed(std::string_view text);  // 0 .. 2^64 - 1, digits only

}  // namespace sidereon::ensemble
