// SPDX-License-Identifier: GPL-3.0-or-later
// The symplectic methods beside the standard step: their order, their reversibility, their
// bounded energy error, a fresh start after every change from outside, the range rule, and
// the same bits on every pair-loop path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "commands/model.h"
#include "commands/run_control.h"
#include "core/integrators/method.h"
#include "core/presets.h"
#include "core/system_stats.h"
#include "files/system_file.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"
#include "support/tick_paths.h"

namespace sidereon {
namespace {

constexpr double kKappa = 10000000.0;

// Two bodies (masses 100 and 1) on a Kepler orbit of semi-major axis `a` and eccentricity `e`
// about their centre of mass, started at pericentre, `ticksPerOrbit` ticks an orbit. The
// variable step and the correction are off, so that the standard step is plain Euler too.
struct KeplerOrbit {
    double a = 200.0;
    double e = 0.5;
    double period = 0.0;

    void place(Model& m, double ticksPerOrbit) {
        testing::useDefaultSettings(m);
        m.settings.Kappa = kKappa;
        m.settings.StepThreshold = 0;
        m.settings.StepDetail = 1;
        m.settings.MomentumCorrection = false;
        const double mu = kKappa * 101.0;
        period = 2 * std::numbers::pi * std::sqrt(a * a * a / mu);
        m.settings.TimeStep = period / ticksPerOrbit;
        const double r = a * (1 - e);
        const double v = std::sqrt(mu * (1 + e) / r);
        AddBody(m, kRed, -r / 101.0, 0, 0, -v / 101.0, 100);
        AddBody(m, kBlue, r * 100.0 / 101.0, 0, 0, v * 100.0 / 101.0, 1);
    }
};

// The largest |E - E0| / |E0| over `ticks` ticks.
double largestEnergyError(Model& m, long ticks) {
    const double e0 = ComputeSystemStats(m.bodies, m.settings.Kappa).total;
    double worst = 0;
    for (long t = 0; t < ticks; ++t) {
        AdvanceOneStep(m);
        const double e = ComputeSystemStats(m.bodies, m.settings.Kappa).total;
        worst = std::max(worst, std::fabs((e - e0) / e0));
    }
    return worst;
}

struct OrderCase {
    IntegrationMethod method;
    double lowest, highest;  // of the error's ratio when the step halves
};

class ConvergenceOrder : public ::testing::TestWithParam<OrderCase> {};

// Halving the step divides the error by 2^order: 4 for leapfrog, 16 for PEFRL.
TEST_P(ConvergenceOrder, HalvingTheStepDividesTheEnergyErrorByTwoToTheOrder) {
    std::vector<double> errors;
    for (double ticks : {1000.0, 2000.0, 4000.0}) {
        Model m;
        m.method = GetParam().method;
        KeplerOrbit orbit;
        orbit.place(m, ticks);
        errors.push_back(largestEnergyError(m, static_cast<long>(10 * ticks)));
    }
    for (std::size_t i = 1; i < errors.size(); ++i) {
        const double ratio = errors[i - 1] / errors[i];
        EXPECT_GE(ratio, GetParam().lowest) << errors[i - 1] << " -> " << errors[i];
        EXPECT_LE(ratio, GetParam().highest) << errors[i - 1] << " -> " << errors[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, ConvergenceOrder,
                         ::testing::Values(OrderCase{IntegrationMethod::Leapfrog, 3.6, 4.4},
                                           OrderCase{IntegrationMethod::Pefrl, 13, 19}),
                         [](const auto& info) { return methodName(info.param.method); });

struct ClosingCase {
    IntegrationMethod method;
    double tolerance;        // of the miss after one orbit at 1000 ticks, relative to a
    double lowest, highest;  // of the miss's ratio when the step halves
};

class KeplerClosing : public ::testing::TestWithParam<ClosingCase> {
  protected:
    // How far the light body is from its start, relative to a, after each of three orbits.
    std::vector<double> misses(double ticksPerOrbit) {
        Model m;
        m.method = GetParam().method;
        KeplerOrbit orbit;
        orbit.place(m, ticksPerOrbit);
        const double x0 = m.bodies[2].X - m.bodies[1].X;
        const double y0 = m.bodies[2].Y - m.bodies[1].Y;
        std::vector<double> result;
        for (int orbits = 1; orbits <= 3; ++orbits) {
            for (int t = 0; t < ticksPerOrbit; ++t) {
                AdvanceOneStep(m);
            }
            const double dx = m.bodies[2].X - m.bodies[1].X - x0;
            const double dy = m.bodies[2].Y - m.bodies[1].Y - y0;
            result.push_back(std::sqrt(dx * dx + dy * dy) / orbit.a);
        }
        return result;
    }
};

// After whole periods the light body is back where it started, to the method's accuracy,
// and the miss shrinks with the step as the method's order says.
TEST_P(KeplerClosing, TheOrbitClosesAfterWholePeriods) {
    const std::vector<double> coarse = misses(1000);
    const std::vector<double> fine = misses(2000);
    for (std::size_t k = 0; k < coarse.size(); ++k) {
        const double orbits = static_cast<double>(k + 1);
        EXPECT_LT(coarse[k], orbits * GetParam().tolerance) << "after " << orbits << " orbits";
        EXPECT_GE(coarse[k] / fine[k], GetParam().lowest) << coarse[k] << " -> " << fine[k];
        EXPECT_LE(coarse[k] / fine[k], GetParam().highest) << coarse[k] << " -> " << fine[k];
    }
}

// Measured misses after one orbit: leapfrog 1.77e-3, PEFRL 1.98e-8 (mostly the phase).
INSTANTIATE_TEST_SUITE_P(Methods, KeplerClosing,
                         ::testing::Values(ClosingCase{IntegrationMethod::Leapfrog, 2.7e-3, 3.6,
                                                       4.4},
                                           ClosingCase{IntegrationMethod::Pefrl, 3e-8, 13, 19}),
                         [](const auto& info) { return methodName(info.param.method); });

class Symplectic : public ::testing::TestWithParam<IntegrationMethod> {};

std::string methodTestName(const ::testing::TestParamInfo<IntegrationMethod>& info) {
    return methodName(info.param);
}

// N ticks forward, every velocity reversed, N ticks more: the bodies are back where they
// started with their velocities reversed, to rounding.
TEST_P(Symplectic, ReversedVelocitiesRetraceThePath) {
    testing::FakeDialogs dialogs;
    Model m;
    m.dialogs = &dialogs;
    m.method = GetParam();
    KeplerOrbit orbit;
    orbit.place(m, 300);
    AddBody(m, kWhite, 0, 400, 1500, 0, 2);  // a third body to make it a many-body problem
    const BodyTable start = m.bodies;
    for (int t = 0; t < 700; ++t) {
        AdvanceOneStep(m);
    }
    ReverseVelocities(m);
    for (int t = 0; t < 700; ++t) {
        AdvanceOneStep(m);
    }
    ASSERT_EQ(m.bodies.BodyCount, 3);
    for (int s = 1; s <= 3; ++s) {
        const Body& now = m.bodies[s];
        const Body& was = start[s];
        EXPECT_NEAR(now.X, was.X, 1e-8 * orbit.a) << "slot " << s;
        EXPECT_NEAR(now.Y, was.Y, 1e-8 * orbit.a) << "slot " << s;
        const double speed = std::fabs(was.VX) + std::fabs(was.VY);
        EXPECT_NEAR(now.VX, -was.VX, 1e-8 * speed) << "slot " << s;
        EXPECT_NEAR(now.VY, -was.VY, 1e-8 * speed) << "slot " << s;
    }
}

// A symplectic method keeps a nearby energy: over 10^6 ticks of "Dvě obíhající tělesa" the
// error of the last 10^5 ticks is no larger than that of the first 10^5.
TEST_P(Symplectic, EnergyErrorStaysBoundedOverAMillionTicks) {
    Model m;
    m.method = GetParam();
    testing::useDefaultSettings(m);
    for (const PresetBody& b : presetBodies(Preset::TwoOrbiting)) {
        AddBody(m, b.color, b.X, b.Y, b.VX, b.VY, b.Mass);
    }
    const double e0 = ComputeSystemStats(m.bodies, m.settings.Kappa).total;
    constexpr long kTicks = 1000000;
    constexpr long kWindow = 100000;
    double first = 0, last = 0;
    for (long t = 1; t <= kTicks; ++t) {
        AdvanceOneStep(m);
        if (t <= kWindow || t > kTicks - kWindow) {
            const double e = ComputeSystemStats(m.bodies, m.settings.Kappa).total;
            double& worst = t <= kWindow ? first : last;
            worst = std::max(worst, std::fabs((e - e0) / e0));
        }
    }
    ASSERT_EQ(m.bodies.BodyCount, 2);
    EXPECT_GT(first, 0.0);
    EXPECT_LE(last, 1.5 * first) << "first " << first << ", last " << last;
}

INSTANTIATE_TEST_SUITE_P(Methods, Symplectic,
                         ::testing::Values(IntegrationMethod::Leapfrog, IntegrationMethod::Pefrl),
                         methodTestName);

// The settings that belong to the standard step alone: with another method the closest-pair
// shrink (its threshold) and the momentum correction change no bit; StepDetail still sets the
// tick's length while the threshold is not 0.
class OwnSettings : public ::testing::TestWithParam<IntegrationMethod> {
  protected:
    std::vector<std::uint8_t> run(const std::function<void(Settings&)>& change) {
        testing::FakeDialogs dialogs;
        Model m;
        m.dialogs = &dialogs;
        m.method = GetParam();
        testing::useDefaultSettings(m);
        m.settings.StepThreshold = 0;
        m.settings.StepDetail = 1;
        m.settings.MomentumCorrection = false;
        change(m.settings);
        AddBody(m, kRed, 0, 0, 0, 0, 100);
        AddBody(m, kBlue, 60, 0, 0, 40000, 1);  // closer than any threshold below
        AddBody(m, kWhite, -300, 10, 0, -15000, 3);
        for (int t = 0; t < 200; ++t) {
            AdvanceOneStep(m);
        }
        return encodeSystem(m);
    }
};

TEST_P(OwnSettings, OnlyTheTickLengthMatters) {
    const auto plain = run([](Settings&) {});
    EXPECT_EQ(run([](Settings& s) { s.StepThreshold = 100; }), plain);
    EXPECT_EQ(run([](Settings& s) { s.StepThreshold = 1000; }), plain);
    EXPECT_EQ(run([](Settings& s) {
                  s.MomentumCorrection = true;
                  s.CorrectionInterval = 2;
              }),
              plain);
    EXPECT_EQ(run([](Settings& s) { s.StepDetail = 0.25; }), plain);  // threshold 0: factor 1
    // With a threshold, StepDetail scales the tick: a quarter tick four times as often is
    // another run, and so is half the accuracy.
    EXPECT_NE(run([](Settings& s) {
                  s.StepThreshold = 100;
                  s.StepDetail = 0.25;
              }),
              plain);
    EXPECT_NE(run([](Settings& s) { s.TimeStep *= 0.5; }), plain);
}

INSTANTIATE_TEST_SUITE_P(Methods, OwnSettings,
                         ::testing::Values(IntegrationMethod::Leapfrog, IntegrationMethod::Pefrl,
                                           IntegrationMethod::Ias15),
                         methodTestName);

// Any change made between two ticks (an edit, Kappa, the accuracy, another method, a merge)
// is a fresh start: the next ticks give the bits of a new model started from the changed
// system, whatever the method remembered.
struct RestartCase {
    const char* name;
    std::function<void(Model&)> change;
};

const RestartCase kRestartCases[] = {
    {"moved", [](Model& m) { SetBodyPosition(m, 2, m.bodies[2].X + 3, m.bodies[2].Y); }},
    {"mass", [](Model& m) { m.bodies[3].Mass *= 2; }},
    {"velocity", [](Model& m) { m.bodies[2].VY *= 0.5; }},
    {"removed", [](Model& m) { RemoveBody(m, 3); }},
    {"added", [](Model& m) { AddBody(m, kWhite, 500, 500, 0, 0, 5); }},
    {"kappa", [](Model& m) { m.settings.Kappa *= 1.5; }},
    {"accuracy", [](Model& m) { m.settings.TimeStep = 1.0 / 450; }},
    {"euler tick",
     [](Model& m) {
         const IntegrationMethod chosen = m.method;
         m.method = IntegrationMethod::Euler;
         AdvanceOneStep(m);
         m.method = chosen;
     }},
};

class FreshStart : public ::testing::TestWithParam<std::tuple<IntegrationMethod, int>> {};

TEST_P(FreshStart, AChangeBetweenTicksStartsTheMethodAfresh) {
    const auto [method, index] = GetParam();
    const RestartCase& c = kRestartCases[index];
    testing::FakeDialogs dialogs;
    Model m;
    m.dialogs = &dialogs;
    m.method = method;
    KeplerOrbit orbit;
    orbit.place(m, 300);
    AddBody(m, kBlack, -400, 0, 0, 300, 3);
    for (int t = 0; t < 50; ++t) {
        AdvanceOneStep(m);
    }
    c.change(m);
    Model fresh;
    fresh.dialogs = &dialogs;
    fresh.method = method;
    fresh.settings = m.settings;
    for (int s = 1; s <= kMaxBodies; ++s) {
        if (m.bodies.at(s).Active) {
            const Body& b = m.bodies.at(s);
            // AddBody takes the lowest free slot: keep the slots by filling the gaps first.
            while (AddBody(fresh, b.Shape.color, 0, 0, 0, 0, 1) != s) {
            }
            Body& copy = fresh.bodies.at(s);
            copy.X = b.X;
            copy.Y = b.Y;
            copy.VX = b.VX;
            copy.VY = b.VY;
            copy.Mass = b.Mass;
            copy.Size = b.Size;
        }
    }
    for (int s = 1; s <= kMaxBodies; ++s) {
        if (fresh.bodies.at(s).Active && !m.bodies.at(s).Active) {
            RemoveBody(fresh, s);
        }
    }
    for (int t = 0; t < 30; ++t) {
        AdvanceOneStep(m);
        AdvanceOneStep(fresh);
    }
    EXPECT_EQ(encodeSystem(m), encodeSystem(fresh));
}

INSTANTIATE_TEST_SUITE_P(
    Methods, FreshStart,
    ::testing::Combine(::testing::Values(IntegrationMethod::Leapfrog, IntegrationMethod::Pefrl,
                                         IntegrationMethod::Ias15),
                       ::testing::Range(0, static_cast<int>(std::size(kRestartCases)))),
    [](const auto& info) {
        std::string name = std::string(methodName(std::get<0>(info.param))) + "_" +
                           kRestartCases[std::get<1>(info.param)].name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

class EveryMethod : public ::testing::TestWithParam<IntegrationMethod> {};

// DVX, DVY are the velocity change over the tick, so the acceleration arrow keeps its meaning.
TEST_P(EveryMethod, VelocityChangeIsThatOfTheTick) {
    if (GetParam() == IntegrationMethod::Euler) {
        GTEST_SKIP() << "the standard step measures from PrevVX, which a new body has at 0";
    }
    Model m;
    m.method = GetParam();
    KeplerOrbit orbit;
    orbit.place(m, 300);
    for (int t = 0; t < 20; ++t) {
        const double vx = m.bodies[2].VX;
        const double vy = m.bodies[2].VY;
        AdvanceOneStep(m);
        EXPECT_EQ(m.bodies[2].DVX, m.bodies[2].VX - vx);
        EXPECT_EQ(m.bodies[2].DVY, m.bodies[2].VY - vy);
    }
    EXPECT_NE(m.bodies[2].DVX, 0.0);
}

// A body whose next values would leave the range of a double keeps its place and velocity,
// and a run stops with the state panel saying why; the others still move (but with IAS15).
TEST_P(EveryMethod, ABodyLeavingTheRangeIsHeldAndTheRunStops) {
    testing::FakeDialogs dialogs;
    Model m;
    m.dialogs = &dialogs;
    m.method = GetParam();
    testing::useDefaultSettings(m);
    m.settings.MomentumCorrection = false;
    AddBody(m, kRed, 1.797e308, 0, 1e308, 0, 1);
    AddBody(m, kBlue, 0, 0, 0, 100, 1);
    m.run.setRunning(true);
    AdvanceOneStep(m);
    EXPECT_EQ(m.bodies[1].X, 1.797e308);
    EXPECT_EQ(m.bodies[1].VX, 1e308);
    if (GetParam() == IntegrationMethod::Ias15) {
        // Its substeps are shared by every body: a tick that cannot finish holds them all.
        EXPECT_EQ(m.bodies[2].Y, 0.0);
    } else {
        EXPECT_GT(m.bodies[2].Y, 0.0);
    }
    EXPECT_FALSE(m.run.Running());
    EXPECT_EQ(m.status.panel(3), kOutOfRangeText);
}

// Bodies so far apart that their distance squared (or even their difference) is beyond a
// double pull nothing: the system runs on, the near pair orbits as if alone, nothing is held.
TEST_P(EveryMethod, APairTooFarApartForADoubleRunsOn) {
    testing::FakeDialogs dialogs;
    Model m;
    m.dialogs = &dialogs;
    m.method = GetParam();
    testing::useDefaultSettings(m);
    m.settings.MomentumCorrection = false;
    AddBody(m, kRed, -1.7e308, 0, 0, 0, 1);
    AddBody(m, kRed, 1.7e308, 0, 0, 0, 1);
    AddBody(m, kBlue, 0, 1e200, 0, 0, 1);  // a finite difference, a square beyond a double
    AddBody(m, kWhite, -80, 0, 0, 180, 1);
    AddBody(m, kSilver, 80, 0, 0, -180, 1);
    ToggleRun(m);
    for (int t = 0; t < 5; ++t) {
        AdvanceOneStep(m);
    }
    EXPECT_TRUE(m.run.Running()) << m.status.panel(3);
    EXPECT_EQ(m.bodies[1].X, -1.7e308);
    EXPECT_EQ(m.bodies[2].X, 1.7e308);
    EXPECT_EQ(m.bodies[3].Y, 1e200);
    EXPECT_GT(m.bodies[4].Y, 0.0);
    EXPECT_LT(m.bodies[5].Y, 0.0);
    EXPECT_GT(m.bodies[4].X, -80.0);  // pulled towards its partner
    ToggleRun(m);
}

// The panels show what the standard step shows with its correction off: the momentum of
// the last correction step (none yet: 0.00), the body count, the followed body centred.
TEST_P(EveryMethod, PanelsAndFollowAfterATick) {
    Model m;
    m.method = GetParam();
    KeplerOrbit orbit;
    orbit.place(m, 300);
    m.bodies.FollowIndex = 2;
    AdvanceOneStep(m);
    EXPECT_EQ(m.status.panel(1), "p= 0.00");
    EXPECT_EQ(m.status.panel(2), "2");
    EXPECT_EQ(m.view.OffsetX, -m.bodies[2].X);
    EXPECT_EQ(m.view.OffsetY, -m.bodies[2].Y);
    EXPECT_NE(m.bodies[2].Y, 0.0);
}

// A body of mass 0 feels the others and pulls nothing: a test particle.
TEST_P(EveryMethod, AMasslessBodyFallsAndPullsNothing) {
    if (GetParam() == IntegrationMethod::Euler) {
        GTEST_SKIP() << "the standard step leaves a massless body alone";
    }
    Model m;
    m.method = GetParam();
    testing::useDefaultSettings(m);
    m.settings.StepThreshold = 0;
    AddBody(m, kRed, 0, 0, 0, 0, 10);
    AddBody(m, kBlue, 300, 0, 0, 0, 0);
    for (int t = 0; t < 10; ++t) {
        AdvanceOneStep(m);
    }
    EXPECT_LT(m.bodies[2].X, 300);
    EXPECT_EQ(m.bodies[1].X, 0);
    EXPECT_EQ(m.bodies[1].VX, 0);
}

// A tick leaves something to continue from exactly where the method's row says it carries
// state, whatever another method left before it.
TEST_P(EveryMethod, ATickLeavesStateOnlyWhereItsRowSaysSo) {
    const MethodInfo& row = methodInfo(GetParam());
    Model m;
    KeplerOrbit orbit;
    orbit.place(m, 300);
    m.method = IntegrationMethod::Leapfrog;
    AdvanceOneStep(m);
    ASSERT_TRUE(m.methodState.valid);
    m.method = GetParam();
    AdvanceOneStep(m);
    EXPECT_EQ(m.methodState.valid, row.carriesState) << row.name;
    if (row.carriesState) {
        EXPECT_EQ(m.methodState.method, GetParam()) << row.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, EveryMethod, ::testing::ValuesIn(kAllMethods), methodTestName);

// Each row is its own method: its name is read back as it, in any case, and no two rows share
// a name or a caption.
TEST(MethodRows, EachNameAndCaptionIsOneMethodsOwn) {
    for (IntegrationMethod m : kAllMethods) {
        const MethodInfo& row = methodInfo(m);
        EXPECT_EQ(row.method, m);
        EXPECT_EQ(methodFromName(row.name), m) << row.name;
        std::string upper = row.name;
        std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
        EXPECT_EQ(methodFromName(upper), m) << upper;
        for (IntegrationMethod other : kAllMethods) {
            if (other != m) {
                EXPECT_NE(std::string(row.name), methodName(other));
                EXPECT_NE(methodCaption(m), methodCaption(other));
            }
        }
    }
    EXPECT_EQ(methodNameList(), "euler, leapfrog, pefrl, ias15");
}

// The same system gives the same bytes after N ticks with every method, on every machine and
// every path: a change of the order of operations shows up here.
struct PinnedCase {
    IntegrationMethod method;
    double spread;  // of the random system: the wider, the fewer merges
    int bodies;     // left after the ticks
    std::uint64_t hash;
};

const PinnedCase kPinned[] = {
    {IntegrationMethod::Euler, 1500, 12, 5558949522226166668ull},
    {IntegrationMethod::Leapfrog, 1500, 3, 5030360602499586839ull},
    {IntegrationMethod::Leapfrog, 6000, 29, 5704720152765517872ull},
    {IntegrationMethod::Pefrl, 1500, 3, 13519766876459621215ull},
    {IntegrationMethod::Pefrl, 6000, 29, 7843073773958015388ull},
};

class PinnedMethod : public ::testing::TestWithParam<std::tuple<PinnedCase, TickPath>> {
  protected:
    void SetUp() override { testing::takeTickPath(path_, std::get<1>(GetParam())); }

  private:
    std::optional<testing::TickPathScope> path_;
};

TEST_P(PinnedMethod, PinnedStateAfterAThousandTicks) {
    const PinnedCase& c = std::get<0>(GetParam());
    Model m;
    testing::FakeDialogs dialogs;
    m.dialogs = &dialogs;
    m.method = c.method;
    testing::useDefaultSettings(m);
    testing::addRandomSystem(m, 40, 99, c.spread);
    for (int t = 0; t < 1000; ++t) {
        AdvanceOneStep(m);
    }
    std::uint64_t hash = 1469598103934665603ull;  // FNV-1a over the saved system
    for (std::uint8_t byte : encodeSystem(m)) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    EXPECT_EQ(m.bodies.BodyCount, c.bodies);
    EXPECT_EQ(hash, c.hash) << hash << "ull";
}

INSTANTIATE_TEST_SUITE_P(Methods, PinnedMethod,
                         ::testing::Combine(::testing::ValuesIn(kPinned), testing::eachTickPath()),
                         [](const auto& info) {
                             const PinnedCase& c = std::get<0>(info.param);
                             return std::string(methodName(c.method)) + "_" +
                                    std::to_string(static_cast<int>(c.spread)) + "_" +
                                    testing::tickPathTestName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace sidereon
