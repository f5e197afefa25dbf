// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/energy_series.h"

#include <algorithm>
#include <limits>

#include "commands/model.h"
#include "core/integrators/method.h"
#include "core/stats_rounding.h"
#include "files/stats_csv.h"

namespace sidereon {

RunClock::RunClock(const Model& model) : model_(model) {
    seen_ = model.step.StepCounter;
    running_ = model.run.Running();
}

void RunClock::bodiesChanged(BodyNews, int) {
    catchUp();
}

double RunClock::lastTickLength() const {
    return sidereon::lastTickLength(model_);
}

void RunClock::startRun(std::int32_t counter) {
    ++run_;
    ticks_ = counter;
    time_ = counter * lastTickLength();
    startStats_.reset();
    if (watching_ && counter == 0) {
        startStats_ = ComputeSystemStats(model_.bodies, model_.settings.Kappa);
    }
}

void RunClock::catchUp() {
    const bool running = model_.run.Running();
    const std::int32_t counter = model_.step.StepCounter;
    const bool wrapped = seen_ == std::numeric_limits<std::int32_t>::max() && counter >= 1;
    if (running && !running_) {
        startRun(counter);
    } else if (counter < seen_ && !wrapped) {
        // A stop sets the counter back too; the finished run keeps its count.
        if (running) {
            startRun(counter);
        }
    } else if (counter != seen_) {
        const long long ticks = wrapped ? counter : counter - seen_;
        ticks_ += ticks;
        time_ += static_cast<double>(ticks) * lastTickLength();
    }
    seen_ = counter;
    running_ = running;
    // A stop and a start with no tick between them tell no news of the stop; the start is
    // still the system of tick 0.
    if (running && watching_ && ticks_ == 0 && !startStats_) {
        startStats_ = ComputeSystemStats(model_.bodies, model_.settings.Kappa);
    }
}

void EnergySeries::restart(std::uint64_t run) {
    samples_.clear();
    run_ = run;
    interval_ = baseInterval_;
}

void EnergySeries::add(const EnergySample& sample) {
    if (!samples_.empty() && sample.step <= samples_.back().step) {
        return;
    }
    if (samples_.size() >= kMostSamples) {
        // The first sample stays: the run's start is the one every drift is measured from.
        std::size_t kept = 1;
        for (std::size_t i = 2; i < samples_.size(); i += 2) {
            samples_[kept++] = samples_[i];
        }
        samples_.resize(kept);
        interval_ *= 2.0;
    }
    samples_.push_back(sample);
}

double EnergySeries::gap() const {
    return std::max(1.0, 4.0 * interval_);
}

std::string EnergySeriesCsv(const std::vector<EnergySample>& samples) {
    std::string out;
    out.reserve(64 + samples.size() * 200);
    out.append(kStatsCsvHeader);
    out += ",time\n";
    for (const EnergySample& s : samples) {
        appendStatsRow(out, s.step, s.stats);
        out += ',';
        appendShortestReal(out, s.time);
        out += '\n';
    }
    return out;
}

EnergySample ReadEnergySample(const Model& model, long long step, double time, double seconds) {
    EnergySample s;
    s.step = step;
    s.time = time;
    s.seconds = seconds;
    s.stats = ComputeSystemStats(model.bodies, model.settings.Kappa);
    const StatsRounding rounding = StatsRoundingOf(model.bodies, s.stats);
    s.shown = WithRoundingZeros(s.stats, rounding);
    if (model.run.startEnergy) {
        s.drift = RelativeDrift(*model.run.startEnergy, s.stats.total);
        if (s.drift) {
            s.shownDrift = ShownDrift(*s.drift, *model.run.startEnergy, s.stats.total, rounding);
        }
    }
    return s;
}

}  // namespace sidereon
