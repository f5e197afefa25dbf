// SPDX-License-Identifier: GPL-3.0-or-later
#include "ensemble/csv.h"

namespace sidereon::ensemble {

// Turns CSV text into records of cells, and single cells back into fields. readCsv walks the text
// once with one index while a second counter follows the line breaks, those inside quotes too, so
// records and errors name lines of the text itself. Records finished before a fault stay in the
// result beside the error. csvField quotes what readCsv would otherwise take as a separator and
// doubles the quotes that readCsv halves again.
CsvText readCsv(std::string_view text) {
    CsvText out;
    std::size_t i = 0;
    int line = 1;
    while (i < text.size()) {
        CsvLine record{line, {}};
        std::string cell;
        bool endOfRecord = false;
        bool quoted = false;  // "" alone is a record with one empty cell, not an empty line
        while (!endOfRecord) {
            if (i < text.size() && text[i] == '"') {
                quoted = true;
                ++i;
                const int opened = line;
                for (;;) {
                    if (i >= text.size()) {
                        out.error =
                            "line " + std::to_string(opened) + ": a quoted cell is not closed";
                        return out;
                    }
                    if (text[i] == '"') {
                        // Two quotes in a row stand for one quote in the cell, a single one closes
                        // it: "a""b" is read as a"b.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            cell += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (text[i] == '\n') {
                        ++line;
                    }
                    cell += text[i++];
                }
                if (i < text.size() && text[i] != ',' && text[i] != '\n' &&
                    !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                    out.error = "line " + std::to_string(line) + ": text after a quoted cell";
                    return out;
                }
            } else {
                // A carriage return ends the cell just when a line feed follows. Alone it stays in
                // the cell, as does a quote after the cell's first character.
                while (i < text.size() && text[i] != ',' && text[i] != '\n' &&
                       !(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
                    cell += text[i++];
                }
            }
            record.cells.push_back(std::move(cell));
            cell.clear();
            if (i >= text.size()) {
                endOfRecord = true;
            } else if (text[i] == ',') {
                // The record goes on even when the comma was the last character of the text, so
                // "a," gives two cells, the second empty.
                ++i;
            } else {
                i += text[i] == '\r' ? 2 : 1;
                ++line;
                endOfRecord = true;
            }
        }
        if (quoted || !(record.cells.size() == 1 && record.cells[0].empty())) {
            out.lines.push_back(std::move(record));
        }
    }
    return out;
}

std::string csvField(std::string_view cell) {
    const bool quote = cell.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!cell.empty() && (cell.front() == ' ' || cell.back() == ' ' ||
                                          cell.front() == '\t' || cell.back() == '\t'));
    if (!quote) {
        return std::string(cell);
    }
    std::string out = "\"";
    for (char c : cell) {
        if (c == '"') {
            out += '"';
        }
        out += c;
    }
    return out + '"';
}

}  // namespace sidereon::ensemble
