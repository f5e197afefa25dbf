// One tick (step, then collisions) of the project's code beside the literal ordered scans.
// Prints, after the table, the speed-up of the project's tick at each body count.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "commands/model.h"
#include "core/collisions.h"
#include "core/simulation.h"
#include "support/fake_dialogs.h"
#include "support/literal_tick.h"
#include "support/systems.h"

namespace {

using namespace sidereon;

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

template <bool Literal>
void tick(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    auto start = makeSystem(bodies);
    auto m = std::make_unique<Model>(*start);
    testing::FakeDialogs dialogs;
    m->dialogs = &dialogs;
    long sinceReset = 0;
    for (auto _ : state) {
        if constexpr (Literal) {
            testing::literalTick(*m);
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
}

void BM_Tick(benchmark::State& state) {
    tick<false>(state);
}
void BM_LiteralTick(benchmark::State& state) {
    tick<true>(state);
}

BENCHMARK(BM_Tick)->Arg(2)->Arg(10)->Arg(50)->Arg(100);
BENCHMARK(BM_LiteralTick)->Arg(2)->Arg(10)->Arg(50)->Arg(100);

// Keeps each run's time per iteration so that the ratios come from this very run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
                times_[r.benchmark_name()] = r.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void printRatios() const {
        for (int n : {2, 10, 50, 100}) {
            auto fast = times_.find("BM_Tick/" + std::to_string(n));
            auto plain = times_.find("BM_LiteralTick/" + std::to_string(n));
            if (fast != times_.end() && plain != times_.end() && fast->second > 0) {
                std::printf("speed-up at %3d bodies: %.2fx\n", n, plain->second / fast->second);
            }
        }
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
