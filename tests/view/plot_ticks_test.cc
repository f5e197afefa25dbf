// SPDX-License-Identifier: GPL-3.0-or-later
// The plot's ticks: round values inside the range, each written as the value it stands for.
#include "view/plot_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/number_text.h"

namespace sidereon {
namespace {

struct TickCase {
    const char* name;
    double lo, hi;
    int most;
    bool integers;
    double step;                      // expected
    std::vector<const char*> labels;  // expected, with '.'
};

class RoundTicksTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(RoundTicksTest, GivesRoundTicksInsideTheRange) {
    const TickCase& c = GetParam();
    const AxisTicks t = RoundTicks(c.lo, c.hi, c.most, c.integers);
    EXPECT_EQ(t.step, c.step);
    ASSERT_EQ(t.values.size(), c.labels.size());
    for (std::size_t i = 0; i < t.values.size(); ++i) {
        const double v = t.values[i];
        EXPECT_GE(v, c.lo);
        EXPECT_LE(v, c.hi);
        if (i > 0) {
            EXPECT_GT(v, t.values[i - 1]);
        }
        EXPECT_EQ(TickLabel(t, v, '.'), c.labels[i]) << i;
        // The label reads back as the tick's own double, and with a decimal comma too.
        EXPECT_EQ(parseReal(TickLabel(t, v, '.'), '.'), v) << i;
        EXPECT_EQ(parseReal(TickLabel(t, v, ','), ','), v) << i;
    }
    EXPECT_LE(t.values.size(), std::max<std::size_t>(static_cast<std::size_t>(c.most) + 1, 6));
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RoundTicksTest,
    ::testing::Values(
        TickCase{"unit", 0.0, 1.0, 5, false, 0.2, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
        // 3 x 0.1 is no double's 0.3; the tick is the double nearest 0.3.
        TickCase{"tenths", 0.1, 0.3, 2, false, 0.1, {"0.1", "0.2", "0.3"}},
        // The readout's plain format, not "-2.61E5".
        TickCase{"energy", -261144.0765, -260000.5, 5, false, 500.0, {"-261000", "-260500"}},
        TickCase{"across zero", -3.2e-7, 1.1e-7, 4, false, 2e-7, {"-2E-7", "0"}},
        TickCase{
            "small drift", -2.5e-7, 7.4e-7, 5, false, 2e-7, {"-2E-7", "0", "2E-7", "4E-7", "6E-7"}},
        TickCase{"huge", 1.2e20, 3.9e20, 3, false, 1e20, {"2E20", "3E20"}},
        TickCase{"a hair wide",
                 -49900.0000000031,
                 -49900.0000000009,
                 4,
                 false,
                 1e-9,
                 {"-49900.000000003", "-49900.000000002", "-49900.000000001"}},
        TickCase{"steps", 0.0, 1234.0, 4, true, 500.0, {"0", "500", "1000"}},
        TickCase{"few steps", 0.0, 3.0, 8, true, 1.0, {"0", "1", "2", "3"}},
        TickCase{"flat", 42.5, 42.5, 5, false, 0.0, {"42.5"}},
        TickCase{"beyond the doubles' resolution", 1e17, 1e17 + 16.0, 5, false, 0.0, {"1E17"}}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

// However few ticks are asked for, a range with width gets two: one says nothing of a scale.
TEST(RoundTicksTest, AtLeastTwoTicksForAnyWidth) {
    for (int most : {1, 2, 3, 5}) {
        for (double width : {1.0, 1.9, 2.6, 3.7, 4.1, 4.99, 7.3, 9.99}) {
            for (double lo : {-13.7, -4.1, 0.0, 0.3, 1e6}) {
                const AxisTicks t = RoundTicks(lo, lo + width, most);
                EXPECT_GE(t.values.size(), 2u) << most << " " << lo << " " << width;
                EXPECT_LE(t.values.size(), std::max(most + 1, 6)) << most << " " << lo;
                const double mantissa = t.step / std::pow(10.0, std::floor(std::log10(t.step)));
                EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-12 || std::fabs(mantissa - 2) < 1e-12 ||
                            std::fabs(mantissa - 5) < 1e-12)
                    << t.step;
            }
        }
    }
    // Steps stay whole: a range within one step keeps its one tick.
    EXPECT_EQ(RoundTicks(3.0, 3.5, 2, true).values, std::vector<double>{3.0});
}

TEST(RoundTicksTest, NoTicksForValuesThatAreNotNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(RoundTicks(nan, 1.0, 5).values.empty());
    EXPECT_TRUE(RoundTicks(-inf, inf, 5).values.empty());
    EXPECT_EQ(RoundTicks(0.0, inf, 5).values.size(), 1u);  // the finite end alone
}

}  // namespace
}  // namespace sidereon
