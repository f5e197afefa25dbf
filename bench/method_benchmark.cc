// SPDX-License-Identifier: GPL-3.0-or-later
// Ticks per second of every integration method at 10, 50 and 100 bodies, on the widest
// pair-loop path: min, median and max of three runs. The bodies are a planetary system (one
// heavy body, the others on near-circular orbits about it at the default Kappa and
// accuracy), so that IAS15's step control has real orbits to follow; the count is put back
// every 1000 ticks, outside the timing, should an encounter merge two of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "commands/model.h"
#include "core/integrators/method.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"

namespace {

using namespace sidereon;

constexpr int kBodyCounts[] = {10, 50, 100};
constexpr int kRepetitions = 3;

std::unique_ptr<Model> makePlanetarySystem(int bodies) {
    auto m = std::make_unique<Model>();
    testing::useDefaultSettings(*m);
    testing::SplitMix rng{2026};
    const double heavy = 1000.0;
    AddBody(*m, kRed, 0, 0, 0, 0, heavy);
    for (int i = 1; i < bodies; ++i) {
        const double r = 400.0 + 60.0 * i;
        const double phase = rng.range(0, 2 * std::numbers::pi);
        const double v = std::sqrt(m->settings.Kappa * heavy / r);
        const double mass = rng.range(0.001, 0.01);
        AddBody(*m, kBlue, r * std::cos(phase), r * std::sin(phase), -v * std::sin(phase),
                v * std::cos(phase), mass);
    }
    return m;
}

void tick(benchmark::State& state, IntegrationMethod method) {
    const int bodies = static_cast<int>(state.range(0));
    auto start = makePlanetarySystem(bodies);
    testing::FakeDialogs dialogs;
    auto m = std::make_unique<Model>(*start);
    m->dialogs = &dialogs;
    m->method = method;
    long sinceReset = 0;
    for (auto _ : state) {
        AdvanceOneStep(*m);
        benchmark::DoNotOptimize(m->bodies.at(1).X);
        if (++sinceReset == 1000) {
            state.PauseTiming();
            *m = *start;
            m->dialogs = &dialogs;
            m->method = method;
            sinceReset = 0;
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["bodies"] = m->bodies.BodyCount;
}

std::string nameOf(IntegrationMethod method) {
    return std::string("BM_Tick_") + methodName(method);
}

// Keeps each repetition's time per tick, for the table at the end.
class RateReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred) {
                times_[r.run_name.function_name + "/" + r.run_name.args].push_back(
                    r.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRates() const {
        std::printf("\nticks per second (min / median / max of %d runs)\n", kRepetitions);
        std::printf("%8s %10s %10s %10s %10s\n", "bodies", "method", "min", "median", "max");
        for (int n : kBodyCounts) {
            for (IntegrationMethod method : kAllMethods) {
                auto it = times_.find(nameOf(method) + "/" + std::to_string(n));
                if (it == times_.end()) {
                    continue;
                }
                std::vector<double> rates;
                for (double ns : it->second) {
                    rates.push_back(1e9 / ns);
                }
                std::sort(rates.begin(), rates.end());
                std::printf("%8d %10s %10.0f %10.0f %10.0f\n", n, methodName(method), rates.front(),
                            rates[rates.size() / 2], rates.back());
            }
        }
    }

  private:
    std::map<std::string, std::vector<double>> times_;  // nanoseconds per tick
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (IntegrationMethod method : kAllMethods) {
        auto* b = benchmark::RegisterBenchmark(nameOf(method).c_str(), tick, method);
        for (int n : kBodyCounts) {
            b->Arg(n);
        }
        b->Repetitions(kRepetitions)->ReportAggregatesOnly(false);
    }
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRates();
    benchmark::Shutdown();
    return 0;
}
