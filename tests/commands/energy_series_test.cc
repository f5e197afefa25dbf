// SPDX-License-Identifier: GPL-3.0-or-later
// The system's clock and the energy window's recorder, without a window.
#include "commands/energy_series.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "commands/model.h"
#include "core/integrators/method.h"
#include "files/stats_csv.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"

namespace sidereon {
namespace {

class RecorderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model.dialogs = &dialogs;
        model.view.Width = 800;
        model.view.Height = 600;
        testing::useDefaultSettings(model);
        model.tickListener = &recorder;
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            Timer1Timer(model);
        }
    }

    Model model;
    testing::FakeDialogs dialogs;
    EnergyRecorder recorder;
};

struct LengthCase {
    IntegrationMethod method;
    double distance;   // of the pair
    double firstTick;  // the simulated time of the first tick, in TimeSteps
};

class TickLengthTest : public RecorderTest, public ::testing::WithParamInterface<LengthCase> {};

// Far apart every tick covers the tick's length; within the step threshold (100) the standard
// step shortens its time step by (d / 100)^2, the others do not. The step's report says how
// long its tick was, and the system's clock is the sum of those.
TEST_P(TickLengthTest, TheClockSumsEachTicksLength) {
    const LengthCase& c = GetParam();
    model.method = c.method;
    AddBody(model, kRed, 0, 0, 0, 0, 1e-9);
    AddBody(model, kBlue, c.distance, 0, 0, 0, 1e-9);
    {
        Model copy = model;
        const StepReport report = AdvanceOneStep(copy);
        EXPECT_EQ(report.timeAdvanced, c.firstTick * model.settings.TimeStep);
    }
    ToggleRun(model);
    ticks(1);
    EXPECT_EQ(recorder.ticks(), 1);
    EXPECT_EQ(model.simulatedTime, c.firstTick * model.settings.TimeStep);
    ticks(299);
    EXPECT_EQ(recorder.ticks(), 300);
    if (c.firstTick == 1.0) {
        EXPECT_NEAR(model.simulatedTime, 300 * tickLength(model.settings), 1e-12);
    } else {
        EXPECT_LT(model.simulatedTime, 300 * tickLength(model.settings));
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, TickLengthTest,
                         ::testing::Values(LengthCase{IntegrationMethod::Euler, 1000.0, 1.0},
                                           LengthCase{IntegrationMethod::Euler, 50.0, 0.25},
                                           LengthCase{IntegrationMethod::Leapfrog, 1000.0, 1.0},
                                           LengthCase{IntegrationMethod::Leapfrog, 50.0, 1.0},
                                           LengthCase{IntegrationMethod::Pefrl, 50.0, 1.0},
                                           LengthCase{IntegrationMethod::Ias15, 50.0, 1.0}));

TEST_F(RecorderTest, AStartOrAReversalBeginsARunAndAStopKeepsItsCount) {
    AddBody(model, kRed, -100, 0, 0, -10, 1);
    AddBody(model, kBlue, 100, 0, 0, 10, 1);
    const std::uint64_t before = recorder.run();
    ToggleRun(model);
    const std::uint64_t first = recorder.run();
    EXPECT_NE(first, before);
    ticks(7);
    ToggleRun(model);  // stop
    EXPECT_EQ(recorder.run(), first);
    EXPECT_EQ(recorder.ticks(), 7);
    ticks(5);  // a stopped clock delivers nothing
    EXPECT_EQ(recorder.ticks(), 7);
    ToggleRun(model);
    const std::uint64_t second = recorder.run();
    EXPECT_NE(second, first);
    EXPECT_EQ(recorder.ticks(), 0);
    ticks(3);
    ReverseVelocities(model);  // stops and starts again
    EXPECT_NE(recorder.run(), second);
    EXPECT_EQ(recorder.ticks(), 0);
    ticks(2);
    EXPECT_EQ(recorder.ticks(), 2);
}

// Every tick while watched: its row and its point, the run's start as step 0; nothing while
// not watched, and the ticks after that gap keep their steps since the start.
TEST_F(RecorderTest, EveryWatchedTickIsRecordedWithItsStepAndTheSystemsClock) {
    AddBody(model, kRed, -100, 0, 0, -10, 1);
    AddBody(model, kBlue, 100, 0, 0, 10, 1);
    ToggleRun(model);
    EXPECT_FALSE(recorder.hasStart());
    EXPECT_TRUE(recorder.rows().rows().empty());
    ToggleRun(model);
    recorder.setWatching(true);
    model.simulatedTime = 5.0;  // a clock that ran before this start runs on
    ToggleRun(model);
    ASSERT_TRUE(recorder.hasStart());
    ticks(10);
    recorder.setWatching(false);
    ticks(5);
    recorder.setWatching(true);
    ticks(3);
    const auto& rows = recorder.rows().rows();
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[0].step, 0);
    EXPECT_EQ(rows[0].time, 5.0);
    EXPECT_EQ(rows[0].stats.total, *model.run.startEnergy);
    EXPECT_EQ(rows[10].step, 10);
    EXPECT_EQ(rows[11].step, 16);
    EXPECT_EQ(rows.back().step, 18);
    EXPECT_EQ(rows.back().time, model.simulatedTime);
    EXPECT_EQ(rows.back().stats.total,
              ComputeSystemStats(model.bodies, model.settings.Kappa).total);
    const PlotSeries& plot = recorder.plot();
    EXPECT_EQ(plot.ticks(), 14);
    ASSERT_EQ(plot.buckets().size(), 14u);
    EXPECT_FALSE(plot.buckets()[10].gapBefore);
    EXPECT_TRUE(plot.buckets()[11].gapBefore);  // the ticks not watched
    EXPECT_EQ(plot.buckets()[0].values[PlotDrift].first, 0.0);
}

