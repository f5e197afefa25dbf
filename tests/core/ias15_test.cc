// SPDX-License-Identifier: GPL-3.0-or-later
// IAS15: its constants, what it conserves, where its ticks land, what it carries between ticks,
// and how a tick it cannot finish ends.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "commands/model.h"
#include "core/integrators/ias15_coefficients.h"
#include "core/integrators/method.h"
#include "core/system_stats.h"
#include "files/system_file.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"
#include "support/tick_paths.h"

namespace sidereon {
namespace {

namespace ias15 = integrators::ias15;

// P_7(x) + P_8(x) and its derivative, by the three-term recurrence in long double.
void radauPolynomial(long double x, long double& value, long double& slope) {
    long double p0 = 1, p1 = x, d0 = 0, d1 = 1;
    long double sum = 0, sumSlope = 0;
    for (int k = 1; k < 8; ++k) {
        const long double p2 = ((2 * k + 1) * x * p1 - k * p0) / (k + 1);
        const long double d2 = d0 + (2 * k + 1) * p1;  // P'_(k+1) = P'_(k-1) + (2k+1) P_k
        p0 = p1;
        p1 = p2;
        d0 = d1;
        d1 = d2;
        if (k == 6) {
            sum = p1;
            sumSlope = d1;
        }
    }
    value = sum + p1;
    slope = sumSlope + d1;
}

TEST(Ias15Coefficients, SpacingsAreTheRadauRootsInAscendingOrder) {
    EXPECT_EQ(ias15::kSpacing[0], 0.0);
    for (int n = 1; n < ias15::kSpacings; ++n) {
        EXPECT_GT(ias15::kSpacing[n], ias15::kSpacing[n - 1]);
        EXPECT_LT(ias15::kSpacing[n], 1.0);
        // One Newton step from the written value moves it by less than its last digits.
        long double value = 0, slope = 0;
        radauPolynomial(2.0L * ias15::kSpacing[n] - 1.0L, value, slope);
        const long double shift = value / slope / 2.0L;
        EXPECT_LT(std::fabs(static_cast<double>(shift)), 2e-16) << "spacing " << n;
    }
}

// Every polynomial of degree 7 through the accelerations at the spacings: its monomial form
// b and its Newton form g, the latter found here by the textbook divided-difference table.
TEST(Ias15Coefficients, ConversionsMatchDividedDifferencesOfAPolynomial) {
    testing::SplitMix rng{11};
    const auto& co = ias15::kCoefficients;
    for (int trial = 0; trial < 20; ++trial) {
        double a0 = rng.range(-1, 1);
        double b[7];
        for (double& v : b) {
            v = rng.range(-1, 1);
        }
        long double table[ias15::kSpacings];
        for (int n = 0; n < ias15::kSpacings; ++n) {
            const long double h = ias15::kSpacing[n];
            long double a = a0, power = h;
            for (double bk : b) {
                a += bk * power;
                power *= h;
            }
            table[n] = a;
        }
        // After pass k, table[n] holds the divided difference over spacings n-k .. n.
        long double g[ias15::kSpacings] = {};
        for (int k = 1; k < ias15::kSpacings; ++k) {
            for (int n = ias15::kSpacings - 1; n >= k; --n) {
                table[n] = (table[n] - table[n - 1]) /
                           (static_cast<long double>(ias15::kSpacing[n]) - ias15::kSpacing[n - k]);
            }
            g[k] = table[k];
        }
        for (int n = 1; n < ias15::kSpacings; ++n) {
            long double fromB = 0;
            for (int k = 0; k < 7; ++k) {
                fromB += co.d[n][k] * static_cast<long double>(b[k]);
            }
            EXPECT_NEAR(static_cast<double>(fromB), static_cast<double>(g[n]), 1e-12)
                << "g_" << n << " in trial " << trial;
        }
        for (int k = 0; k < 7; ++k) {
            long double fromG = 0;
            for (int n = k + 1; n < ias15::kSpacings; ++n) {
                fromG += co.c[n][k] * g[n];
            }
            EXPECT_NEAR(static_cast<double>(fromG), b[k], 1e-12) << "b_" << k;
        }
    }
}

TEST(Ias15Coefficients, SeventhRootIsWithinAUnitInTheLastPlace) {
    struct Case {
        double z, root;
    } exact[] = {{0.0, 0.0},           {1.0, 1.0},           {128.0, 2.0},
                 {2187.0, 3.0},        {0x1p-700, 0x1p-100}, {0x1p-1071, 0x1p-153},
                 {0x1p+1022, 0x1p+146}};
    for (const Case& c : exact) {
        EXPECT_EQ(ias15::seventhRoot(c.z), c.root) << c.z;
    }
    EXPECT_EQ(ias15::seventhRoot(std::numeric_limits<double>::infinity()),
              std::numeric_limits<double>::infinity());
    testing::SplitMix rng{3};
    for (int i = 0; i < 2000; ++i) {
        // Mantissas and exponents across the whole range, subnormals included.
        const double z =
            std::ldexp(rng.range(0.5, 1.0), static_cast<int>(rng.next() % 2090) - 1070);
        // In long double: 1.0 / 7.0 rounded would cost std::pow a few units in the last place.
        const double expected =
            static_cast<double>(std::pow(static_cast<long double>(z), 1.0L / 7));
        EXPECT_NEAR(ias15::seventhRoot(z), expected, 3e-16 * expected) << z;
    }
}

// A body of mass 1 about one of mass 100, semi-major axis 200, Kappa 10^7: a period of
// 2 pi sqrt(200^3 / (10^7 * 101)) = 0.5592, about 168 ticks of 1/300.
constexpr double kHeavy = 100.0;
constexpr double kLight = 1.0;
constexpr double kSemiMajor = 200.0;
constexpr double kKappa = 1e7;
constexpr double kPi = 3.14159265358979323846;

double gravitationalParameter() {
    return kKappa * (kHeavy + kLight);
}

double orbitalPeriod() {
    return 2.0 * kPi * std::sqrt(kSemiMajor * kSemiMajor * kSemiMajor / gravitationalParameter());
}

std::unique_ptr<Model> ias15Model(double timeStep) {
    auto m = std::make_unique<Model>();
    testing::useDefaultSettings(*m);
    m->settings.Kappa = kKappa;
    m->settings.TimeStep = timeStep;
    m->settings.StepThreshold = 0;  // a tick is TimeStep
    m->method = IntegrationMethod::Ias15;
    return m;
}

// The pair with its centre of mass at rest at the origin, the light body on +x at pericentre
// or apocentre, going round anticlockwise.
void addKeplerPair(Model& m, double e, bool atPericentre) {
    const double r = atPericentre ? kSemiMajor * (1 - e) : kSemiMajor * (1 + e);
    const double v = std::sqrt(gravitationalParameter() * (2 / r - 1 / kSemiMajor));
    const double total = kHeavy + kLight;
    AddBody(m, kRed, -r * kLight / total, 0, 0, -v * kLight / total, kHeavy);
    AddBody(m, kBlue, r * kHeavy / total, 0, 0, v * kHeavy / total, kLight);
}

// The light body's place relative to the heavy one a time t after pericentre, from Kepler's
// equation.
void keplerPosition(double e, double t, double& x, double& y) {
    const long double meanAnomaly = std::fmod(2.0L * kPi * t / orbitalPeriod(), 2.0L * kPi);
    long double E = e > 0.8 ? kPi : meanAnomaly;
    for (int i = 0; i < 100; ++i) {
        E -= (E - e * std::sin(E) - meanAnomaly) / (1 - e * std::cos(E));
    }
    x = static_cast<double>(kSemiMajor * (std::cos(E) - e));
    y = static_cast<double>(kSemiMajor * std::sqrt(1.0L - e * e) * std::sin(E));
}

void relativePosition(const Model& m, double& x, double& y) {
    x = m.bodies.at(2).X - m.bodies.at(1).X;
    y = m.bodies.at(2).Y - m.bodies.at(1).Y;
}

TEST(Ias15Orbit, APeriodIsAbout168Ticks) {
    EXPECT_NEAR(orbitalPeriod() * 300.0, 168.0, 0.5);
}

struct EnergyCase {
    const char* name;
    bool atPericentre;
};

class Ias15Energy : public ::testing::TestWithParam<EnergyCase> {};

TEST_P(Ias15Energy, StaysWithinTenToTheMinus13AtEveryTickOverTenOrbits) {
    auto m = ias15Model(1.0 / 300.0);
    addKeplerPair(*m, 0.9, GetParam().atPericentre);
    const double start = ComputeSystemStats(m->bodies, kKappa).total;
    const int ticks = static_cast<int>(10 * orbitalPeriod() * 300.0) + 1;
    double worst = 0;
    for (int t = 0; t < ticks; ++t) {
        SimulationStep(*m);
        const double total = ComputeSystemStats(m->bodies, kKappa).total;
        const double drift = std::fabs(RelativeDrift(start, total).value_or(NAN));
        ASSERT_LE(drift, 1e-13) << "tick " << t;
        worst = std::fmax(worst, drift);
    }
    RecordProperty("worst_drift", std::to_string(worst));
}

INSTANTIATE_TEST_SUITE_P(Starts, Ias15Energy,
                         ::testing::Values(EnergyCase{"pericentre", true},
                                           EnergyCase{"apocentre", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With 168 ticks to a period the orbit closes on itself after each whole one.
TEST(Ias15Orbit, ClosesOnItselfAfterWholePeriods) {
    for (double e : {0.0, 0.5, 0.9}) {
        auto m = ias15Model(orbitalPeriod() / 168.0);
        addKeplerPair(*m, e, true);
        double x0 = 0, y0 = 0;
        relativePosition(*m, x0, y0);
        for (int orbit = 1; orbit <= 10; ++orbit) {
            for (int t = 0; t < 168; ++t) {
                SimulationStep(*m);
            }
            double x = 0, y = 0;
            relativePosition(*m, x, y);
            EXPECT_LT(std::hypot(x - x0, y - y0), 1e-12 * kSemiMajor * orbit)
                << "e " << e << " after " << orbit << " orbits";
        }
    }
}

// However many substeps a tick takes, it covers exactly the tick's length: the light body is
// where Kepler's equation puts it at N ticks, through the crowded substeps of pericentre.
TEST(Ias15Orbit, EveryTickLandsOnItsEnd) {
    const double h = 1.0 / 300.0;
    for (double e : {0.3, 0.9, 0.99}) {
        auto m = ias15Model(h);
        addKeplerPair(*m, e, true);
        for (int t = 1; t <= 400; ++t) {
            SimulationStep(*m);
            double x = 0, y = 0, kx = 0, ky = 0;
            relativePosition(*m, x, y);
            keplerPosition(e, t * h, kx, ky);
            ASSERT_LT(std::hypot(x - kx, y - ky), 1e-11 * kSemiMajor) << "e " << e << " tick " << t;
        }
    }
}

// A free body: the compensated sums carried from tick to tick keep the position to the last
// bit of the exact sum, where plain sums would be off by tens of units in the last place.
TEST(Ias15Orbit, AFreeBodyMovesExactlyItsVelocityTimesTheTick) {
    const double h = 1.0 / 300.0;
    const double vx = 0.1234567890123, vy = -98.76543210987;
    auto m = ias15Model(h);
    AddBody(*m, kRed, 1000.0, -3.0, vx, vy, 5.0);
    const long double stepX = h * vx, stepY = h * vy;  // each tick's increment, rounded once
    constexpr int kTicks = 20000;
    for (int t = 0; t < kTicks; ++t) {
        SimulationStep(*m);
    }
    const double x = static_cast<double>(1000.0L + kTicks * stepX);
    const double y = static_cast<double>(-3.0L + kTicks * stepY);
    EXPECT_LE(std::fabs(m->bodies.at(1).X - x), std::nextafter(x, 2 * x) - x);
    EXPECT_LE(std::fabs(m->bodies.at(1).Y - y), std::fabs(std::nextafter(y, 2 * y) - y));
    EXPECT_EQ(m->bodies.at(1).VX, vx);
    EXPECT_EQ(m->bodies.at(1).VY, vy);
}

// A close pair far from the origin moves as the same pair at the origin. At 10^4 a position
// rounds by 10^-12, which at a separation of 2 is 10^-12 of the pull; b_6's divided
// differences amplify that noise some 10^4 times, past the error bound, unless the substep's
// accelerations are worked out from the offsets to its start.
TEST(Ias15Orbit, AClosePairFarFromTheOriginMovesAsAtTheOrigin) {
    struct Case {
        double x, y, pericentre;  // the pericentre a power of 2: the shifted pair is exact
    } cases[] = {{1e4, 0, 2}, {1e5, 1e5, 16}, {4096, -4096, 0.5}, {1e6, 0, 128}};
    for (const Case& c : cases) {
        const double e = 1 - c.pericentre / kSemiMajor;
        const double v = std::sqrt(gravitationalParameter() * (1 + e) / c.pericentre);
        const double total = kHeavy + kLight;
        auto origin = ias15Model(orbitalPeriod() / 168.0);
        auto shifted = ias15Model(orbitalPeriod() / 168.0);
        for (auto [m, x, y] : {std::tuple{origin.get(), 0.0, 0.0}, {shifted.get(), c.x, c.y}}) {
            AddBody(*m, kRed, x, y, 0, -v * kLight / total, kHeavy);
            AddBody(*m, kBlue, x + c.pericentre, y, 0, v * kHeavy / total, kLight);
        }
        for (int t = 0; t < 1000; ++t) {
            for (Model* m : {origin.get(), shifted.get()}) {
                const StepReport r =
                    AdvanceSystem(m->method, m->bodies, m->step, m->methodState, m->settings);
                ASSERT_FALSE(r.outOfRange) << c.x << ", " << c.y << " tick " << t;
            }
        }
        double x0 = 0, y0 = 0, x = 0, y = 0;
        relativePosition(*origin, x0, y0);
        relativePosition(*shifted, x, y);
        EXPECT_LT(std::hypot(x - x0, y - y0), 1e-9 * kSemiMajor) << c.x << ", " << c.y;
    }
}

// A negative tick runs the orbit backwards to where it began.
TEST(Ias15Orbit, RunsBackwardsToItsStart) {
    auto m = ias15Model(1.0 / 300.0);
    addKeplerPair(*m, 0.9, true);
    const Body start = m->bodies.at(2);
    for (int t = 0; t < 250; ++t) {
        SimulationStep(*m);
    }
    m->settings.TimeStep = -m->settings.TimeStep;
    for (int t = 0; t < 250; ++t) {
        SimulationStep(*m);
    }
    const Body& end = m->bodies.at(2);
    EXPECT_LT(std::hypot(end.X - start.X, end.Y - start.Y), 1e-12 * kSemiMajor);
    EXPECT_LT(std::hypot(end.VX - start.VX, end.VY - start.VY),
              1e-11 * std::hypot(start.VX, start.VY));
}

std::vector<double> phaseOf(const Model& m) {
    std::vector<double> v;
    for (int s = 1; s <= kMaxBodies; ++s) {
        const Body& b = m.bodies.at(s);
        if (b.Active) {
            v.insert(v.end(), {b.X, b.Y, b.VX, b.VY});
        }
    }
    return v;
}

std::unique_ptr<Model> smallSystem() {
    auto m = ias15Model(1.0 / 300.0);
    addKeplerPair(*m, 0.6, true);
    AddBody(*m, kWhite, 0, 450, -400, 0, 0.5);
    AddBody(*m, kRed, -600, -100, 80, -330, 0.0);  // massless
    return m;
}

// A tick continues the last one when the table is what it left, to the bit, and starts afresh
// otherwise; a fresh start depends on the table alone.
TEST(Ias15Continuation, ContinuesOrRestartsAsTheTableSays) {
    constexpr int kHalf = 150;
    auto straight = smallSystem();
    for (int t = 0; t < 2 * kHalf; ++t) {
        SimulationStep(*straight);
    }
    enum Interruption { EditedBack, Invalidated, OtherMethod, CopiedIntoAFreshModel };
    struct Case {
        const char* name;
        Interruption how;
        bool sameAsStraight;
    } cases[] = {
        {"a body moved and put back", EditedBack, true},
        {"the carried state dropped", Invalidated, false},
        {"a leapfrog tick between", OtherMethod, false},
        {"the table in a fresh model", CopiedIntoAFreshModel, false},
    };
    std::optional<std::vector<double>> restarted;
    for (const Case& c : cases) {
        auto m = smallSystem();
        for (int t = 0; t < kHalf; ++t) {
            SimulationStep(*m);
        }
        switch (c.how) {
            case EditedBack: {
                const double x = m->bodies.at(3).X;
                SetBodyPosition(*m, 3, x + 1, m->bodies.at(3).Y);
                SetBodyPosition(*m, 3, x, m->bodies.at(3).Y);
                break;
            }
            case Invalidated:
                m->methodState.valid = false;
                break;
            case OtherMethod:
                m->method = IntegrationMethod::Leapfrog;
                SimulationStep(*m);
                m->method = IntegrationMethod::Ias15;
                break;
            case CopiedIntoAFreshModel: {
                auto fresh = ias15Model(1.0 / 300.0);
                fresh->bodies = m->bodies;
                m = std::move(fresh);
                break;
            }
        }
        const int rest = c.how == OtherMethod ? kHalf - 1 : kHalf;
        auto replay = std::make_unique<Model>(*m);
        replay->methodState.valid = false;
        for (int t = 0; t < rest; ++t) {
            SimulationStep(*m);
            SimulationStep(*replay);
        }
        const std::vector<double> end = phaseOf(*m);
        if (c.sameAsStraight) {
            EXPECT_EQ(end, phaseOf(*straight)) << c.name;
        } else {
            // A restart is a fresh start from the table as it stands, nothing else.
            EXPECT_EQ(end, phaseOf(*replay)) << c.name;
            if (c.how != OtherMethod) {
                if (restarted) {
                    EXPECT_EQ(end, *restarted) << c.name;
                }
                restarted = end;
            }
        }
        if (c.how == OtherMethod) {
            continue;  // a second-order tick is no reference
        }
        // Either way the orbit is the same to the integrator's accuracy.
        const std::vector<double> reference = phaseOf(*straight);
        ASSERT_EQ(end.size(), reference.size());
        for (std::size_t i = 0; i < end.size(); ++i) {
            EXPECT_NEAR(end[i], reference[i], 1e-11 * (1 + std::fabs(reference[i])))
                << c.name << " value " << i;
        }
    }
}

constexpr std::uint64_t kPinnedHash = 14732394119599805779ull;

class Ias15Determinism : public ::testing::TestWithParam<TickPath> {
  protected:
    void SetUp() override { testing::takeTickPath(path_, GetParam()); }

  private:
    std::optional<testing::TickPathScope> path_;
};

// The same bytes on every machine, path and optimisation level.
TEST_P(Ias15Determinism, PinnedStateAfterFiveHundredTicks) {
    auto m = smallSystem();
    testing::addRandomSystem(*m, 6, 21, 1500);
    for (int t = 0; t < 500; ++t) {
        SimulationStep(*m);
    }
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the saved system
    for (std::uint8_t byte : encodeSystem(*m)) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    EXPECT_EQ(hash, kPinnedHash) << hash;
}

INSTANTIATE_TEST_SUITE_P(Paths, Ias15Determinism, testing::eachTickPath(),
                         [](const auto& info) { return testing::tickPathTestName(info.param); });

// A tick that cannot be finished ends, within bounded work, with every body where it stood, and
// says so; a pair at one point at rest exerts nothing and stays. (The work a tick may take is
// the pair-term budget below.)
TEST(Ias15Limits, AnUnfinishableTickHoldsTheBodiesAndSaysSo) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double kappa, timeStep;
        double x2, vx2, vy2;  // the second body; the first rests at the origin
        bool outOfRange;
        int ticks = 2;
    } cases[] = {
        {"two bodies at one point, moving apart", kKappa, 1.0 / 300.0, 0, 5, 0, true},
        {"two bodies at one point, at rest", kKappa, 1.0 / 300.0, 0, 0, 0, false},
        {"accelerations that overflow", 1e307, 1.0 / 300.0, 1e-3, 0, 0, true},
        {"a huge Kappa", 1e290, 1.0 / 300.0, 1, 0, 0, true},
        {"an infinite tick", kKappa, inf, 100, 0, 0, true},
    };
    for (const Case& c : cases) {
        auto m = ias15Model(c.timeStep);
        m->settings.Kappa = c.kappa;
        AddBody(*m, kRed, 0, 0, 0, 0, 10);
        AddBody(*m, kBlue, c.x2, 0, c.vx2, c.vy2, 1);
        const std::vector<double> start = phaseOf(*m);
        for (int t = 0; t < c.ticks; ++t) {
            const StepReport r =
                AdvanceSystem(m->method, m->bodies, m->step, m->methodState, m->settings);
            EXPECT_EQ(r.outOfRange, c.outOfRange) << c.name;
            EXPECT_EQ(phaseOf(*m), start) << c.name;
            EXPECT_EQ(m->bodies.at(2).DVX, 0.0) << c.name;
        }
    }
}

// A circular binary: masses 1 at (-10, 0) and (10, 0), Kappa 10^7, a period of
// 2 pi sqrt(20^3 / (2 10^7)) = 0.1257.
constexpr double kBinaryPeriod = 0.12566370614359174;

void addBinary(Model& m) {
    const double v = std::sqrt(kKappa * 2 / 20.0) / 2;
    AddBody(m, kRed, -10, 0, 0, -v, 1);
    AddBody(m, kBlue, 10, 0, 0, v, 1);
}

// Light bodies far from the binary, so that a tick's work is that of 100 bodies.
void addDistantBodies(Model& m, int count) {
    for (int i = 0; i < count; ++i) {
        AddBody(m, kWhite, 1e6 + 1e4 * (i % 10), 1e4 * (i / 10), 0, 0, 1e-6);
    }
}

// One tick spanning thousands of the binary's orbits lands on its end: on the circle, at the
// phase the elapsed time gives, with the energy kept.
TEST(Ias15LongTick, ABinarysTickOfThousandsOfOrbitsLands) {
    const struct {
        const char* name;
        double timeStep, stepDetail, stepThreshold;
    } cases[] = {
        {"Accuracy 1, StepDetail 400 (3183 orbits)", 1.0, 400.0, 100.0},
        {"10^4 orbits", 1e4 * kBinaryPeriod, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        auto m = ias15Model(c.timeStep);
        m->settings.StepDetail = c.stepDetail;
        m->settings.StepThreshold = c.stepThreshold;
        addBinary(*m);
        const double start = ComputeSystemStats(m->bodies, kKappa).total;
        const StepReport r =
            AdvanceSystem(m->method, m->bodies, m->step, m->methodState, m->settings);
        ASSERT_FALSE(r.outOfRange) << c.name;
        const double error = ComputeSystemStats(m->bodies, kKappa).total / start - 1;
        EXPECT_LT(std::fabs(error), 1e-13) << c.name;
        const long double turns = static_cast<long double>(tickLength(m->settings)) / kBinaryPeriod;
        const double phase = static_cast<double>(2 * kPi * (turns - std::floor(turns)));
        EXPECT_NEAR(m->bodies.at(2).X, 10 * std::cos(phase), 1e-6) << c.name;
        EXPECT_NEAR(m->bodies.at(2).Y, 10 * std::sin(phase), 1e-6) << c.name;
        EXPECT_NEAR(m->bodies.at(1).X, -m->bodies.at(2).X, 1e-9) << c.name;
    }
}

// The budget is 5 * 10^8 pair terms a tick: at 100 bodies the binary's tick of 50 orbits
// lands and one of 1000 is held, every body where it stood.
TEST(Ias15LongTick, AtAHundredBodiesATickPastTheBudgetIsHeld) {
    const struct {
        double orbits;
        bool held;
    } cases[] = {{50, false}, {1000, true}};
    for (const auto& c : cases) {
        auto m = ias15Model(c.orbits * kBinaryPeriod);
        addBinary(*m);
        addDistantBodies(*m, 98);
        const std::vector<double> start = phaseOf(*m);
        const StepReport r =
            AdvanceSystem(m->method, m->bodies, m->step, m->methodState, m->settings);
        EXPECT_EQ(r.outOfRange, c.held) << c.orbits;
        EXPECT_EQ(phaseOf(*m) == start, c.held) << c.orbits;
    }
}

// Two point masses falling together from rest (the collision pass, here left out, is what
// merges them when merging is on): the ticks before they meet land, the tick in which they would
// meet cannot advance its time and is held, and so is every one after it; the bodies stand where
// the last good tick left them.
TEST(Ias15LongTick, PointMassesThatMeetAreHeldFromTheirMeeting) {
    for (int distant : {0, 98}) {
        auto m = ias15Model(1.0 / 300.0);
        AddBody(*m, kRed, -100, 0, 0, 0, 1);
        AddBody(*m, kBlue, 100, 0, 0, 0, 1);
        addDistantBodies(*m, distant);
        // Free fall from 200 apart: (pi / 2) sqrt(200^3 / (2 Kappa 2)) = 0.7025, tick 210.7.
        for (int t = 1; t <= 210; ++t) {
            ASSERT_FALSE(AdvanceSystem(m->method, m->bodies, m->step, m->methodState, m->settings)
                             .outOfRange)
                << distant << " tick " << t;
        }
        EXPECT_LT(m->bodies.at(1).X, -1.0);
        const std::vector<double> before = phaseOf(*m);
        for (int t = 211; t <= 213; ++t) {
            const StepReport r =
                AdvanceSystem(m->method, m->bodies, m->step, m->methodState, m->settings);
            EXPECT_TRUE(r.outOfRange) << distant << " tick " << t;
            EXPECT_EQ(phaseOf(*m), before) << distant << " tick " << t;
        }
    }
}

}  // namespace
}  // namespace sidereon
