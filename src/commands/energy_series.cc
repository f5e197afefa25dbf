// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/energy_series.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "commands/model.h"
#include "core/stats_rounding.h"
#include "files/stats_csv.h"

namespace sidereon {

// Computes a model state's energies and drift, and records them tick by tick in two bounded
// stores, rows for the data file and buckets for the plot. The recorder empties both when a run
// starts, counts its ticks, and while watched feeds one sample to both. A full row store drops
// every other kept step and doubles its stride; a full plot joins neighbouring buckets and doubles
// their span. Both stores ignore a step that is not later than their last one, so they must be
// cleared before the count restarts at 0.
EnergySample ReadEnergySample(const Model& model) {
    EnergySample s;
    s.stats = ComputeSystemStats(model.bodies, model.settings.Kappa);
    const StatsRounding rounding = StatsRoundingOf(model.bodies, s.stats);
    s.shown = WithRoundingZeros(s.stats, rounding);
    // With no start energy, or when RelativeDrift gives none, both drifts stay empty.
    if (model.run.startEnergy) {
        s.drift = RelativeDrift(*model.run.startEnergy, s.stats.total);
        if (s.drift) {
            s.shownDrift = ShownDrift(*s.drift, *model.run.startEnergy, s.stats.total, rounding);
        }
    }
    return s;
}

void StatsRows::clear() {
    rows_.clear();
    last_.reset();
    stride_ = 1;
}

void StatsRows::thin() {
    // A pass keeps about half of the rows: they are consecutive multiples of the stride
    // wherever they were recorded.
    while (rows_.size() >= kMostRows) {
        const long long wider = 2 * stride_;
        std::size_t kept = 0;
        for (const StatsRow& r : rows_) {
            if (r.step % wider == 0) {
                // Compacts in place: kept cannot pass the row being read, so no unread row is
                // overwritten.
                rows_[kept++] = r;
            }
        }
        rows_.resize(kept);
        stride_ = wider;
    }
}

void StatsRows::add(const StatsRow& row) {
    if (last_ && row.step <= last_->step) {
        return;
    }
    // Set before the stride test, so the newest row is held even when its step is skipped.
    last_ = row;
    if (row.step % stride_ != 0) {
        return;
    }
    if (rows_.size() >= kMostRows) {
        thin();
        // The stride has just doubled: with steps 5 to 262148 held at stride 1, step 262149 now
        // fails at stride 2.
        if (row.step % stride_ != 0) {
            return;
        }
    }
    rows_.push_back(row);
}

std::size_t StatsRows::countEvery(long long k) const {
    std::size_t n = 0;
    for (const StatsRow& r : rows_) {
        n += r.step % k == 0 ? 1 : 0;
    }
    // A last step that is a multiple of k was counted above, provided k is a multiple of the
    // stride. With stride 1, k 10 and steps 0 to 25, the rows are 0, 10, 20 and 25.
    if (last_ && last_->step % k != 0) {
        ++n;
    }
    return n;
}

std::string StatsRows::csvEvery(long long k) const {
    std::string out;
    out.reserve(64 + countEvery(k) * 200);
    out.append(kStatsCsvHeader);
    out += ",time\n";
    auto append = [&out](const StatsRow& r) {
        appendStatsRow(out, r.step, r.stats);
        out += ',';
        appendShortestReal(out, r.time);
        out += '\n';
    };
    for (const StatsRow& r : rows_) {
        if (r.step % k == 0) {
            append(r);
        }
    }
    if (last_ && last_->step % k != 0) {
        append(*last_);
    }
    return out;
}

void PlotSeries::clear() {
    buckets_.clear();
    span_ = 1;
    ticks_ = 0;
}

namespace {

void widen(PlotSeries::Range& r, double v) {
    // A NaN or infinity would otherwise get into first or last; a missing drift arrives here as
    // NaN.
    if (!std::isfinite(v)) {
        return;
    }
    if (!r.any) {
        r = {v, v, v, v, true};
        return;
    }
    r.lo = std::min(r.lo, v);
    r.hi = std::max(r.hi, v);
    r.last = v;
}

// b must be the later range: a keeps its own first value and takes b's last.
void joinRange(PlotSeries::Range& a, const PlotSeries::Range& b) {
    if (!b.any) {
        return;
    }
    if (!a.any) {
        a = b;
        return;
    }
    a.lo = std::min(a.lo, b.lo);
    a.hi = std::max(a.hi, b.hi);
    a.last = b.last;
}

}  // namespace

// Joins pairs from the left and copies a bucket without a partner unchanged. The joined bucket
// keeps the left one's gapBefore; joining across a gap loses the mark between the two.
void PlotSeries::join(bool acrossGaps) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        Bucket b = buckets_[i];
        if (i + 1 < buckets_.size() && (acrossGaps || !buckets_[i + 1].gapBefore)) {
            const Bucket& next = buckets_[i + 1];
            b.lastStep = next.lastStep;
            b.lastTime = next.lastTime;
            b.ticks += next.ticks;
            for (int v = 0; v < kPlotValues; ++v) {
                joinRange(b.values[static_cast<std::size_t>(v)],
                          next.values[static_cast<std::size_t>(v)]);
            }
            ++i;
        }
        buckets_[kept++] = b;
    }
    buckets_.resize(kept);
}