StatsRow rowAt(long long step) {
    StatsRow r;
    r.step = step;
    r.time = static_cast<double>(step) / 300.0;
    r.stats.kinetic = static_cast<double>(step);
    return r;
}

// The store holds every tick up to its bound, then every other kept one: memory stays
// bounded, the rows stay the multiples of the stride, and the last tick is kept beside them.
TEST(StatsRowsTest, ThinsToMultiplesOfItsStrideAndKeepsTheLastTick) {
    StatsRows rows;
    const long long count = 3 * static_cast<long long>(StatsRows::kMostRows) + 7;
    for (long long step = 0; step < count; ++step) {
        rows.add(rowAt(step));
        ASSERT_LE(rows.rows().size(), StatsRows::kMostRows);
    }
    EXPECT_EQ(rows.stride(), 4);
    for (const StatsRow& r : rows.rows()) {
        ASSERT_EQ(r.step % 4, 0);
    }
    EXPECT_EQ(rows.rows().front().step, 0);
    ASSERT_TRUE(rows.last().has_value());
    EXPECT_EQ(rows.last()->step, count - 1);
    // Every 8th tick, and the last one, which is not one of them.
    const long long last = count - 1;
    EXPECT_EQ(rows.countEvery(8), static_cast<std::size_t>(last / 8 + 1 + (last % 8 != 0)));
    rows.clear();
    EXPECT_EQ(rows.stride(), 1);
    EXPECT_TRUE(rows.rows().empty());
}

