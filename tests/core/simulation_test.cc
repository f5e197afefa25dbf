// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/integrators/euler.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "commands/model.h"
#include "commands/run_control.h"
#include "core/collisions.h"
#include "files/system_file.h"
#include "support/fake_dialogs.h"
#include "support/literal_baseline.h"
#include "support/literal_tick.h"
#include "support/systems.h"
#include "support/tick_paths.h"

namespace sidereon {
namespace {

// Two bodies, Kappa 10000000, 300 steps per time unit, correction and variable step off.
class StepTest : public ::testing::Test {
  protected:
    // Settings go in before resetStepState, because the reset loads the threshold that the first
    // step compares distances with. A test that changes StepThreshold afterwards must reset again,
    // or its first step still works with the 0 set here.
    void SetUp() override {
        model.dialogs = &dialogs;
        model.view.Width = 800;
        model.view.Height = 600;
        model.settings.Kappa = 10000000.0;
        model.settings.TimeStep = 1.0 / 300.0;
        model.settings.StepThreshold = 0;
        model.settings.StepDetail = 1;
        model.settings.MomentumCorrection = false;
        model.settings.CorrectionInterval = 10;
        resetStepState(model);
    }
    // The argument order differs from AddBody: mass comes before the velocity here, so that most
    // tests can leave the velocity out. After an empty table the bodies land in slots 1, 2, 3 and
    // so on, and the tests index them that way.
    int add(double x, double y, double mass = 1, double vx = 0, double vy = 0) {
        return AddBody(model, kRed, x, y, vx, vy, mass);
    }

