// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/body_table.h"
#include "core/system_stats.h"

namespace sidereon {

struct Model;

// The run's own clock: the ticks since the run started and the simulated time they covered,
// the sum of each tick's length (the standard step's own, shortened near a close pair, or
// the other methods' tickLength). It listens to the table, whose news every tick ends with,
// and reads the step's counter there: a few additions a tick, never the heap. A start, or a
// counter set back while running (the velocities reversed), begins a new run.
class RunClock : public BodyTableListener {
  public:
    explicit RunClock(const Model& model);

    void bodiesChanged(BodyNews news, int slot) override;
    // Takes in the ticks since the last news (any caller may, at any time).
    void catchUp();

    // Counts the runs: a new value is a new run.
    std::uint64_t run() const { return run_; }
    long long ticks() const { return ticks_; }
    double time() const { return time_; }

    // While someone watches, the system as the run started, taken at its start.
    void setWatching(bool watching) { watching_ = watching; }
    const std::optional<SystemStats>& startStats() const { return startStats_; }

  private:
    double lastTickLength() const;
    void startRun(std::int32_t counter);

    const Model& model_;
    std::uint64_t run_ = 0;
    long long ticks_ = 0;
    double time_ = 0.0;
    std::int32_t seen_ = 0;
    bool running_ = false;
    bool watching_ = false;
    std::optional<SystemStats> startStats_;
};

// One point of the energy window's plot: the step and simulated time it was read at, the
// values as computed and as shown (within rounding of zero shown as 0).
struct EnergySample {
    long long step = 0;
    double time = 0.0;
    double seconds = 0.0;  // the wall clock, which tells where the window was closed
    SystemStats stats;
    std::optional<double> drift;
    SystemStats shown;
    std::optional<double> shownDrift;
};

// The samples of one run, in order of their steps. A long run keeps its whole span in a
// bounded number of samples: when they are full, every other one goes and the interval
// between samples doubles.
class EnergySeries {
  public:
    static constexpr std::size_t kMostSamples = 4096;

    explicit EnergySeries(double interval) : baseInterval_(interval), interval_(interval) {}

    // Forgets the samples: a new run begins.
    void restart(std::uint64_t run);
    std::uint64_t run() const { return run_; }
    // A sample for a step later than the last one's; any other is ignored.
    void add(const EnergySample& sample);
    const std::vector<EnergySample>& samples() const { return samples_; }
    // The wall-clock seconds between samples.
    double interval() const { return interval_; }
    // Samples further apart were not joined: nothing was read between them.
    double gap() const;

  private:
    std::vector<EnergySample> samples_;
    std::uint64_t run_ = 0;
    double baseInterval_;
    double interval_;
};

// The samples as a data file: the statistics file's columns, the same bytes for the same step,
// and the simulated time after them.
std::string EnergySeriesCsv(const std::vector<EnergySample>& samples);

// Reads the system's values and what is shown of them.
EnergySample ReadEnergySample(const Model& model, long long step, double time, double seconds);

}  // namespace sidereon
