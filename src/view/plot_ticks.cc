// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/plot_ticks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "core/number_text.h"

namespace sidereon {

namespace {

// Integers beyond this do not all have a double of their own.
constexpr double kExactIntegers = 9007199254740992.0;  // 2^53

// k m 10^e as the double nearest the decimal: the integer k m is exact, and so is 10^|e| up
// to 10^22, so one multiplication or division rounds once.
double decimal(double km, int e) {
    return e >= 0 ? km * std::pow(10.0, e) : km / std::pow(10.0, -e);
}

int digitsBefore(double magnitude) {
    return magnitude > 0.0 ? static_cast<int>(std::floor(std::log10(magnitude))) : 0;
}

AxisTicks single(double value) {
    AxisTicks t;
    if (std::isfinite(value)) {
        t.values.push_back(value);
        t.precision = 15;
    }
    return t;
}

// The ticks k m 10^e inside [lo, hi]; nothing where the doubles cannot tell them apart.
std::optional<AxisTicks> ticksAt(double lo, double hi, double m, int e) {
    const double step = decimal(m, e);
    // The quotients round too: 0.3 / 0.1 is a hair below 3, and 0.3 is a tick of [0.1, 0.3].
    const double slack =
        std::max(1e-9, 4 * DBL_EPSILON * std::max(std::fabs(lo), std::fabs(hi)) / step);
    const double first = std::ceil(lo / step - slack);
    const double last = std::floor(hi / step + slack);
    if (!std::isfinite(step) || step <= 0.0 || std::fabs(first) > kExactIntegers / 10 ||
        std::fabs(last) > kExactIntegers / 10 || e < -300) {
        return std::nullopt;
    }
    AxisTicks t;
    t.step = step;
    for (double k = first; k <= last; k += 1.0) {
        const double v = decimal(k * m, e);
        if (v >= lo && v <= hi) {
            t.values.push_back(v);
        }
    }
    if (!t.values.empty()) {
        const double largest = std::max(std::fabs(t.values.front()), std::fabs(t.values.back()));
        const int leading = digitsBefore(largest);
        // Enough digits for the step's last one, and for every digit before the point, so
        // that the general format writes the value plainly as far as it can.
        t.precision = std::clamp(std::max(leading - e + 1, leading + 1), 1, 15);
    }
    return t;
}

}  // namespace

AxisTicks RoundTicks(double lo, double hi, int most, bool integers) {
    most = std::max(most, 1);
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) {
        return single(lo);
    }
    const double raw = (hi - lo) / most;
    int e = static_cast<int>(std::floor(std::log10(raw)));
    double m = 1.0;
    for (;;) {
        const double base = std::pow(10.0, e);
        if (1.0 * base >= raw) {
            m = 1.0;
        } else if (2.0 * base >= raw) {
            m = 2.0;
        } else if (5.0 * base >= raw) {
            m = 5.0;
        } else {
            ++e;
            continue;
        }
        break;
    }
    if (integers && e < 0) {
        e = 0;
        m = 1.0;
    }
    std::optional<AxisTicks> t = ticksAt(lo, hi, m, e);
    // Fewer than two ticks say nothing of the scale: the next smaller round step.
    while (t && t->values.size() < 2 && !(integers && m == 1.0 && e == 0)) {
        if (m == 5.0) {
            m = 2.0;
        } else if (m == 2.0) {
            m = 1.0;
        } else {
            m = 5.0;
            --e;
        }
        std::optional<AxisTicks> finer = ticksAt(lo, hi, m, e);
        if (!finer) {
            break;
        }
        t = std::move(finer);
    }
    if (!t || t->values.empty()) {
        return single(lo);
    }
    return *t;
}

std::string TickLabel(const AxisTicks& ticks, double value, char decimalSeparator) {
    return formatGeneral(value, ticks.precision, decimalSeparator);
}

}  // namespace sidereon