    // The model keeps only a pointer to the dialogs, so they are a member beside it and not a
    // local of SetUp, which would be gone before the test body runs.
    Model model;
    testing::FakeDialogs dialogs;
};

TEST_F(StepTest, TwoBodiesAttractAsWorkedOut) {
    add(-100, 0);
    add(100, 0);
    SimulationStep(model);
    const Body& a = model.bodies[1];
    const Body& b = model.bodies[2];
    // By hand: F = 1e7 * 1 * 1 / 200^2 = 250, so VX = 250 / 300 = 5/6 and
    // X = -100 + (5/6) / 300 = -100 + 1/360. Neither is exact in binary, and 1/300 is rounded
    // before it multiplies: within four units in the last place.
    EXPECT_DOUBLE_EQ(a.VX, 0.83333333333333333);
    EXPECT_EQ(a.VY, 0.0);  // sy = 0 gives exactly no y component
    EXPECT_DOUBLE_EQ(a.X, -99.997222222222222);
    // The velocity change is VX minus PrevVX. The body started at rest, so here it equals the new
    // velocity.
    EXPECT_DOUBLE_EQ(a.DVX, 0.83333333333333333);
    // Exact equality is right here although the values are rounded: the positions mirror each
    // other and the masses are equal, so both sides round alike and differ only in sign.
    EXPECT_EQ(b.VX, -a.VX);
    EXPECT_EQ(b.X, -a.X);
    // After taking the difference the step stores the new velocity as the previous one, ready for
    // the next step.
    EXPECT_EQ(a.PrevVX, a.VX);
    EXPECT_EQ(model.status.panel(2), "2");
    EXPECT_EQ(model.status.panel(1), "p= 0.00");
}

// A zero separation on one axis must leave that velocity component at exactly zero, not merely
// small. The last case is far apart, at a distance of 1000003, yet its pull of about 1e7 / 1e12 =
// 1e-5 must still show on the other axis.
TEST_F(StepTest, AlignedPairsGetExactlyNoCrossComponent) {
    const struct {
        double x1, y1, x2, y2;
        bool vertical;
    } cases[] = {{0, -50, 0, 50, true}, {-30, 7, 40, 7, false}, {1e-3, 1e6, 1e-3, -3, true}};
    for (auto c : cases) {
        // Emptying the table makes the next two bodies land in slots 1 and 2 again, so slot 1 is
        // the right one to read in each case.
        ClearBodies(model);
        add(c.x1, c.y1);
        add(c.x2, c.y2);
        SimulationStep(model);
        const Body& b = model.bodies[1];
        std::ostringstream where;
        where << "(" << c.x1 << ", " << c.y1 << ") and (" << c.x2 << ", " << c.y2 << ")";
        const std::string which = where.str();
        if (c.vertical) {
            EXPECT_EQ(b.VX, 0.0) << which;
            EXPECT_NE(b.VY, 0.0) << which;
        } else {
            EXPECT_EQ(b.VY, 0.0) << which;
            EXPECT_NE(b.VX, 0.0) << which;
        }
    }
}

TEST_F(StepTest, VariableStepFactor) {
    const struct {
        double threshold, detail, distance, factor;
    } cases[] = {
        {100, 1, 50, 0.25}, {100, 1, 150, 1}, {100, 0.01, 500, 0.01},
        {0, 0.3, 10, 1},    {100, 2, 100, 2},  // exactly at the threshold: not closer, factor =
                                               // detail
    };
    for (auto c : cases) {
        Model m;
        m.settings.Kappa = 1;
        m.settings.TimeStep = 0.01;
        m.settings.StepThreshold = c.threshold;
        m.settings.StepDetail = c.detail;
        resetStepState(m);
        AddBody(m, kRed, 0, 0, 0, 0, 1);
        AddBody(m, kRed, c.distance, 0, 0, 0, 1);
        SimulationStep(m);
        EXPECT_DOUBLE_EQ(m.step.StepFactor, c.factor)
            << "threshold " << c.threshold << " distance " << c.distance;
        EXPECT_EQ(m.step.MinDistance, c.threshold);  // ready for the next step
    }
}

// A step is a correction step when its number leaves remainder 1 on division by the interval. With
// interval 1 the remainder is 0 each time, so none qualifies, and interval 0 must give none
// without dividing. A negative interval acts like its positive twin because the C++ remainder
// takes the sign of the dividend: 4 % -3 is 1.
TEST_F(StepTest, CorrectionRunsOnSteps1AndEveryIntervalAfter) {
    model.settings.MomentumCorrection = true;
    const struct {
        int interval;
        std::vector<int> steps;
    } cases[] = {{10, {1, 11, 21}},
                 {1, {}},
                 {0, {}},
                 {-3, {1, 4, 7, 10, 13, 16, 19}},
                 {2, {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21}}};
    for (const auto& c : cases) {
        model.settings.CorrectionInterval = c.interval;
        std::vector<int> seen;
        for (int s = 1; s <= 21; ++s) {
            if (isCorrectionStep(model, s)) {
                seen.push_back(s);
            }
        }
        EXPECT_EQ(seen, c.steps) << "interval " << c.interval;
    }
    // With the setting off even step 1, which qualified for most intervals above, is no correction
    // step.
    model.settings.MomentumCorrection = false;
    EXPECT_FALSE(isCorrectionStep(model, 1));
}

TEST_F(StepTest, CorrectionRestoresTheMomentumAndShowsIt) {
    model.settings.MomentumCorrection = true;
    model.settings.CorrectionInterval = 10;
    add(-100, 3, 2, 3, 4);  // momentum (6, 8)
    add(100, -7, 1, 0, 0);
    add(20, 60, 3, 0, 0);
    // The counter goes from 0 to 1 in this step, which makes it a correction step for interval 10.
    // Only the first body moves, so the momentum is 2 * (3, 4) = (6, 8), and the panel shows its
    // length, sqrt(36 + 64) = 10.
    SimulationStep(model);
    EXPECT_DOUBLE_EQ(model.step.MomentumBeforeX, 6);
    EXPECT_DOUBLE_EQ(model.step.MomentumBeforeY, 8);
    EXPECT_EQ(model.status.panel(1), "p= 10.00");
    double px = 0, py = 0;
    for (int s = 1; s <= 3; ++s) {
        px += model.bodies[s].Mass * model.bodies[s].VX;
        py += model.bodies[s].Mass * model.bodies[s].VY;
    }
    // The sums are compared with a tolerance because the correction and this summation both round.
    EXPECT_NEAR(px, 6, 1e-12);
    EXPECT_NEAR(py, 8, 1e-12);
    // Not a correction step: the panel keeps the latest correction's value.
    model.bodies[1].VX = 1000;
    // This is step 2. The kick above raises the x momentum to about 2000, so a panel rewritten on
    // this step would no longer read 10.00.
    SimulationStep(model);
    EXPECT_EQ(model.status.panel(1), "p= 10.00");
}

TEST_F(StepTest, FollowedBodyStaysCentred) {
    add(-100, 0);
    add(100, 30, 5, 1, 2);
    model.bodies.FollowIndex = 2;
    for (int i = 0; i < 5; ++i) {
        SimulationStep(model);
        // The offset is taken from the position after the move. One taken before it would lag a
        // step behind, and the exact comparison would fail for this moving body.
        EXPECT_EQ(model.view.OffsetX, -model.bodies[2].X);
        EXPECT_EQ(model.view.OffsetY, -model.bodies[2].Y);
    }
}

TEST_F(StepTest, EmptyTableStillCountsAndWritesThePanels) {
    SimulationStep(model);
    SimulationStep(model);
    EXPECT_EQ(model.step.StepCounter, 2);
    EXPECT_EQ(model.status.panel(1), "p= 0.00");
    EXPECT_EQ(model.status.panel(2), "0");
}

TEST_F(StepTest, CoincidentPairsAndMasslessBodiesStayFinite) {
    // Interval 2 puts a correction on each odd step, and the threshold of 100 turns the variable
    // step on, so the divisions in both are met by these bodies.
    model.settings.MomentumCorrection = true;
    model.settings.CorrectionInterval = 2;
    model.settings.StepThreshold = 100;
    add(5, 5, 1, 1, 0);
    add(5, 5, 2);           // exactly on slot 1
    add(5 + 1e-170, 5, 1);  // so close that the square vanishes
    add(50, 50, 0, 1, 1);   // massless
    add(-80, 20, 3);
    for (int i = 0; i < 20; ++i) {
        SimulationStep(model);
    }
    // Checking once at the end is enough: a velocity or position that became NaN stays NaN through
    // later additions.
    for (int s = 1; s <= 5; ++s) {
        const Body& b = model.bodies[s];
        for (double v : {b.X, b.Y, b.VX, b.VY, b.DVX, b.DVY}) {
            EXPECT_TRUE(std::isfinite(v)) << "slot " << s;
        }
    }
}

TEST_F(StepTest, NewThresholdReachesTheComparisonOneStepLate) {
    model.settings.StepThreshold = 100;
    model.settings.StepDetail = 1;
    // Loads 100 as the distance to compare with; the reset in SetUp had loaded 0.
    resetStepState(model);
    add(0, 0);
    add(150, 0);  // farther than the old threshold, nearer than the new one
    model.settings.StepThreshold = 300;
    SimulationStep(model);
    // Compared against the old 100 (nothing closer), divided by the new 300:
    // (100 / 300)^2 * 1 = 1/9, not exact in binary.
    EXPECT_DOUBLE_EQ(model.step.StepFactor, 0.11111111111111111);
    // The end of the step loads the new threshold, so from the second step on both the comparison
    // and the division use 300.
    EXPECT_EQ(model.step.MinDistance, 300);
}

// Adding 1 to the largest signed value would be undefined behaviour. The counter starts over at 1,
// not at 0 or a negative number, so the numbering continues as in a new run.
TEST_F(StepTest, CounterWrapsInsteadOfOverflowing) {
    model.step.StepCounter = std::numeric_limits<std::int32_t>::max();
    SimulationStep(model);
    EXPECT_EQ(model.step.StepCounter, 1);
}

TEST_F(StepTest, InactiveSlotsStillGetTheirVelocityChange) {
    add(0, 0);
    model.bodies[1].VX = 3;
    model.bodies[1].PrevVX = 1;
    // Removal frees the slot but leaves its velocities in place, and the pass that computes the
    // change covers inactive slots too: 3 - 1 = 2. The move skips them, so X stays 0 in spite of
    // VX being 3.
    RemoveBody(model, 1);
    SimulationStep(model);
    EXPECT_EQ(model.bodies[1].DVX, 2);
    EXPECT_EQ(model.bodies[1].X, 0);  // not moved
}

constexpr int kPinnedBodies = 12;
// The value depends on the seeded system, the default settings and the layout written by
// encodeSystem as well as on the arithmetic. A change to any of these alters it without the step
// itself having changed.
constexpr std::uint64_t kPinnedHash = 5558949522226166668ull;

// The step on one path; a path this machine cannot run is skipped.
class OnTickPath : public ::testing::TestWithParam<TickPath> {
  protected:
    void SetUp() override { testing::takeTickPath(path_, GetParam()); }