void PlotSeries::add(const PlotPoint& p) {
    if (!buckets_.empty() && p.step <= buckets_.back().lastStep) {
        return;
    }
    ++ticks_;
    const bool gap = !buckets_.empty() && p.step != buckets_.back().lastStep + 1;
    // Evaluated again after a join, when the last bucket and the span may have changed.
    auto fits = [&] { return !buckets_.empty() && !gap && buckets_.back().ticks < span_; };
    if (!fits() && buckets_.size() >= kMostBuckets) {
        join(false);
        // Many gaps leave too little room: join across them too, so the bound holds.
        if (buckets_.size() > kMostBuckets - kMostBuckets / 4) {
            join(true);
        }
        span_ *= 2;
    }
    if (fits()) {
        Bucket& b = buckets_.back();
        b.lastStep = p.step;
        b.lastTime = p.time;
        ++b.ticks;
        for (int v = 0; v < kPlotValues; ++v) {
            widen(b.values[static_cast<std::size_t>(v)], p.values[static_cast<std::size_t>(v)]);
        }
        return;
    }
    Bucket b;
    b.firstStep = b.lastStep = p.step;
    b.firstTime = b.lastTime = p.time;
    b.ticks = 1;
    // The first bucket has no gap mark, even when watching began in mid-run.
    b.gapBefore = gap;
    for (int v = 0; v < kPlotValues; ++v) {
        widen(b.values[static_cast<std::size_t>(v)], p.values[static_cast<std::size_t>(v)]);
    }
    buckets_.push_back(b);
}

PlotPoint plotPoint(long long step, double time, const EnergySample& s) {
    PlotPoint p;
    p.step = step;
    p.time = time;
    p.values[PlotTotal] = s.shown.total;
    p.values[PlotKinetic] = s.shown.kinetic;
    p.values[PlotPotential] = s.shown.potential;
    p.values[PlotDrift] = s.shownDrift ? *s.shownDrift : std::numeric_limits<double>::quiet_NaN();
    return p;
}

void EnergyRecorder::setWatching(bool watching) {
    watching_ = watching;
    if (watching && !reserved_) {
        // Taken at the first opening: the pages are touched only as the rows come.
        plot_.reserve();
        rows_.reserve();
        reserved_ = true;
    }
}

void EnergyRecorder::record(const Model& model) {
    const EnergySample s = ReadEnergySample(model);
    plot_.add(plotPoint(ticks_, model.simulatedTime, s));
    // The rows take the computed values, while the plot takes the shown ones.
    rows_.add(StatsRow{ticks_, model.simulatedTime, s.stats});
}

void EnergyRecorder::runStarted(const Model& model) {
    ++run_;
    ticks_ = 0;
    plot_.clear();
    rows_.clear();
    hasStart_ = watching_;
    if (watching_) {
        record(model);
    }
}

void EnergyRecorder::tickDone(const Model& model, const StepReport&) {
    // Counted even when unwatched, so ticks missed between two watched spells appear as a gap in
    // the plot.
    ++ticks_;
    if (watching_) {
        record(model);
    }
}

}  // namespace sidereon
