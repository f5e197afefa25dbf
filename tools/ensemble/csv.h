// SPDX-License-Identifier: GPL-3.0-or-later
// The CSV of the sweep tables and the summaries (RFC 4180): cells split at commas, a cell in
// double quotes may hold commas, quotes (doubled) and line breaks; lines end in LF or CRLF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sidereon::ensemble {

struct CsvLine {
    int lineNumber = 0;  // where the record starts, from 1
    std::vector<std::string> cells;
};

struct CsvText {
    std::vector<CsvLine> lines;  // empty lines are left out
    std::string error;           // a quote left open, text after a closing quote
};

// Reads every record; the first fault ends the reading with `error` naming its line.
CsvText readCsv(std::string_view text);

// The cell as a CSV field: in quotes (its quotes doubled) when it holds a comma, a quote, a
// line break or blanks at either end, else as it is.
std::string csvField(std::string_view cell);

}  // namespace sidereon::ensemble