TEST(StatsRowsTest, TheDataFileHoldsEveryKthRowThenTheLastAndTheTime) {
    StatsRows rows;
    for (long long step = 0; step <= 7; ++step) {
        rows.add(rowAt(step));
    }
    rows.add(rowAt(7));  // no later step: ignored
    const struct {
        long long every;
        std::vector<long long> steps;
    } cases[] = {{1, {0, 1, 2, 3, 4, 5, 6, 7}}, {3, {0, 3, 6, 7}}, {7, {0, 7}}, {10, {0, 7}}};
    for (const auto& c : cases) {
        std::string expected = "step,kinetic,potential,total,px,py,cx,cy,cvx,cvy,time\n";
        for (long long step : c.steps) {
            appendStatsRow(expected, step, rowAt(step).stats);
            expected += ',';
            appendShortestReal(expected, rowAt(step).time);
            expected += '\n';
        }
        EXPECT_EQ(rows.csvEvery(c.every), expected) << c.every;
        EXPECT_EQ(rows.countEvery(c.every), c.steps.size()) << c.every;
    }
    std::string second;
    appendStatsRow(second, 300, rowAt(300).stats);
    EXPECT_EQ(second, "300,300,0,0,0,0,0,0,0,0");
    EXPECT_EQ(StatsRows().csvEvery(1), "step,kinetic,potential,total,px,py,cx,cy,cvx,cvy,time\n");
}

PlotPoint pointAt(long long step, double total) {
    PlotPoint p;
    p.step = step;
    p.time = static_cast<double>(step) * 0.01;
    p.values = {total, total, total, std::numeric_limits<double>::quiet_NaN()};
    return p;
}

// A long run in bounded buckets: each bucket the least and greatest of its ticks, so a single
// tick's spike is still there after every joining, and every tick is counted once.
TEST(PlotSeriesTest, BoundedBucketsKeepEveryTicksExtremes) {
    PlotSeries series;
    const long long count = 5 * static_cast<long long>(PlotSeries::kMostBuckets) + 3;
    const long long spike = 12345;
    for (long long step = 0; step < count; ++step) {
        series.add(pointAt(step, step == spike ? 1e6 : std::sin(static_cast<double>(step))));
        ASSERT_LE(series.buckets().size(), PlotSeries::kMostBuckets);
    }
    series.add(pointAt(count - 1, 0.0));  // no later step: ignored
    EXPECT_EQ(series.ticks(), count);
    EXPECT_EQ(series.span(), 8);
    long long ticks = 0;
    double hi = -1e300;
    long long next = 0;
    for (const PlotSeries::Bucket& b : series.buckets()) {
        EXPECT_EQ(b.firstStep, next);
        next = b.lastStep + 1;
        ticks += b.ticks;
        EXPECT_LE(b.ticks, series.span());
        EXPECT_FALSE(b.values[PlotDrift].any);
        if (b.firstStep <= spike && spike <= b.lastStep) {
            hi = b.values[PlotTotal].hi;
        } else {
            EXPECT_LE(b.values[PlotTotal].hi, 1.0);
            EXPECT_GE(b.values[PlotTotal].lo, -1.0);
        }
    }
    EXPECT_EQ(ticks, count);
    EXPECT_EQ(hi, 1e6);
}

// Ticks that were not recorded stay a gap while there is room; many gaps are joined across
// rather than let the buckets grow.
TEST(PlotSeriesTest, GapsAreKeptWhileThereIsRoom) {
    PlotSeries series;
    long long step = 0;
    for (int part = 0; part < 3; ++part) {
        for (std::size_t i = 0; i < PlotSeries::kMostBuckets; ++i) {
            series.add(pointAt(step++, 1.0));
        }
        step += 100;
    }
    int gaps = 0;
    for (const PlotSeries::Bucket& b : series.buckets()) {
        gaps += b.gapBefore ? 1 : 0;
    }
    EXPECT_EQ(gaps, 2);
    PlotSeries holes;
    for (long long s = 0; s < 3 * static_cast<long long>(PlotSeries::kMostBuckets); ++s) {
        holes.add(pointAt(2 * s, 1.0));  // every other tick missing
        ASSERT_LE(holes.buckets().size(), PlotSeries::kMostBuckets);
    }
    EXPECT_EQ(holes.ticks(), 3 * static_cast<long long>(PlotSeries::kMostBuckets));
}

}  // namespace
}  // namespace sidereon
