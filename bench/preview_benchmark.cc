// SPDX-License-Identifier: GPL-3.0-or-later
// How long the path preview of 2000 ticks takes at 10, 50 and 100 bodies for every method:
// the whole path on the calling thread, the worker from the request to the whole path, and
// to its first published piece (what the window can draw first). Min, median and max of
// seven runs, in milliseconds. The system is a planetary one (a heavy body and the others on
// near-circular orbits about it at the default Kappa and accuracy), merges on as by default.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

#include "commands/model.h"
#include "commands/path_preview.h"
#include "core/integrators/method.h"
#include "preview/preview_worker.h"
#include "support/systems.h"

namespace {

using namespace sidereon;
using Clock = std::chrono::steady_clock;

constexpr int kBodyCounts[] = {10, 50, 100};
constexpr int kRuns = 7;
constexpr int kTicks = 2000;

std::unique_ptr<Model> makePlanetarySystem(int bodies, IntegrationMethod method) {
    auto m = std::make_unique<Model>();
    testing::useDefaultSettings(*m);
    m->method = method;
    m->extras.previewTicks = kTicks;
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

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Spread {
    double min, median, max;
};

Spread spread(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

}  // namespace

int main() {
    std::printf("path preview of %d ticks, ms (min / median / max of %d runs)\n", kTicks, kRuns);
    std::printf("%-9s %6s  %-26s %-26s %-26s\n", "method", "bodies", "whole, this thread",
                "worker, whole", "worker, first piece");
    for (IntegrationMethod method : kAllMethods) {
        for (int bodies : kBodyCounts) {
            auto m = makePlanetarySystem(bodies, method);
            const PreviewInput input = previewInput(*m);
            std::vector<double> direct, whole, first;
            for (int run = 0; run < kRuns; ++run) {
                auto t0 = Clock::now();
                const PreviewPath path = ComputePreview(input);
                direct.push_back(ms(Clock::now() - t0));
                if (path.ticksDone != kTicks) {
                    std::printf("  (the path stopped after %d ticks)\n", path.ticksDone);
                }

                PreviewWorker worker;
                PreviewPath seen;
                t0 = Clock::now();
                worker.request(input);
                while (worker.read(seen), seen.ticksDone == 0) {
                    std::this_thread::yield();
                }
                first.push_back(ms(Clock::now() - t0));
                worker.wait();
                whole.push_back(ms(Clock::now() - t0));
            }
            const Spread d = spread(direct), w = spread(whole), f = spread(first);
            std::printf("%-9s %6d  %7.2f %7.2f %7.2f    %7.2f %7.2f %7.2f    %7.2f %7.2f %7.2f\n",
                        methodName(method), bodies, d.min, d.median, d.max, w.min, w.median, w.max,
                        f.min, f.median, f.max);
        }
    }
    return 0;
}
