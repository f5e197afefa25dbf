// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/system_stats.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace sidereon {
namespace {

struct B {
    double x, y, vx, vy, mass;
};

struct StatsCase {
    const char* name;
    std::vector<B> bodies;
    double kappa;
    SystemStats expected;
};

// Worked by hand.
const StatsCase kCases[] = {
    {"empty", {}, 1e7, {}},
    {"one at rest", {{3, 4, 0, 0, 2}}, 1e7, {1, 2, 0, 0, 0, 0, 0, 0, 3, 4, 0, 0}},
    // Kinetic 2 x 1 x 10^2 / 2 = 100; potential -1e7 / 200; momentum 0; centre at rest.
    {"a pair",
     {{-100, 0, 0, -10, 1}, {100, 0, 0, 10, 1}},
     1e7,
     {2, 2, 100, -50000, -49900, 0, 0, 0, 0, 0, 0, 0}},
    // 3 and 1 at x 0 and 4 moving 0 and 8: p = 8, centre x 1, its speed 2; kinetic 32;
    // potential -2 x 3 x 1 / 4.
    {"unequal", {{0, 0, 0, 0, 3}, {4, 0, 8, 0, 1}}, 2, {2, 4, 32, -1.5, 30.5, 8, 0, 8, 1, 0, 2, 0}},
    // A pair at the same place exerts no force in the step and adds no potential.
    {"coincident", {{5, 5, 1, 0, 2}, {5, 5, -1, 0, 2}}, 1e7, {2, 4, 2, 0, 2, 0, 0, 0, 5, 5, 0, 0}},
    // No mass at all: the centre is the plain mean.
    {"massless", {{0, 0, 2, 0, 0}, {10, 20, 0, 4, 0}}, 1e7, {2, 0, 0, 0, 0, 0, 0, 0, 5, 10, 1, 2}},
};

TEST(SystemStats, SumsTheActiveBodies) {
    for (const StatsCase& c : kCases) {
        BodyTable table;
        for (const B& b : c.bodies) {
            AddBody(table, nullptr, kRed, b.x, b.y, b.vx, b.vy, b.mass);
        }
        // A removed body counts for nothing.
        const int gone = AddBody(table, nullptr, kBlue, 1, 1, 50, 50, 7);
        RemoveBody(table, gone);
        const SystemStats s = ComputeSystemStats(table, c.kappa);
        const SystemStats& e = c.expected;
        EXPECT_EQ(s.bodies, e.bodies) << c.name;
        const double got[] = {s.mass,     s.kinetic, s.potential, s.total, s.px, s.py,
                              s.momentum, s.cx,      s.cy,        s.cvx,   s.cvy};
        const double want[] = {e.mass,     e.kinetic, e.potential, e.total, e.px, e.py,
                               e.momentum, e.cx,      e.cy,        e.cvx,   e.cvy};
        for (int k = 0; k < 11; ++k) {
            EXPECT_DOUBLE_EQ(got[k], want[k]) << c.name << " field " << k;
        }
    }
}

TEST(SystemStats, RelativeDriftOnlyWhereItMeansSomething) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double start, total;
        std::optional<double> drift;
    } cases[] = {
        {-100, -99, 0.01},    {-100, -101, -0.01},    {50, 75, 0.5},
        {0, 3, std::nullopt}, {NAN, 1, std::nullopt}, {-1, inf, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> d = RelativeDrift(c.start, c.total);
        ASSERT_EQ(d.has_value(), c.drift.has_value()) << c.start << " " << c.total;
        if (d) {
            EXPECT_DOUBLE_EQ(*d, *c.drift) << c.start << " " << c.total;
        }
    }
}

}  // namespace
}  // namespace sidereon

namespace sidereon {
namespace {

// The cheap centre of mass is the statistics' own, bit for bit, for every kind of table.
TEST(CentreOfMass, IsTheStatisticsCentreBitForBit) {
    const struct {
        const char* name;
        std::vector<double> masses;  // one body each, at seeded places
    } cases[] = {
        {"empty", {}},
        {"one", {3}},
        {"several", {1, 2.5, 1e-3, 700, 0.25}},
        {"massless", {0, 0, 0}},
        {"some massless", {0, 4, 0, 1}},
    };
    for (const auto& c : cases) {
        BodyTable table;
        double seed = 0.37;
        for (double m : c.masses) {
            seed = std::fmod(seed * 7.123 + 0.311, 1.0);
            AddBody(table, nullptr, kRed, seed * 1000 - 500, 300 - seed * 913, 0, 0, m);
        }
        if (c.masses.size() > 2) {
            RemoveBody(table, 2);  // a gap in the slots
        }
        const SystemStats s = ComputeSystemStats(table, 1.0);
        const CentreOfMassPoint p = CentreOfMass(table);
        EXPECT_EQ(p.found, s.bodies > 0) << c.name;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(s.cx)) << c.name;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(p.y), std::bit_cast<std::uint64_t>(s.cy)) << c.name;
    }
}

}  // namespace
}  // namespace sidereon