  private:
    // Held as a member so that the scope lasts through the test body; a local in SetUp would end
    // before the first tick. It is optional because the fixture is constructed before the path is
    // taken.
    std::optional<testing::TickPathScope> path_;
};

// googletest accepts only letters, digits and underscores in these names, and they must be unique
// within a suite.
std::string pathTestName(const ::testing::TestParamInfo<TickPath>& info) {
    return testing::tickPathTestName(info.param);
}

// The same system and settings must give the same bytes after N ticks on every machine, with
// every compiler and on every path: a change of the order of operations shows up here.
using Determinism = OnTickPath;

TEST_P(Determinism, PinnedStateAfterAThousandTicks) {
    Model m;
    testing::FakeDialogs dialogs;
    m.dialogs = &dialogs;
    testing::useDefaultSettings(m);
    testing::addRandomSystem(m, 40, 99, 1500);
    for (int t = 0; t < 1000; ++t) {
        AdvanceOneStep(m);
    }
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the saved system
    for (std::uint8_t byte : encodeSystem(m)) {
        // Xor comes first and the multiplication second. The unsigned product wraps modulo 2^64,
        // so the hash itself comes out the same on each platform.
        hash = (hash ^ byte) * 1099511628211ull;
    }
    // The count is checked apart from the hash because it says something readable when the runs
    // diverge: 40 bodies have merged down to 12.
    EXPECT_EQ(m.bodies.BodyCount, kPinnedBodies);
    EXPECT_EQ(hash, kPinnedHash) << std::hex << hash;
}

INSTANTIATE_TEST_SUITE_P(Paths, Determinism, testing::eachTickPath(), pathTestName);

// The project's step and collision pass must give the very bits of the plain ordered scans.
struct EquivalenceCase {
    // Becomes part of the test name, so it may hold only letters, digits and underscores.
    const char* name;
    int bodies;
    std::uint32_t seed;
    // Below 1000 the test also demands that at least one collision happened, so a new case with a
    // small spread needs a seed that produces one.
    double spread;
    bool annihilate;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// EquivalenceCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const EquivalenceCase& c, std::ostream* os) {
    *os << c.name;
}

class StepEquivalence : public ::testing::TestWithParam<std::tuple<EquivalenceCase, TickPath>> {
  protected:
    void SetUp() override { testing::takeTickPath(path_, std::get<1>(GetParam())); }

