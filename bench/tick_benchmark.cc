// SPDX-License-Identifier: GPL-3.0-or-later
// One tick (step, then collisions) of each of the step's paths beside the baseline: the
// standard algorithm written as fast as its own order of operations allows
// (tests/support/literal_baseline). After Google Benchmark's table it prints, at 10, 50 and
// 100 bodies, each path's speed-up over the baseline: min, median and max of three runs,
// each run's ratio taken against the baseline's run of the same number.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/model.h"
#include "core/collisions.h"
#include "core/kernels/paths.h"
#include "core/simulation.h"
#include "support/fake_dialogs.h"
#include "support/literal_baseline.h"
#include "support/systems.h"

namespace {

using namespace sidereon;

constexpr int kBodyCounts[] = {10, 50, 100};
constexpr int kRepetitions = 3;

std::unique_ptr<Model> makeSystem(int bodies) {
    auto m = std::make_unique<Model>();
    testing::useDefaultSettings(*m);
    // Far apart, slow and weakly bound, so the count stays put while the benchmark runs; the
    // cost of a tick does not depend on the strength of gravity.
    m->settings.Kappa = 1000;
    testing::addRandomSystem(*m, bodies, 2024, 40000);
    for (int s = 1; s <= kMaxBodies; ++s) {
        m->bodies[s].VX *= 0.01;
        m->bodies[s].VY *= 0.01;
    }
    return m;
}

// `path` null runs the baseline.
void tick(benchmark::State& state, const TickPath* path) {
    const int bodies = static_cast<int>(state.range(0));
    const TickPath before = activeTickPath();
    if (path != nullptr && !useTickPath(*path)) {
        state.SkipWithError("path not supported here");
        return;
    }
    auto start = makeSystem(bodies);
    auto m = std::make_unique<Model>(*start);
    testing::FakeDialogs dialogs;
    m->dialogs = &dialogs;
    long sinceReset = 0;
    for (auto _ : state) {
        if (path == nullptr) {
            testing::baselineTick(*m);
        } else {
            AdvanceOneStep(*m);
        }
        benchmark::DoNotOptimize(m->bodies.at(1).X);
        if (++sinceReset == 1000) {
            state.PauseTiming();
            *m = *start;
            m->dialogs = &dialogs;
            sinceReset = 0;
            state.ResumeTiming();
        }
    }
    state.counters["bodies"] = m->bodies.BodyCount;
    useTickPath(before);
}

std::string nameOf(const TickPath* path) {
    std::string name = path == nullptr ? "BM_Baseline" : "BM_Tick_";
    if (path != nullptr) {
        name.append(tickPathName(*path));
    }
    return name;
}

// The key of one benchmark at one body count, as the reporter files it.
std::string keyOf(const TickPath* path, int bodies) {
    std::string key = nameOf(path);
    key.push_back('/');
    key.append(std::to_string(bodies));
    return key;
}

// Keeps each repetition's time per tick so that the ratios come from this very run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred) {
                std::string key = r.run_name.function_name;
                key.push_back('/');
                key.append(r.run_name.args);
                times_[key].push_back(r.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios(const std::vector<const TickPath*>& paths) const {
        std::printf("\nspeed-up over the baseline (min / median / max of %d runs)\n", kRepetitions);
        std::printf("%8s %8s %10s %10s %10s %14s\n", "bodies", "path", "min", "median", "max",
                    "median ns/tick");
        for (int n : kBodyCounts) {
            auto base = times_.find(keyOf(nullptr, n));
            if (base == times_.end()) {
                continue;
            }
            for (const TickPath* p : paths) {
                auto fast = times_.find(keyOf(p, n));
                if (fast == times_.end()) {
                    continue;
                }
                std::vector<double> ratios;
                std::vector<double> ticks = fast->second;
                const std::size_t runs = std::min(base->second.size(), fast->second.size());
                for (std::size_t i = 0; i < runs; ++i) {
                    ratios.push_back(base->second[i] / fast->second[i]);
                }
                if (ratios.empty()) {
                    continue;
                }
                std::sort(ratios.begin(), ratios.end());
                std::sort(ticks.begin(), ticks.end());
                std::printf("%8d %8s %9.2fx %9.2fx %9.2fx %14.0f\n", n, tickPathName(*p),
                            ratios.front(), ratios[ratios.size() / 2], ratios.back(),
                            ticks[ticks.size() / 2]);
            }
            std::vector<double> baseTicks = base->second;
            std::sort(baseTicks.begin(), baseTicks.end());
            std::printf("%8d %8s %10s %10s %10s %14.0f\n", n, "baseline", "", "", "",
                        baseTicks[baseTicks.size() / 2]);
        }
    }

  private:
    // Time units are the same for every run (nanoseconds, Google Benchmark's default).
    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<const TickPath*> paths;
    for (const TickPath& p : kAllTickPaths) {
        if (tickPathSupported(p)) {
            paths.push_back(&p);
        } else {
            std::printf("path %s: not supported by this processor or build, left out\n",
                        tickPathName(p));
        }
    }
    std::vector<const TickPath*> all = paths;
    all.insert(all.begin(), nullptr);
    for (const TickPath* p : all) {
        auto* b = benchmark::RegisterBenchmark(nameOf(p).c_str(), tick, p);
        for (int n : kBodyCounts) {
            b->Arg(n);
        }
        b->Repetitions(kRepetitions)->ReportAggregatesOnly(false);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios(paths);
    benchmark::Shutdown();
    return 0;
}
