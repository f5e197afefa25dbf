// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/run_control.h"
#include "core/system_stats.h"

namespace sidereon {

struct Model;

// The values the energy window shows for a state of the model: as computed and as shown
// (within rounding of zero shown as 0), the drift from the run's start.
struct EnergySample {
    SystemStats stats;
    std::optional<double> drift;
    SystemStats shown;
    std::optional<double> shownDrift;
};

// Reads the system's values and what is shown of them.
EnergySample ReadEnergySample(const Model& model);

// One tick's row of the data file: its step since the run's start, the system's clock then,
// the values.
struct StatsRow {
    long long step = 0;
    double time = 0.0;
    SystemStats stats;
};

// The rows of a run's ticks in a bounded store. Every tick's row is kept until kMostRows are
// held; then only those of every other kept step (steps a multiple of twice the stride), and
// the stride doubles. The last tick's row is kept beside them, so that a data file ends where
// the run stood, as the runner's does.
class StatsRows {
  public:
    static constexpr std::size_t kMostRows = std::size_t{1} << 18;

    void clear();
    // Room for every row, taken once, so that no tick touches the heap.
    void reserve() { rows_.reserve(kMostRows); }
    // A row of a later step than the last one's.
    void add(const StatsRow& row);
    // Only steps that are multiples of the stride are kept.
    long long stride() const { return stride_; }
    const std::vector<StatsRow>& rows() const { return rows_; }
    const std::optional<StatsRow>& last() const { return last_; }
    // The rows of the steps that are multiples of k (itself a multiple of the stride), then the
    // last tick's when its step is not one: what `sidereon-run --stats --every k` writes.
    std::size_t countEvery(long long k) const;
    // Those rows as a data file: the statistics file's columns, the same bytes for the same
    // step, and the simulated time after them.
    std::string csvEvery(long long k) const;

  private:
    void thin();

    std::vector<StatsRow> rows_;
    std::optional<StatsRow> last_;
    long long stride_ = 1;
};

// The plot's curves: the three energies and the drift.
enum PlotValue { PlotTotal, PlotKinetic, PlotPotential, PlotDrift };
inline constexpr int kPlotValues = 4;

// One tick as the plot takes it: a value that is not there (no drift yet) is NaN.
struct PlotPoint {
    long long step = 0;
    double time = 0.0;
    std::array<double, kPlotValues> values{};
};

// Every tick's values in at most kMostBuckets buckets of consecutive ticks, each with the
// least, the greatest, the first and the last of every value: what a column of pixels needs to
// draw the band of the ticks it covers. When the buckets are full, neighbours are joined two by
// two (never across ticks that were not recorded, while that leaves room) and a bucket holds
// twice as many ticks: deterministic, and no peak is lost.
class PlotSeries {
  public:
    static constexpr std::size_t kMostBuckets = 4096;

    struct Range {
        double lo = 0.0, hi = 0.0, first = 0.0, last = 0.0;
        bool any = false;
    };
    struct Bucket {
        long long firstStep = 0, lastStep = 0;
        double firstTime = 0.0, lastTime = 0.0;
        long long ticks = 0;
        bool gapBefore = false;  // ticks before it were not recorded
        std::array<Range, kPlotValues> values{};
    };

    void clear();
    void reserve() { buckets_.reserve(kMostBuckets); }
    // A point of a later step than the last one's; any other is ignored.
    void add(const PlotPoint& point);
    const std::vector<Bucket>& buckets() const { return buckets_; }
    // The ticks a full bucket holds.
    long long span() const { return span_; }
    long long ticks() const { return ticks_; }

  private:
    void join(bool acrossGaps);

    std::vector<Bucket> buckets_;
    long long span_ = 1;
    long long ticks_ = 0;
};

// The energy window's series: while it is watched, every tick of the run enters the plot and
// the data rows. It hears the run from the tick itself (`Model::tickListener`); the ticks are
// counted from the run's start also while nobody watches, so a row's step is the runner's.
class EnergyRecorder : public TickListener {
  public:
    void setWatching(bool watching);
    bool watching() const { return watching_; }

    void runStarted(const Model& model) override;
    void tickDone(const Model& model, const StepReport& report) override;

    // Counts the runs: a new value is a new run.
    std::uint64_t run() const { return run_; }
    // The ticks since the run started.
    long long ticks() const { return ticks_; }
    const PlotSeries& plot() const { return plot_; }
    const StatsRows& rows() const { return rows_; }
    // Whether the series holds the run's start (the window watched it start).
    bool hasStart() const { return hasStart_; }

  private:
    void record(const Model& model);

    bool watching_ = false;
    bool reserved_ = false;
    bool hasStart_ = false;
    std::uint64_t run_ = 0;
    long long ticks_ = 0;
    PlotSeries plot_;
    StatsRows rows_;
};

// A tick's point for the plot from its values.
PlotPoint plotPoint(long long step, double time, const EnergySample& sample);

}  // namespace sidereon
