// SPDX-License-Identifier: GPL-3.0-or-later
// What is shown as 0: a value within the rounding of its sum, never a small value that is real.
#include "core/stats_rounding.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace sidereon {
namespace {

struct Moving {
    double x, y, vx, vy, mass;
};

BodyTable tableOf(std::initializer_list<Moving> bodies) {
    BodyTable t;
    for (const Moving& b : bodies) {
        AddBody(t, nullptr, Color{}, b.x, b.y, b.vx, b.vy, b.mass);
    }
    return t;
}

TEST(StatsRoundingTest, ASystemAtRestShowsNoMomentumAndNoCentreVelocity) {
    // 0.1 + 0.2 - 0.3 and 0.7 + 0.1 - 0.8 are not 0 in doubles.
    const BodyTable t = tableOf({{-1000, 0, 0.1, 0.7, 1},
                                 {0, 1000, 0.2, 0.1, 1},
                                 {1000, 0, -0.3, -0.8, 1},
                                 {0, -1000, 0, 0, 1}});
    const SystemStats raw = ComputeSystemStats(t, 1.0);
    // These confirm the premise: were the raw sums exactly 0, the test would pass without any
    // rounding being removed.
    ASSERT_NE(raw.px, 0.0);
    ASSERT_NE(raw.py, 0.0);
    ASSERT_NE(raw.momentum, 0.0);
    const SystemStats shown = WithRoundingZeros(raw, StatsRoundingOf(t, raw));
    for (double v : {shown.px, shown.py, shown.momentum, shown.cvx, shown.cvy}) {
        EXPECT_EQ(v, 0.0);
        // -0.0 equals 0.0, so the sign needs its own check.
        EXPECT_FALSE(std::signbit(v));
    }
    // Only the cancelled sums may change; the energies must come through exactly as computed.
    EXPECT_EQ(shown.kinetic, raw.kinetic);
    EXPECT_EQ(shown.potential, raw.potential);
    EXPECT_EQ(shown.total, raw.total);
}

// Values far beyond the rounding stay as computed, however small they are.
TEST(StatsRoundingTest, ASmallButRealValueStays) {
    struct Case {
        const char* name;
        BodyTable table;
    };
    // The first case has a centre velocity of 1e-12 / 2 = 5e-13, the last a centre at 1e-9 / 2 =
    // 5e-10. In the middle one the centre's x is 10 / 1000001, about 1e-5.
    const Case cases[] = {
        {"slow drift", tableOf({{-1000, 0, 1e-12, 0, 1}, {1000, 0, 0, 0, 1}})},
        {"heavy and light", tableOf({{0, 0, 1e-3, -1e-3, 1e6}, {10, 0, -1e3, 1e3, 1}})},
        {"centre off the origin", tableOf({{1e-9, 0, 0, 0, 1}, {0, 1e-9, 0, 0, 1}})},
    };
    for (const Case& c : cases) {
        const SystemStats raw = ComputeSystemStats(c.table, 1.0);
        const SystemStats shown = WithRoundingZeros(raw, StatsRoundingOf(c.table, raw));
        const double rawValues[] = {raw.px, raw.py, raw.momentum, raw.cx, raw.cy, raw.cvx, raw.cvy};
        const double shownValues[] = {shown.px, shown.py,  shown.momentum, shown.cx,
                                      shown.cy, shown.cvx, shown.cvy};
        for (std::size_t i = 0; i < std::size(rawValues); ++i) {
            EXPECT_EQ(shownValues[i], rawValues[i]) << c.name << " value " << i;
        }
    }
}

TEST(StatsRoundingTest, ATotalThatCancelsWithinRoundingIsZero) {
    // Kinetic 0.5 (m v^2 / 2 for v = 1) against a potential of -Kappa m m / d = -0.5.
    const BodyTable t = tableOf({{0, 0, 1, 0, 1}, {2, 0, 0, 0, 1}});
    SystemStats raw = ComputeSystemStats(t, 1.0);
    ASSERT_EQ(raw.total, 0.0);
    // Taken before total is overwritten below, so that both trials use the bounds of the computed
    // statistics.
    const StatsRounding r = StatsRoundingOf(t, raw);
    // About 4.4e-16 against energies of 0.5, so within their rounding; the 1e-9 tried next is far
    // outside it and must stay.
    raw.total = 4 * DBL_EPSILON * 0.5;  // as a sum in another order might have it
    EXPECT_EQ(WithRoundingZeros(raw, r).total, 0.0);
    raw.total = 1e-9;
    EXPECT_EQ(WithRoundingZeros(raw, r).total, 1e-9);
}

TEST(StatsRoundingTest, TheDriftOfTotalsAnUlpApartIsZero) {
    const BodyTable t = tableOf({{-100, 0, 0, -10, 1}, {100, 0, 0, 10, 1}});
    const SystemStats s = ComputeSystemStats(t, 1000.0);
    const StatsRounding r = StatsRoundingOf(t, s);
    const double start = s.total;
    // The total is 100 - 1000 / 200 = 95, and one unit in its last place is about 1.4e-14, a drift
    // of about -1.5e-16. The moved total below drifts by about -1e-9 and has to be shown as it is.
    const double ulpAway = std::nextafter(start, 0.0);
    const double drift = (ulpAway - start) / std::fabs(start);
    ASSERT_NE(drift, 0.0);
    EXPECT_EQ(ShownDrift(drift, start, ulpAway, r), 0.0);
    const double moved = start * (1 - 1e-9);
    const double real = (moved - start) / std::fabs(start);
    EXPECT_EQ(ShownDrift(real, start, moved, r), real);
}

TEST(StatsRoundingTest, ZeroWithinNeverGivesMinusZero) {
    // The second argument is the bound, and a value within it becomes +0.0; even a bound of 0
    // clears the sign of -0.0. Beyond the bound a value passes unchanged, and a NaN stays a NaN
    // instead of being shown as 0.
    EXPECT_FALSE(std::signbit(ZeroWithin(-0.0, 0.0)));
    EXPECT_FALSE(std::signbit(ZeroWithin(-1e-20, 1e-19)));
    EXPECT_EQ(ZeroWithin(-1e-18, 1e-19), -1e-18);
    EXPECT_TRUE(std::isnan(ZeroWithin(std::nan(""), 1.0)));
}

}  // namespace
}  // namespace sidereon
