// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics row, the same bytes from the runner and from the energy window.
#include "files/stats_csv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/number_text.h"

namespace sidereon {
namespace {

TEST(StatsCsvTest, TheRowIsTheStepAndTheShortestTextOfEachValue) {
    SystemStats s;
    s.kinetic = 100.0;
    s.potential = -50000.0;
    s.total = -49900.0;
    s.px = 0.1;
    s.py = -2.5e-7;
    s.cx = 1e300;
    // The sign of a negative zero must survive, so the row says -0.
    s.cy = -0.0;
    s.cvx = 1.0 / 3.0;
    s.cvy = 5e-324;
    // Starting from "x" shows that the row is added to the text already there, with no newline
    // before or after it.
    std::string row = "x";
    appendStatsRow(row, 1234567890123LL, s);
    EXPECT_EQ(row,
              "x1234567890123,100,-50000,-49900,0.1,-2.5e-07,1e+300,-0,0.3333333333333333,"
              "5e-324");
    EXPECT_EQ(kStatsCsvHeader, "step,kinetic,potential,total,px,py,cx,cy,cvx,cvy");
}

TEST(StatsCsvTest, EveryTextReadsBackAsTheSameDouble) {
    // 0.1 + 0.2 needs 17 digits, 0.30000000000000004, and 1e-310 lies below the smallest normal
    // double; rounding to fewer digits would read back as another value.
    const double values[] = {0.1 + 0.2, -261144.07650000001, 6.02214076e23, 1e-310,
                             std::nextafter(1.0, 2.0)};
    for (double v : values) {
        std::string text;
        appendShortestReal(text, v);
        EXPECT_EQ(std::strtod(text.c_str(), nullptr), v) << text;
    }
    std::string special;
    appendShortestReal(special, std::numeric_limits<double>::infinity());
    special += ',';
    appendShortestReal(special, -std::numeric_limits<double>::infinity());
    special += ',';
    // NaN differs from itself, so reading it back and comparing, as above, would fail; its text is
    // compared instead.
    appendShortestReal(special, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(special, "inf,-inf,nan");
}

}  // namespace
}  // namespace sidereon
