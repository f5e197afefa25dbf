// SPDX-License-Identifier: GPL-3.0-or-later
// Systems at the ends of the range of a double: whatever the step and the collision pass do
// with them, the table holds finite numbers only, and what is saved can be loaded again.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "commands/model.h"
#include "commands/run_control.h"
#include "core/collisions.h"
#include "core/integrators/euler.h"
#include "files/system_file.h"
#include "support/fake_dialogs.h"
#include "support/literal_tick.h"
#include "support/systems.h"
#include "support/tick_paths.h"

namespace sidereon {
namespace {

// Puts hand-picked and random systems through the tick and judges the table with three helpers
// that return an AssertionResult. setUpExtreme turns one entry of extremeCases into a ready model,
// and two suites share it: one drives the model through ToggleRun and Timer1Timer and looks at how
// the run ends, the other calls SimulationStep and HandleCollisions on one copy and literalTick on
// another and compares them after every tick. The random suite does the same comparison on tables
// it draws itself. Where a test is repeated per tick path, the path has to be taken before the
// first step. The last two tests follow a single system through a reversal and through a stopped
// run.
constexpr double kMax = std::numeric_limits<double>::max();

::testing::AssertionResult allFinite(const Model& m) {
    // Slots count from 1. An inactive slot is passed over, so whatever a vanished body left behind
    // in it cannot fail the check.
    for (int s = 1; s <= kMaxBodies; ++s) {
        const Body& b = m.bodies[s];
        if (!b.Active) {
            continue;
        }
        const double values[] = {b.X,      b.Y,   b.VX,  b.VY,   b.PrevVX,
                                 b.PrevVY, b.DVX, b.DVY, b.Mass, b.Size};
        for (double v : values) {
            if (!std::isfinite(v)) {
                // PrevVX, PrevVY and Size are tested but not printed: a failure message that shows
                // finite numbers throughout points at one of those three.
                return ::testing::AssertionFailure()
                       << "slot " << s << ": X " << b.X << " Y " << b.Y << " VX " << b.VX << " VY "
                       << b.VY << " DVX " << b.DVX << " DVY " << b.DVY << " Mass " << b.Mass;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Saves the table as "Uložit" does and reads it back as "Nahrát" does.
::testing::AssertionResult roundTrips(const Model& m) {
    std::vector<std::uint8_t> bytes = encodeSystem(m);
    // Built from a pair of iterators, the string keeps zero bytes; a C string would end at the
    // first one.
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    Model back;
    testing::FakeDialogs dialogs;
    back.dialogs = &dialogs;
    LoadOutcome outcome = readSystemRecords(back, in);
    if (outcome.error != LoadError::None) {
        return ::testing::AssertionFailure()
               << "the saved file is refused after " << outcome.recordsRead << " records";
    }
    // A matching count is needed before the comparison below, which walks the active slots of m
    // and takes for granted that a partner was read back for each.
    if (static_cast<std::int32_t>(outcome.bodiesAdded) != m.bodies.BodyCount) {
        return ::testing::AssertionFailure()
               << outcome.bodiesAdded << " bodies read back of " << m.bodies.BodyCount;
    }
    // The bodies come back packed from slot 1, so slot moves on only for an active body of m:
    // bodies in slots 1 and 4 are compared with slots 1 and 2 of back.
    int slot = 1;
    for (int s = 1; s <= kMaxBodies; ++s) {
        const Body& a = m.bodies[s];
        if (!a.Active) {
            continue;
        }
        const Body& b = back.bodies[slot++];
        for (auto [x, y] :
             {std::pair{a.X, b.X}, {a.Y, b.Y}, {a.VX, b.VX}, {a.VY, b.VY}, {a.Mass, b.Mass}}) {
            // Comparing bits is stricter than ==, which takes 0.0 and -0.0 for equal; here a lost
            // sign of zero counts as a change.
            if (std::bit_cast<std::uint64_t>(x) != std::bit_cast<std::uint64_t>(y)) {
                return ::testing::AssertionFailure() << "slot " << s << " reads back changed";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The project's tick against the literal ordered scans, which apply the same range rules
// term by term: the same bits in every slot.
::testing::AssertionResult sameBits(const Model& fast, const Model& plain) {
    for (int s = 1; s <= kMaxBodies; ++s) {
        const Body& a = fast.bodies[s];
        const Body& b = plain.bodies[s];
        // Activity is compared before inactive slots are skipped, so a body that merged or
        // vanished in one model only is caught here.
        if (a.Active != b.Active) {
            return ::testing::AssertionFailure() << "slot " << s << " active differs";
        }
        if (!a.Active) {
            continue;
        }
        for (auto [x, y] : {std::pair{a.X, b.X},
                            {a.Y, b.Y},
                            {a.VX, b.VX},
                            {a.VY, b.VY},
                            {a.DVX, b.DVX},
                            {a.DVY, b.DVY},
                            {a.Mass, b.Mass}}) {
            if (std::bit_cast<std::uint64_t>(x) != std::bit_cast<std::uint64_t>(y)) {
                return ::testing::AssertionFailure()
                       << "slot " << s << ": " << x << " against the literal " << y;
            }
        }
    }
    // Equal numbers are not enough: both models must also show the same text in panel 3 and agree
    // on whether the run goes on, so a stop has to come on the same tick.
    if (fast.status.panel(3) != plain.status.panel(3) ||
        fast.run.Running() != plain.run.Running()) {
        return ::testing::AssertionFailure() << "the run state differs";
    }
    return ::testing::AssertionSuccess();
}

// Filled by position in the order x, y, vx, vy, mass. There is no colour, since setUpExtreme makes
// every body red.
struct Planet {
    double x, y, vx, vy, mass;
};

// The entries are filled by position, with the defaults standing in for what is left off at the
// end. An entry that sets stops must therefore spell out everything before it, and a new field
// belongs at the end, or the values of existing entries shift to the wrong fields.
struct ExtremeCase {
    const char* name;
    std::vector<Planet> planets;
    double kappa = 10000000.0;
    double timeStep = 1.0 / 100.0;
    bool correction = false;
    double stepThreshold = 0.0;
    double stepDetail = 1.0;
    bool attract = false;  // body 1 must still be pulled towards body 2 along x
    bool stops = false;    // the run must stop with the out-of-range notice
    // No entry in extremeCases sets this, so 50 applies throughout. ExtremeTable leaves its loop
    // earlier when the run stops; ExtremeOnEachPath goes through all the ticks.
    int ticks = 50;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExtremeCase. Without it the parameter would be printed as raw bytes.
void PrintTo(const ExtremeCase& c, std::ostream* os) {
    *os << c.name;
}

// The ASSERT inside needs a function returning void and leaves only this function. Called last in
// SetUp, it still does its work: GoogleTest does not run the test body after a fatal failure in
// SetUp.
void setUpExtreme(Model& model, testing::FakeDialogs& dialogs, const ExtremeCase& c) {
    model.dialogs = &dialogs;
    model.view.Width = 800;
    model.view.Height = 600;
    testing::useDefaultSettings(model);
    model.settings.Kappa = c.kappa;
    model.settings.TimeStep = c.timeStep;
    model.settings.MomentumCorrection = c.correction;
    // With a correction every second step, 50 ticks hold about 25 of them, so the cases that turn
    // the correction on meet it early and often.
    model.settings.CorrectionInterval = 2;
    model.settings.StepThreshold = c.stepThreshold;
    model.settings.StepDetail = c.stepDetail;
    model.settings.MergeOnCollision = true;
    model.settings.AnnihilateOnCollision = false;
    resetStepState(model);
    for (const Planet& p : c.planets) {
        ASSERT_NE(AddBody(model, kRed, p.x, p.y, p.vx, p.vy, p.mass), 0);
    }
    // Body 1 is followed so that a body at the end of the range also bears on the view;
    // ExtremeTable checks the view offsets for that reason.
    model.bodies.FollowIndex = 1;
}

class ExtremeTable : public ::testing::TestWithParam<ExtremeCase> {
  protected:
    void SetUp() override { setUpExtreme(model, dialogs, GetParam()); }

    Model model;
    testing::FakeDialogs dialogs;
};

TEST_P(ExtremeTable, EveryValueStaysFiniteAndTheSaveLoadsBack) {
    const ExtremeCase& c = GetParam();
    ToggleRun(model);
    // If the run did not start, the loop below would do no tick at all and the finiteness check
    // would pass on nothing.
    ASSERT_TRUE(model.run.Running());
    for (int t = 0; t < c.ticks && model.run.Running(); ++t) {
        Timer1Timer(model);
        // Standing after the tick and inside the loop, this also covers the tick on which the run
        // stops.
        ASSERT_TRUE(allFinite(model)) << "tick " << t;
    }
    EXPECT_TRUE(std::isfinite(model.view.OffsetX) && std::isfinite(model.view.OffsetY));
    EXPECT_TRUE(roundTrips(model));
    // In these cases body 1 starts with VX = 0 to the left of body 2, so any pull that survives
    // makes VX positive. For heavy_far_apart the pull is 1e7 * 1e200 / (2e150)^2 = 2.5e-94: tiny,
    // but not the zero that a lost pull would leave.
    if (c.attract) {
        ASSERT_TRUE(model.bodies[1].Active);
        EXPECT_GT(model.bodies[1].VX, 0.0) << "the heavy pair no longer attracts";
    }
    if (c.stops) {
        EXPECT_FALSE(model.run.Running());
        EXPECT_EQ(model.status.panel(3), kOutOfRangeText);
    } else {
        EXPECT_TRUE(model.run.Running()) << model.status.panel(3);
    }
}

// Both parameterized suites take their cases from here, so a new entry runs in each of them. Its
// name becomes part of a test name: letters, digits and underscores only, and no duplicates.
std::vector<ExtremeCase> extremeCases() {
    // The largest double is about 1.797e308. In position_overflows one step gives 1.79e308 + 0.01
    // * 1e308 = 1.80e308, just past it. In velocity_sum_overflows the pull is 1e308 * 1e100 /
    // (6e50)^2, about 2.8e306, and added to 1.79e308 it gives about 1.82e308. In
    // momentum_total_overflows a single body already has 1e300 * 1e10 = 1e310.
    return {
        // Kappa * m1 * m2 overflows although the acceleration is modest.
        ExtremeCase{"heavy_far_apart",
                    {{-1e150, 0, 0, 0, 1e200}, {1e150, 0, 0, 0, 1e200}},
                    10000000.0,
                    0.01,
                    false,
                    0,
                    1,
                    true},
        ExtremeCase{"heavy_far_apart_diagonal",
                    {{-1e150, -3e149, 0, 0, 1e200}, {1e150, 2e149, 0, 0, 1e200}},
                    10000000.0,
                    0.01,
                    false,
                    0,
                    1,
                    true},
        ExtremeCase{"heavy_far_apart_corrected",
                    {{-1e150, 0, 0, 5, 1e200}, {1e150, 0, 0, -5, 1e200}, {0, 1e151, 1, 0, 1}},
                    10000000.0,
                    0.01,
                    true,
                    0,
                    1,
                    true},
        // The squared distance and the differences overflow.
        ExtremeCase{"far_out_corners", {{-1e308, -1e308, 0, 0, 1e10}, {1e308, 1e308, 0, 0, 1e10}}},
        ExtremeCase{"far_out_heavy", {{-1e160, 1e160, 0, 0, 1e160}, {1e160, -1e160, 0, 0, 1e160}}},
        ExtremeCase{"far_out_and_near",
                    {{-1e308, 0, 0, 0, 1}, {1e308, 5, 0, 0, 1}, {0, 0, 0, 0, 1}, {300, 0, 0, 0, 1}},
                    10000000.0,
                    0.01,
                    true,
                    100,
                    1},
        // The total momentum overflows on a correction step.
        ExtremeCase{"momentum_total_overflows",
                    {{-1e152, 0, 0, 1e10, 1e300}, {1e152, 0, 0, 1e10, 1e300}},
                    1.0,
                    0.01,
                    true},
        // A body of tiny mass gets a correction share beyond the range.
        ExtremeCase{"correction_share_overflows",
                    {{0, 0, 0, 30, 1e4},
                     {1e4, 0, 0, -30, 3e4},
                     {-7e3, 4e3, 20, 0, 2e4},
                     {0, 2e4, 0, 0, 1e-320}},
                    1.0,
                    0.01,
                    true,
                    0,
                    1,
                    false,
                    true},
        // Each pull is finite, but the sum with the velocity is not.
        ExtremeCase{"velocity_sum_overflows",
                    {{0, 0, 1.79e308, 0, 1}, {6e50, 0, 0, 0, 1e100}},
                    1e308,
                    1.0,
                    false,
                    0,
                    1,
                    false,
                    true},
        // The position leaves the range.
        ExtremeCase{"position_overflows",
                    {{1.79e308, 0, 1e308, 0, 1}, {0, 0, 0, 0, 1}},
                    10000000.0,
                    0.01,
                    false,
                    0,
                    1,
                    false,
                    true},
        // The variable step multiplies the pull beyond the range: resting bodies stay.
        ExtremeCase{"pull_beyond_range",
                    {{0, 0, 0, 0, 1e4}, {2e3, 0, 0, 0, 1e4}},
                    10000000.0,
                    0.01,
                    false,
                    1e4,
                    1e308},
        // ... and a moving body would leave the range.
        ExtremeCase{"huge_step_detail",
                    {{0, 0, 1e10, 0, 1}, {1e3, 0, 0, 0, 1e4}},
                    10000000.0,
                    0.01,
                    false,
                    1e4,
                    1e308,
                    false,
                    true},
        // A step detail that is not a number (from a damaged settings file) moves nothing.
        ExtremeCase{"step_detail_not_a_number",
                    {{0, 0, 1, 0, 1}, {500, 0, 0, 0, 1}},
                    10000000.0,
                    0.01,
                    false,
                    100,
                    std::numeric_limits<double>::quiet_NaN(),
                    false,
                    true}};
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtremeTable, ::testing::ValuesIn(extremeCases()),
                         [](const ::testing::TestParamInfo<ExtremeCase>& info) {
                             return info.param.name;
                         });

// The literal scans apply the same range rules term by term: every path gives their bits.
class ExtremeOnEachPath : public ::testing::TestWithParam<std::tuple<ExtremeCase, TickPath>> {
  protected:
    void SetUp() override {
        testing::takeTickPath(path_, std::get<1>(GetParam()));
        // A skip or a fatal failure inside takeTickPath returns from that function only, so SetUp
        // has to look for it and leave by itself.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        setUpExtreme(model, dialogs, std::get<0>(GetParam()));
    }

    Model model;
    testing::FakeDialogs dialogs;

  private:
    // The parameter is known only in SetUp, so the scope cannot be built with the fixture; the
    // optional lets it start there and last until the fixture is destroyed.
    std::optional<testing::TickPathScope> path_;
};

TEST_P(ExtremeOnEachPath, MatchesTheLiteralArrangementBitForBit) {
    Model plain = model;
    testing::FakeDialogs plainDialogs;
    // The copy gets dialogs of its own, so that messages from the two runs do not mix.
    plain.dialogs = &plainDialogs;
    ToggleRun(model);
    ToggleRun(plain);
    // The loop does not look at Running: after a stop both models are still stepped, and they must
    // go on agreeing.
    for (int t = 0; t < std::get<0>(GetParam()).ticks; ++t) {
        SimulationStep(model);
        HandleCollisions(model);
        testing::literalTick(plain);
        ASSERT_TRUE(sameBits(model, plain)) << "tick " << t;
    }
}

// Combine pairs every case with every path, so the test name needs both parts to stay unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtremeOnEachPath,
    ::testing::Combine(::testing::ValuesIn(extremeCases()), testing::eachTickPath()),
    [](const ::testing::TestParamInfo<std::tuple<ExtremeCase, TickPath>>& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               testing::tickPathTestName(std::get<1>(info.param));
    });

// Tables drawn at random over the whole range of a double, with and without the correction.
class ExtremeRandom : public ::testing::TestWithParam<TickPath> {
  protected:
    void SetUp() override { testing::takeTickPath(path_, GetParam()); }

  private:
    std::optional<testing::TickPathScope> path_;
};

TEST_P(ExtremeRandom, RandomTablesStayFiniteAndLoadBack) {
    // The seed is fixed, so the round and tick in a failure message lead back to the same table.
    // Adding, removing or reordering a draw changes all the tables after it.
    testing::SplitMix rng{20240901};
    auto next = [&rng] { return rng.next(); };
    auto unit = [&rng] { return rng.unit(); };
    // Spreads the exponent evenly, not the value, so tiny and huge numbers are equally likely:
    // wide(-5, 300) with unit() at 0.5 gives 10^147.5. The highest exponent used, 308.25, gives
    // about 1.78e308, still below the largest double; a result beyond the range would be replaced
    // by kMax.
    auto wide = [&](double lowExponent, double highExponent) {
        double v = std::pow(10.0, lowExponent + (highExponent - lowExponent) * unit());
        return std::isfinite(v) ? v : kMax;
    };
    auto signedWide = [&](double low, double high) {
        return (next() & 1) != 0 ? wide(low, high) : -wide(low, high);
    };
    for (int round = 0; round < 60; ++round) {
        Model m;
        testing::FakeDialogs dialogs;
        m.dialogs = &dialogs;
        testing::useDefaultSettings(m);
        m.settings.Kappa = wide(-5, 300);
        // Correction by parity and threshold by thirds give all four combinations within six
        // rounds: round 0 has only the threshold, round 1 only the correction, round 2 neither and
        // round 3 both.
        m.settings.MomentumCorrection = (round & 1) != 0;
        m.settings.CorrectionInterval = 2;
        m.settings.StepThreshold = (round % 3) == 0 ? 100 : 0;
        resetStepState(m);
        // Between 2 and 31 bodies.
        const int bodies = 2 + static_cast<int>(next() % 30);
        for (int n = 0; n < bodies; ++n) {
            // The draws are separate statements because C++ leaves the order in which arguments
            // are evaluated open; inside the AddBody call the same seed could give different
            // tables with different compilers.
            double x = signedWide(-300, 308.25);
            double y = signedWide(-300, 308.25);
            double vx = signedWide(-300, 308.25);
            double vy = signedWide(-300, 308.25);
            // The low end reaches into the subnormal numbers, yet 1e-320 is still above the
            // smallest of them, about 4.9e-324, so the mass does not become zero.
            double mass = wide(-320, 308.25);
            AddBody(m, kRed, x, y, vx, vy, mass);
        }
        // Copied once the table is full and before the first step, so both arrangements start from
        // the same bits.
        Model plain = m;
        testing::FakeDialogs plainDialogs;
        plain.dialogs = &plainDialogs;
        for (int t = 0; t < 30; ++t) {
            SimulationStep(m);
            HandleCollisions(m);
            testing::literalTick(plain);
            ASSERT_TRUE(allFinite(m)) << "round " << round << ", tick " << t;
            ASSERT_TRUE(sameBits(m, plain)) << "round " << round << ", tick " << t;
        }
        ASSERT_TRUE(roundTrips(m)) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ExtremeRandom, testing::eachTickPath(),
                         [](const ::testing::TestParamInfo<TickPath>& info) {
                             return testing::tickPathTestName(info.param);
                         });

// Turned round, the fastest bodies change velocity by more than a double holds; the change is
// kept at the largest magnitude and the bodies go on moving.
TEST(ExtremeRecovery, ReversedFastestBodiesKeepAFiniteVelocityChange) {
    Model m;
    testing::FakeDialogs dialogs;
    m.dialogs = &dialogs;
    testing::useDefaultSettings(m);
    // The step is this small so that the position stays in range at such speeds: 1e308 * 1e-10
    // moves a body by 1e298.
    m.settings.TimeStep = 1e-10;
    AddBody(m, kRed, 0, 0, 1e308, 0, 1);
    AddBody(m, kBlue, 1e6, 0, -1e308, 0, 1);
    SimulationStep(m);
    ReverseVelocities(m);
    // Taken after the reversal and before the second step, when body 1 is at about 1e298; the step
    // back brings it near 0.
    const double x = m.bodies[1].X;
    SimulationStep(m);
    EXPECT_TRUE(allFinite(m));
    // The velocity goes from 1e308 to -1e308, a change of -2e308, which is beyond the range and is
    // held at -kMax. Body 2 mirrors it.
    EXPECT_EQ(m.bodies[1].DVX, -kMax);
    EXPECT_EQ(m.bodies[2].DVX, kMax);
    EXPECT_LT(m.bodies[1].X, x);  // moving back, not held
    EXPECT_TRUE(roundTrips(m));
}

// After a run stopped out of range the program goes on: the body can be corrected, the run
// started again, and the system saved and loaded.
TEST(ExtremeRecovery, AStoppedRunCanBeFixedAndRunAgain) {
    Model m;
    testing::FakeDialogs dialogs;
    m.dialogs = &dialogs;
    testing::useDefaultSettings(m);
    m.settings.TimeStep = 0.01;
    AddBody(m, kRed, 1.79e308, 0, 1e308, 0, 1);
    AddBody(m, kBlue, 0, 0, 0, 0, 1);
    ToggleRun(m);
    // One tick is enough: 1.79e308 + 0.01 * 1e308 is past the largest double.
    Timer1Timer(m);
    ASSERT_FALSE(m.run.Running());
    EXPECT_EQ(m.status.panel(3), kOutOfRangeText);
    EXPECT_EQ(m.bodies[1].X, 1.79e308);  // kept where it was
    EXPECT_EQ(m.bodies[1].VX, 1e308);
    EXPECT_TRUE(roundTrips(m));

    // Each tick now moves the body by -1e306 * 0.01 = -1e304. Neighbouring doubles near 1.79e308
    // are about 2e292 apart, so the move is not lost in rounding and the comparison of X below can
    // see it.
    m.bodies[1].VX = -1e306;  // the user turns the body round
    // The run stopped by itself, so this toggle starts it again, and the running text must replace
    // the notice in panel 3.
    ToggleRun(m);
    EXPECT_EQ(m.status.panel(3), kRunningText);
    for (int t = 0; t < 10; ++t) {
        Timer1Timer(m);
    }
    EXPECT_TRUE(m.run.Running());
    EXPECT_LT(m.bodies[1].X, 1.79e308);
    EXPECT_TRUE(allFinite(m));
    EXPECT_TRUE(roundTrips(m));
}

}  // namespace
}  // namespace sidereon
