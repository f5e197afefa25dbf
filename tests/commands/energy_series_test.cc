// SPDX-License-Identifier: GPL-3.0-or-later
// The energy window's run clock and its samples, without a window.
#include "commands/energy_series.h"

#include <gtest/gtest.h>

#include "commands/model.h"
#include "core/integrators/method.h"
#include "files/stats_csv.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"

namespace sidereon {
namespace {

class RunClockTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model.dialogs = &dialogs;
        model.view.Width = 800;
        model.view.Height = 600;
        testing::useDefaultSettings(model);
        model.bodies.addListener(&clock);
    }
    void TearDown() override { model.bodies.removeListener(&clock); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            Timer1Timer(model);
        }
    }

    Model model;
    testing::FakeDialogs dialogs;
    RunClock clock{model};
};

struct LengthCase {
    IntegrationMethod method;
    double distance;   // of the pair
    double firstTick;  // the simulated time of the first tick, in TimeSteps
};

class TickLengthTest : public RunClockTest, public ::testing::WithParamInterface<LengthCase> {};

// Far apart every tick covers the tick's length; within the step threshold (100) the standard
// step shortens its time step by (d / 100)^2, the others do not.
TEST_P(TickLengthTest, TheClockSumsEachTicksLength) {
    const LengthCase& c = GetParam();
    model.method = c.method;
    AddBody(model, kRed, 0, 0, 0, 0, 1e-9);
    AddBody(model, kBlue, c.distance, 0, 0, 0, 1e-9);
    ToggleRun(model);
    ticks(1);
    EXPECT_EQ(clock.ticks(), 1);
    EXPECT_EQ(clock.time(), c.firstTick * model.settings.TimeStep);
    ticks(299);
    EXPECT_EQ(clock.ticks(), 300);
    if (c.firstTick == 1.0) {
        EXPECT_NEAR(clock.time(), 300 * tickLength(model.settings), 1e-12);
    } else {
        EXPECT_LT(clock.time(), 300 * tickLength(model.settings));
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, TickLengthTest,
                         ::testing::Values(LengthCase{IntegrationMethod::Euler, 1000.0, 1.0},
                                           LengthCase{IntegrationMethod::Euler, 50.0, 0.25},
                                           LengthCase{IntegrationMethod::Leapfrog, 1000.0, 1.0},
                                           LengthCase{IntegrationMethod::Leapfrog, 50.0, 1.0},
                                           LengthCase{IntegrationMethod::Ias15, 50.0, 1.0}));

TEST_F(RunClockTest, AStartOrAReversalBeginsARunAndAStopKeepsItsCount) {
    AddBody(model, kRed, -100, 0, 0, -10, 1);
    AddBody(model, kBlue, 100, 0, 0, 10, 1);
    const std::uint64_t before = clock.run();
    ToggleRun(model);
    const std::uint64_t first = clock.run();
    EXPECT_NE(first, before);
    ticks(7);
    ToggleRun(model);  // stop
    clock.catchUp();
    EXPECT_EQ(clock.run(), first);
    EXPECT_EQ(clock.ticks(), 7);
    ticks(5);  // a stopped clock delivers nothing
    EXPECT_EQ(clock.ticks(), 7);
    ToggleRun(model);
    const std::uint64_t second = clock.run();
    EXPECT_NE(second, first);
    EXPECT_EQ(clock.ticks(), 0);
    EXPECT_EQ(clock.time(), 0.0);
    ticks(3);
    ReverseVelocities(model);  // stops and starts again
    EXPECT_NE(clock.run(), second);
    EXPECT_EQ(clock.ticks(), 0);
    ticks(2);
    EXPECT_EQ(clock.ticks(), 2);
}

TEST_F(RunClockTest, TheStartIsTakenOnlyWhileSomeoneWatches) {
    AddBody(model, kRed, -100, 0, 0, -10, 1);
    AddBody(model, kBlue, 100, 0, 0, 10, 1);
    ToggleRun(model);
    EXPECT_FALSE(clock.startStats().has_value());
    ToggleRun(model);
    clock.setWatching(true);
    ToggleRun(model);
    ASSERT_TRUE(clock.startStats().has_value());
    EXPECT_EQ(clock.startStats()->total, *model.run.startEnergy);
    ticks(10);
    EXPECT_EQ(clock.startStats()->total, *model.run.startEnergy);  // kept for the run
}

EnergySample sampleAt(long long step) {
    EnergySample s;
    s.step = step;
    s.time = static_cast<double>(step) / 300.0;
    s.seconds = static_cast<double>(step) / 1000.0;
    s.stats.kinetic = static_cast<double>(step);
    return s;
}

TEST(EnergySeriesTest, KeepsTheWholeRunInBoundedSamples) {
    EnergySeries series(0.25);
    series.restart(3);
    EXPECT_EQ(series.run(), 3u);
    const long long count = 3 * static_cast<long long>(EnergySeries::kMostSamples);
    double interval = 0.25;
    for (long long step = 0; step < count; ++step) {
        const std::size_t before = series.samples().size();
        series.add(sampleAt(step * 10));
        if (series.samples().size() < before) {
            interval *= 2.0;  // every other one went
            EXPECT_EQ(series.samples().size(), EnergySeries::kMostSamples / 2 + 1);
        }
        EXPECT_EQ(series.interval(), interval);
    }
    EXPECT_GT(interval, 0.25);
    const auto& samples = series.samples();
    EXPECT_LE(samples.size(), EnergySeries::kMostSamples);
    EXPECT_EQ(samples.front().step, 0);  // the run's start stays
    EXPECT_EQ(samples.back().step, (count - 1) * 10);
    for (std::size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GT(samples[i].step, samples[i - 1].step);
    }
    EXPECT_EQ(series.gap(), 4.0 * interval);
    series.restart(4);
    EXPECT_TRUE(series.samples().empty());
    EXPECT_EQ(series.interval(), 0.25);
}

TEST(EnergySeriesTest, ASampleOfNoLaterStepIsIgnored) {
    EnergySeries series(0.25);
    series.add(sampleAt(5));
    series.add(sampleAt(5));
    series.add(sampleAt(3));
    series.add(sampleAt(6));
    ASSERT_EQ(series.samples().size(), 2u);
    EXPECT_EQ(series.samples()[1].step, 6);
}

TEST(EnergySeriesTest, TheDataFileHoldsTheStatsRowsAndTheTime) {
    std::vector<EnergySample> samples = {sampleAt(0), sampleAt(300)};
    samples[1].stats.potential = -2.5e-7;
    samples[1].time = 0.1;
    std::string first, second;
    appendStatsRow(first, 0, samples[0].stats);
    appendStatsRow(second, 300, samples[1].stats);
    EXPECT_EQ(EnergySeriesCsv(samples), "step,kinetic,potential,total,px,py,cx,cy,cvx,cvy,time\n" +
                                            first + ",0\n" + second + ",0.1\n");
    EXPECT_EQ(second, "300,300,-2.5e-07,0,0,0,0,0,0,0");
    EXPECT_EQ(EnergySeriesCsv({}), "step,kinetic,potential,total,px,py,cx,cy,cvx,cvy,time\n");
}

}  // namespace
}  // namespace sidereon