  private:
    std::optional<testing::TickPathScope> path_;
};

#ifdef SIDEREON_SANITIZED
constexpr int kEquivalenceTicks = 1000;  // the sanitizer tree runs the literal scans slowly
#else
constexpr int kEquivalenceTicks = 10000;
#endif

// Runs two models from the same seed side by side, one through the project's tick and one through
// the literal scans. Only the body count is compared on each tick, which stops a diverged run
// early; the full bitwise comparison follows once at the end.
TEST_P(StepEquivalence, MatchesTheLiteralArrangementBitForBit) {
    const EquivalenceCase& c = std::get<0>(GetParam());
    Model fast;
    Model plain;
    testing::FakeDialogs d1, d2;
    fast.dialogs = &d1;
    plain.dialogs = &d2;
    for (Model* m : {&fast, &plain}) {
        testing::useDefaultSettings(*m);
        m->settings.AnnihilateOnCollision = c.annihilate;
        m->settings.MergeOnCollision = !c.annihilate;
        testing::addRandomSystem(*m, c.bodies, c.seed, c.spread);
        // Following a body makes the step write the view offset, which gives the offset comparison
        // at the end something to test.
        m->bodies.FollowIndex = 1;
    }
    const int startCount = fast.bodies.BodyCount;
    for (int t = 0; t < kEquivalenceTicks; ++t) {
        AdvanceOneStep(fast);
        testing::literalTick(plain);
        ASSERT_EQ(fast.bodies.BodyCount, plain.bodies.BodyCount) << "tick " << t;
    }
    for (int s = 1; s <= kMaxBodies; ++s) {
        const Body& a = fast.bodies[s];
        const Body& b = plain.bodies[s];
        ASSERT_EQ(a.Active, b.Active) << s;
        for (auto [x, y] : {std::pair{a.X, b.X},
                            {a.Y, b.Y},
                            {a.VX, b.VX},
                            {a.VY, b.VY},
                            {a.DVX, b.DVX},
                            {a.DVY, b.DVY},
                            {a.Mass, b.Mass}}) {
            // Comparing bits is stricter than ==, which takes 0.0 and -0.0 as equal, and it also
            // lets two identical NaNs match.
            ASSERT_EQ(std::bit_cast<std::uint64_t>(x), std::bit_cast<std::uint64_t>(y))
                << "slot " << s;
        }
        ASSERT_EQ(a.Shape.color, b.Shape.color);
    }
    EXPECT_EQ(fast.status.panel(1), plain.status.panel(1));
    EXPECT_EQ(fast.view.OffsetX, plain.view.OffsetX);
    EXPECT_EQ(fast.bodies.FollowIndex, plain.bodies.FollowIndex);
    if (c.spread < 1000) {
        EXPECT_LT(fast.bodies.BodyCount, startCount) << "the case should exercise collisions";
    }
}

// Each of the six systems runs on each path. The test name joins both parts, since either alone
// would repeat.
INSTANTIATE_TEST_SUITE_P(
    Seeded, StepEquivalence,
    ::testing::Combine(::testing::Values(EquivalenceCase{"full_table_wide", 100, 1, 3000, false},
                                         EquivalenceCase{"full_table_merging", 100, 6, 900, false},
                                         EquivalenceCase{"sixty_merging", 60, 2, 600, false},
                                         EquivalenceCase{"annihilating", 100, 3, 900, true},
                                         EquivalenceCase{"pair", 2, 4, 200, false},
                                         EquivalenceCase{"thirty", 30, 5, 400, false}),
                       testing::eachTickPath()),
    [](const ::testing::TestParamInfo<std::tuple<EquivalenceCase, TickPath>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               testing::tickPathTestName(std::get<1>(info.param));
    });

// Every field of every slot (inactive ones too: the step writes their velocity change), the
// step's state and the panels, bit for bit.
::testing::AssertionResult sameState(const Model& a, const Model& b) {
    for (int s = 1; s <= kMaxBodies; ++s) {
        const Body& p = a.bodies[s];
        const Body& q = b.bodies[s];
        if (p.Active != q.Active || p.Shape.color != q.Shape.color) {
            return ::testing::AssertionFailure() << "slot " << s << " differs in use or colour";
        }
        const double fields[][2] = {{p.X, q.X},      {p.Y, q.Y},           {p.VX, q.VX},
                                    {p.VY, q.VY},    {p.PrevVX, q.PrevVX}, {p.PrevVY, q.PrevVY},
                                    {p.DVX, q.DVX},  {p.DVY, q.DVY},       {p.Mass, q.Mass},
                                    {p.Size, q.Size}};
        for (const auto& f : fields) {
            if (std::bit_cast<std::uint64_t>(f[0]) != std::bit_cast<std::uint64_t>(f[1])) {
                // The loop variable is a reference into the array, so subtracting the array's
                // start gives the row: 0 is X, 2 is VX, 8 is Mass. Copying the row in the loop
                // would break this.
                return ::testing::AssertionFailure() << "slot " << s << ": " << f[0] << " against "
                                                     << f[1] << " (field " << (&f - fields) << ")";
            }
        }
    }
    const double step[][2] = {{a.step.MinDistance, b.step.MinDistance},
                              {a.step.StepFactor, b.step.StepFactor},
                              {a.step.MomentumBeforeX, b.step.MomentumBeforeX},
                              {a.step.MomentumAfterY, b.step.MomentumAfterY},
                              {a.view.OffsetX, b.view.OffsetX}};
    for (const auto& f : step) {
        if (std::bit_cast<std::uint64_t>(f[0]) != std::bit_cast<std::uint64_t>(f[1])) {
            return ::testing::AssertionFailure() << "step state " << (&f - step) << " differs";
        }
    }
    for (int panel = 1; panel <= 3; ++panel) {
        if (a.status.panel(panel) != b.status.panel(panel)) {
            return ::testing::AssertionFailure() << "panel " << panel << " differs";
        }
    }
    if (a.bodies.BodyCount != b.bodies.BodyCount || a.bodies.FollowIndex != b.bodies.FollowIndex) {
        return ::testing::AssertionFailure() << "count or followed body differs";
    }
    return ::testing::AssertionSuccess();
}

// Every number of bodies up to a full row of lanes and beyond, and near the full table, so
// that each lane position and each row's end meets a massless body, a coincident pair, a
// shared x or y and a signed zero; merging and annihilating, correction on and off.
struct EdgeRound {
    int bodies;
    std::uint32_t seed;
    bool annihilate;
    bool correction;
    double threshold;
};

// Gives 17 sizes times two variants, 34 rounds. Variant 0 merges with threshold 100, variant 1
// annihilates with threshold 0, and the parity of n + variant switches the correction, so both
// variants meet it on and off. For n = 1 that is seed 7, merging, no correction, then seed 8,
// annihilating, corrected. Inserting a size shifts the seeds of all rounds after it.
std::vector<EdgeRound> edgeRounds() {
    std::vector<EdgeRound> rounds;
    std::uint32_t seed = 7;
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 31, 64, 97, 98, 99, 100}) {
        for (int variant = 0; variant < 2; ++variant) {
            rounds.push_back(
                {n, seed++, variant == 1, (n + variant) % 2 == 0, variant == 0 ? 100.0 : 0.0});
        }
    }
    return rounds;
}

