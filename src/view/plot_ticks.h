// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace sidereon {

// Ticks of a plot's axis at round values: multiples of 1, 2 or 5 x 10^n.
struct AxisTicks {
    double step = 0.0;  // 0 for a single tick of a range without width
    std::vector<double> values;
    int precision = 1;  // significant digits that write every value exactly
};

// At most `most` + 1 ticks inside [lo, hi], each the double nearest its round decimal value,
// and at least two (then perhaps more) where the doubles can tell them apart; `integers` keeps the
// step at 1 or more (an axis of steps). A range without width, or one too narrow for its doubles to
// tell round values apart, gets one tick at `lo`.
AxisTicks RoundTicks(double lo, double hi, int most, bool integers = false);

// A tick's label in the readout's general format with the ticks' precision.
std::string TickLabel(const AxisTicks& ticks, double value, char decimalSeparator);

}  // namespace sidereon
