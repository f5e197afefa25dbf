// SPDX-License-Identifier: GPL-3.0-or-later
// The step keeps what it should: the total energy stays within a bound over 10^5 steps at the
// default settings, for a circular orbit and for every preset, and the total momentum stays
// where it was to rounding with the momentum correction on. The bounds are those written in
// the README under "Energie a hybnost".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "commands/model.h"
#include "commands/run_control.h"
#include "core/presets.h"
#include "core/system_stats.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"

namespace sidereon {
namespace {

constexpr int kSteps = 100000;

struct RunRecord {
    std::vector<double> drift;  // |relative drift| after every step
    SystemStats start, end;
};

RunRecord runSteps(Model& m) {
    resetStepState(m);
    RunRecord r;
    r.start = ComputeSystemStats(m.bodies, m.settings.Kappa);
    r.drift.reserve(kSteps);
    for (int i = 0; i < kSteps; ++i) {
        AdvanceOneStep(m);
        const double total = ComputeSystemStats(m.bodies, m.settings.Kappa).total;
        r.drift.push_back(std::fabs(RelativeDrift(r.start.total, total).value_or(NAN)));
    }
    r.end = ComputeSystemStats(m.bodies, m.settings.Kappa);
    return r;
}

// The largest |drift| in the tenth `t` (0..9) of the run; NaN propagates.
double tenth(const RunRecord& r, int t) {
    const auto from = r.drift.begin() + static_cast<std::ptrdiff_t>(r.drift.size() * t / 10);
    const auto to = r.drift.begin() + static_cast<std::ptrdiff_t>(r.drift.size() * (t + 1) / 10);
    double e = 0;
    for (auto it = from; it != to; ++it) {
        if (!(*it <= e)) {
            e = *it;
        }
    }
    return e;
}

double maxDrift(const RunRecord& r) {
    double e = 0;
    for (int t = 0; t < 10; ++t) {
        e = std::max(e, tenth(r, t));
    }
    return e;
}

// Two bodies of mass 1 at (±r, 0) on the circular orbit about their centre, at the default
// settings with the accuracy given. Returns h ω, the angle the orbit turns in one step.
double circularOrbit(Model& m, int accuracy) {
    testing::useDefaultSettings(m);
    m.settings.TimeStep = 1.0 / accuracy;
    const double r = 100;  // the pair is 2r = 200 apart, beyond StepThreshold: StepFactor = 1
    const double v = std::sqrt(m.settings.Kappa / (4 * r));  // v^2 / r = Kappa / (2r)^2
    AddBody(m, kRed, -r, 0, 0, v, 1);
    AddBody(m, kBlue, r, 0, 0, -v, 1);
    return m.settings.TimeStep * v / r;
}

// Semi-implicit Euler keeps a modified energy exactly, so on a closed orbit the error
// oscillates and does not grow. On a circle the first-order term of that error vanishes
// (the velocity is normal to the force) and what is left is of order (h ω)^2: measured at
// 1.00 (h ω)^2, bounded here at twice that, with the last tenth of the run no worse than the
// first.
TEST(Conservation, CircularOrbitDriftIsBoundedByTheSquareOfTheStepAngle) {
    for (int accuracy : {300, 150, 600}) {  // 300 is the default step
        Model m;
        const double hw = circularOrbit(m, accuracy);
        const RunRecord r = runSteps(m);
        const double bound = 2 * hw * hw;
        EXPECT_LE(maxDrift(r), bound) << "accuracy " << accuracy;
        EXPECT_GT(maxDrift(r), bound / 4) << "accuracy " << accuracy;  // the order is (h ω)^2
        EXPECT_LE(tenth(r, 9), tenth(r, 0) * 1.01) << "accuracy " << accuracy;
        EXPECT_EQ(r.end.bodies, 2);
    }
}

// The presets over 10^5 steps at the default settings. The two closed orbits keep their
// energy like the circle; the others cannot be given a bound of that kind, and theirs is
// the measured envelope with room: in the Lagrange triangle and among two small bodies
// around a heavy one, passes closer than StepThreshold shrink the step by (d / 100)^2 from
// one step to the next, which breaks the integrator's conservation; the four bodies merge
// into two, and a merge is inelastic.
struct PresetCase {
    Preset preset;
    const char* name;
    double bound;    // of |E - E0| / |E0| at every step
    int bodiesLeft;  // at the end
};

const PresetCase kPresetCases[] = {
    {Preset::TwoOrbiting, "two orbiting", 4e-4, 2},         // measured 2.87e-4
    {Preset::OneAroundHeavy, "one around heavy", 4e-4, 2},  // measured 2.31e-4
    {Preset::TwoAroundHeavy, "two around heavy", 0.07, 3},  // measured 0.0445
    {Preset::Lagrange, "Lagrange", 0.8, 3},                 // measured 0.600
    {Preset::FourOrbiting, "four orbiting", 1.1, 2},        // measured 0.877, two merges
};

class PresetConservation : public ::testing::TestWithParam<PresetCase> {
  protected:
    RunRecord runPreset(bool correction) {
        testing::FakeDialogs dialogs;
        Model m;
        m.dialogs = &dialogs;
        testing::useDefaultSettings(m);
        m.settings.MomentumCorrection = correction;
        for (const PresetBody& b : presetBodies(GetParam().preset)) {
            AddBody(m, b.color, b.X, b.Y, b.VX, b.VY, b.Mass);
        }
        scale_ = 0;
        for (const PresetBody& b : presetBodies(GetParam().preset)) {
            scale_ += b.Mass * (std::fabs(b.VX) + std::fabs(b.VY));
        }
        return runSteps(m);
    }
    double scale_ = 0;  // sum of m (|vx| + |vy|): what rounding in the momentum is relative to
};

TEST_P(PresetConservation, EnergyDriftStaysWithinItsBound) {
    const RunRecord r = runPreset(true);
    EXPECT_LE(maxDrift(r), GetParam().bound);
    EXPECT_EQ(r.end.bodies, GetParam().bodiesLeft);
}

// The correction puts the momentum back every CorrectionInterval steps; between those, and
// in merges, only rounding moves it.
TEST_P(PresetConservation, MomentumStaysToRoundingWithTheCorrectionOn) {
    const RunRecord r = runPreset(true);
    const double tolerance = 1e-13 * scale_;
    EXPECT_NEAR(r.end.px, r.start.px, tolerance);
    EXPECT_NEAR(r.end.py, r.start.py, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetConservation, ::testing::ValuesIn(kPresetCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Thirty bodies of unequal masses that merge down to two: the merges carry the momentum
// over, and the step and the correction keep it to rounding.
TEST(Conservation, MomentumSurvivesMergesOfUnequalBodies) {
    testing::FakeDialogs dialogs;
    Model m;
    m.dialogs = &dialogs;
    testing::useDefaultSettings(m);
    testing::addRandomSystem(m, 30, 7, 3000);
    double scale = 0;
    for (int i = 1; i <= kMaxBodies; ++i) {
        const Body& b = m.bodies.at(i);
        if (b.Active) {
            scale += b.Mass * (std::fabs(b.VX) + std::fabs(b.VY));
        }
    }
    const RunRecord r = runSteps(m);
    EXPECT_LT(r.end.bodies, 5);  // merges did happen
    EXPECT_NEAR(r.end.px, r.start.px, 1e-13 * scale);
    EXPECT_NEAR(r.end.py, r.start.py, 1e-13 * scale);
}

// The single body at rest has no energy at all, so there is no relative drift; it keeps
// exactly none.
TEST(Conservation, TheLoneBodyKeepsNoEnergy) {
    Model m;
    testing::useDefaultSettings(m);
    for (const PresetBody& b : presetBodies(Preset::OneBody)) {
        AddBody(m, b.color, b.X, b.Y, b.VX, b.VY, b.Mass);
    }
    const RunRecord r = runSteps(m);
    EXPECT_EQ(r.start.total, 0.0);
    EXPECT_EQ(r.end.total, 0.0);
    EXPECT_FALSE(RelativeDrift(r.start.total, r.end.total).has_value());
}

}  // namespace
}  // namespace sidereon