#ifdef SIDEREON_SANITIZED
constexpr int kEdgeTicks = 20;
#else
constexpr int kEdgeTicks = 200;
#endif

// The defaults come first, since they would overwrite the round's own settings, and the reset
// comes after the threshold it loads. The result depends only on the round, so two calls give
// equal models, which the tests rely on.
void setUpEdge(Model& m, testing::FakeDialogs& dialogs, const EdgeRound& r) {
    m.dialogs = &dialogs;
    testing::useDefaultSettings(m);
    m.settings.MergeOnCollision = !r.annihilate;
    m.settings.AnnihilateOnCollision = r.annihilate;
    m.settings.MomentumCorrection = r.correction;
    m.settings.CorrectionInterval = 3;
    m.settings.StepThreshold = r.threshold;
    resetStepState(m);
    testing::addEdgeSystem(m, r.bodies, r.seed);
    m.bodies.FollowIndex = 1;
}

using EdgeEquivalence = OnTickPath;

TEST_P(EdgeEquivalence, MatchesTheLiteralArrangementBitForBit) {
    int collided = 0;
    for (const EdgeRound& r : edgeRounds()) {
        Model fast;
        Model plain;
        testing::FakeDialogs d1, d2;
        setUpEdge(fast, d1, r);
        setUpEdge(plain, d2, r);
        // Rules out a difference in the setup, so that a later failure points at the tick.
        ASSERT_TRUE(sameState(fast, plain));
        const int start = fast.bodies.BodyCount;
        for (int t = 0; t < kEdgeTicks; ++t) {
            AdvanceOneStep(fast);
            testing::literalTick(plain);
            ASSERT_TRUE(sameState(fast, plain))
                << r.bodies << " bodies, seed " << r.seed << ", tick " << t;
        }
        // Counts rounds, not collisions: a round adds 1 however many bodies it lost. At least 11
        // of the 34 must lose some.
        collided += fast.bodies.BodyCount < start ? 1 : 0;
    }
    EXPECT_GT(collided, 10) << "the rounds should exercise collisions";
}

