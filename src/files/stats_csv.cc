// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/stats_csv.h"

#include <charconv>

namespace sidereon {

// Appends CSV text to the caller's string through std::to_chars, which ignores the locale, so no
// decimal comma can split a column.
void appendShortestReal(std::string& out, double value) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void appendStatsRow(std::string& out, long long step, const SystemStats& s) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, step);
    out.append(buf, r.ptr);
    // The order must match the names that follow step in kStatsCsvHeader.
    for (double v : {s.kinetic, s.potential, s.total, s.px, s.py, s.cx, s.cy, s.cvx, s.cvy}) {
        out += ',';
        appendShortestReal(out, v);
    }
}

}  // namespace sidereon