INSTANTIATE_TEST_SUITE_P(Paths, EdgeEquivalence, testing::eachTickPath(), pathTestName);

// Tables with holes left by removed bodies anywhere in the 100 slots, bodies sharing a place,
// values from subnormal to the largest double, and settings the other rounds leave at their
// defaults: a zero or negative Kappa or time step, a threshold below any distance, a step
// detail of 0. The followed slot may be empty.
using ScatteredEquivalence = OnTickPath;

#ifdef SIDEREON_SANITIZED
constexpr int kScatteredRounds = 40;
#else
constexpr int kScatteredRounds = 300;
#endif

TEST_P(ScatteredEquivalence, MatchesTheLiteralArrangementBitForBit) {
    // The fixed seed gives each path the same rounds. Adding, removing or reordering a draw
    // changes all the systems after it.
    testing::SplitMix rng{4242};
    // Gives 0 to n - 1; n must be positive.
    auto pick = [&rng](int n) { return static_cast<int>(rng.next() % static_cast<unsigned>(n)); };
    auto anyMagnitude = [&] {
        // The exponent runs from -1074, that of the smallest subnormal, to 1025. The top of that
        // range overflows to infinity, which the next line replaces with the largest double.
        const double v = std::ldexp(rng.unit() + 0.5, pick(2100) - 1074);
        return std::isfinite(v) ? v : std::numeric_limits<double>::max();
    };
    auto coordinate = [&](int kind) {
        const double sign = (rng.next() & 1) != 0 ? 1.0 : -1.0;
        switch (kind) {
            case 0:
                // Gives -20, -10, 0, 10 or 20, so that bodies often share an x or a y.
                return static_cast<double>(pick(5) - 2) * 10.0;  // a coarse grid
            case 1:
                return sign * 0.0;
            case 2:
                return sign * anyMagnitude();
            case 3:
                // Zero to nine times the smallest subnormal; the square of such a separation
                // underflows to 0.
                return sign * std::numeric_limits<double>::denorm_min() * pick(10);
            case 4:
                // Finite by itself, but the difference between two of these with opposite signs
                // overflows to infinity.
                return sign * 1.7e308;
            default:
                return rng.range(-100, 100);
        }
    };
    int held = 0;
    for (int round = 0; round < kScatteredRounds; ++round) {
        Model m;
        testing::FakeDialogs dialogs;
        m.dialogs = &dialogs;
        testing::useDefaultSettings(m);
        // The first entry is the default. The counts passed to pick below must match the lengths
        // of these arrays: a smaller one leaves entries untried, a larger one reads past the end.
        const double kappas[] = {m.settings.Kappa, 1e300, 1e-300, -1.0, 0.0, 1e308};
        const double timeSteps[] = {m.settings.TimeStep, -0.5, 0.0, -0.0, 1e200, 1e-200};
        const double thresholds[] = {0.0, 100.0, 1e-300, -1.0, 1e300};
        const double details[] = {m.settings.StepDetail, 3.0, 0.0, -1.0};
        m.settings.Kappa = kappas[pick(6)];
        m.settings.TimeStep = timeSteps[pick(6)];
        m.settings.StepThreshold = thresholds[pick(5)];
        m.settings.StepDetail = details[pick(4)];
        m.settings.MomentumCorrection = pick(2) != 0;
        m.settings.CorrectionInterval = 1 + pick(3);
        m.settings.MergeOnCollision = pick(2) != 0;
        // Never both modes at once. When merging is off, a second draw decides between
        // annihilating and neither, so rounds without collision handling occur as well.
        m.settings.AnnihilateOnCollision = !m.settings.MergeOnCollision && pick(2) != 0;
        resetStepState(m);
        // About one round in four keeps all positions within -100 to 100, so that ordinary
        // distances are tested with the unusual settings and masses too.
        const bool ordinary = pick(4) == 0;
        const int bodies = 1 + pick(kMaxBodies);
        for (int n = 0; n < bodies; ++n) {
            double x = coordinate(ordinary ? 5 : pick(6));
            double y = coordinate(ordinary ? 5 : pick(6));
            // About one body in six is put exactly on the first one, which gives coincident pairs
            // at arbitrary slots.
            if (n > 0 && pick(6) == 0) {
                x = m.bodies[1].X;
                y = m.bodies[1].Y;
            }
            const double vx = pick(2) != 0 ? coordinate(2) : rng.range(-100, 100);
            const double vy = pick(2) != 0 ? coordinate(2) : rng.range(-100, 100);
            // All four entries are evaluated for each body, so the generator advances by the same
            // draws whichever mass is picked. None is negative.
            const double masses[] = {0.0, anyMagnitude(), 1e308, rng.range(0, 1000)};
            const double mass = masses[pick(4)];
            const auto red = static_cast<std::uint8_t>(pick(256));
            AddBody(m, Color::rgb(red, 0, 0), x, y, vx, vy, mass);
        }
        // There are fewer attempts than bodies, and an attempt that hits an empty slot removes
        // nothing, so at least one body remains.
        const int removals = pick(2) != 0 ? pick(bodies) : 0;
        for (int r = 0; r < removals; ++r) {
            const int slot = 1 + pick(kMaxBodies);
            if (m.bodies[slot].Active) {
                RemoveBody(m, slot);
            }
        }
        m.bodies.FollowIndex = 1 + pick(kMaxBodies);
        // Done before the copy so that both models start in the same run state. The loop below
        // then checks that they still agree on whether the run goes on.
        ToggleRun(m);
        // Copying, instead of building the system twice, avoids replaying the draws. The copy
        // needs dialogs of its own, as it would otherwise share the pointer of the first model.
        Model plain = m;
        testing::FakeDialogs plainDialogs;
        plain.dialogs = &plainDialogs;
        bool roundHeld = false;
        for (int t = 0; t < 5; ++t) {
            AdvanceOneStep(m);
            testing::literalTick(plain);
            ASSERT_TRUE(sameState(m, plain)) << "round " << round << ", tick " << t;
            ASSERT_EQ(m.run.Running(), plain.run.Running()) << "round " << round << ", tick " << t;
            // Remembers the flag if any of the five ticks set it, so a round counts once at most.
            roundHeld = roundHeld || m.step.outOfRange;
        }
        held += roundHeld ? 1 : 0;
    }
    // With 300 rounds at least 31 must get there, with 40 at least 5. Otherwise the extreme values
    // would no longer test that branch.
    EXPECT_GT(held, kScatteredRounds / 10) << "the rounds should reach the end of the range";
}

INSTANTIATE_TEST_SUITE_P(Paths, ScatteredEquivalence, testing::eachTickPath(), pathTestName);

// The benchmark's baseline is the standard tick: the literal scans' bits on the edge rounds
// and on the seeded systems, or its speed-ups would be measured against a different tick.
TEST(BaselineTick, GivesTheBitsOfTheLiteralTick) {
    for (const EdgeRound& r : edgeRounds()) {
        Model base;
        Model plain;
        testing::FakeDialogs d1, d2;
        setUpEdge(base, d1, r);
        setUpEdge(plain, d2, r);
        for (int t = 0; t < kEdgeTicks; ++t) {
            testing::baselineTick(base);
            testing::literalTick(plain);
            ASSERT_TRUE(sameState(base, plain))
                << r.bodies << " bodies, seed " << r.seed << ", tick " << t;
        }
    }
    for (std::uint32_t seed : {1u, 6u}) {
        Model base;
        Model plain;
        testing::FakeDialogs d1, d2;
        // The pairs hold pointers, so the by-value binding still sets up the real models. Only the
        // first pair needs its type spelled out; the second follows from the list.
        for (auto [m, d] : {std::pair{&base, &d1}, {&plain, &d2}}) {
            m->dialogs = d;
            testing::useDefaultSettings(*m);
            testing::addRandomSystem(*m, 100, seed, 900);
        }
        for (int t = 0; t < kEdgeTicks; ++t) {
            testing::baselineTick(base);
            testing::literalTick(plain);
            ASSERT_TRUE(sameState(base, plain)) << "seed " << seed << ", tick " << t;
        }
    }
}

}  // namespace
}  // namespace sidereon
