// SPDX-License-Identifier: GPL-3.0-or-later
// The largest relative energy error |E - E0| / |E0| of every integration method on each
// preset over a number of ticks (10^5 unless given) at the default settings, as a table.
//
//   method_accuracy [TICKS]
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "commands/model.h"
#include "core/integrators/method.h"
#include "core/presets.h"
#include "core/system_stats.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"

namespace {

using namespace sidereon;

// Plays each preset with each integration method and prints one table row per preset. main hands a
// preset and a method to run, which builds a fresh model for that cell, takes the energy before
// the first tick and compares it with the energy after each one. The Outcome that comes back
// carries both error figures and the final body count, from which main decides whether the figure
// before the merge is printed.
struct NamedPreset {
    Preset preset;
    const char* name;
};

constexpr NamedPreset kPresets[] = {
    {Preset::TwoOrbiting, "two orbiting"},        {Preset::Lagrange, "Lagrange"},
    {Preset::FourOrbiting, "four orbiting"},      {Preset::OneAroundHeavy, "one around heavy"},
    {Preset::TwoAroundHeavy, "two around heavy"},
};

struct Outcome {
    double worst = 0;
    double beforeMerge = 0;  // the largest error while every body is still there
    int bodies = 0;
};

Outcome run(Preset preset, IntegrationMethod method, long ticks) {
    testing::FakeDialogs dialogs;
    Model m;
    m.dialogs = &dialogs;
    m.method = method;
    testing::useDefaultSettings(m);
    for (const PresetBody& b : presetBodies(preset)) {
        AddBody(m, b.color, b.X, b.Y, b.VX, b.VY, b.Mass);
    }
    const double e0 = ComputeSystemStats(m.bodies, m.settings.Kappa).total;
    const int count = m.bodies.BodyCount;
    bool merged = false;
    Outcome o;
    for (long t = 0; t < ticks; ++t) {
        AdvanceOneStep(m);
        const double e = ComputeSystemStats(m.bodies, m.settings.Kappa).total;
        const double error = std::fabs((e - e0) / e0);
        // Written as a negation so that a NaN error, for which the comparison is false, is stored
        // too; error > o.worst would skip it.
        if (!(error <= o.worst)) {
            o.worst = error;
        }
        // Set before the next test, so the tick that merges counts only towards worst: errors of
        // 1e-9, 2e-9 and then 1e-3 on the merge give worst 1e-3 and beforeMerge 2e-9.
        merged = merged || m.bodies.BodyCount != count;
        if (!merged && !(error <= o.beforeMerge)) {
            o.beforeMerge = error;
        }
    }
    o.bodies = m.bodies.BodyCount;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const long ticks = argc > 1 ? std::atol(argv[1]) : 100000;
    std::printf(
        "largest |E - E0| / |E0| over %ld ticks at the default settings; before the first "
        "merge, where one came; bodies left\n",
        ticks);
    std::printf("%-18s", "preset");
    for (IntegrationMethod method : kAllMethods) {
        std::printf(" %28s", methodName(method));
    }
    std::printf("\n");
    for (const NamedPreset& p : kPresets) {
        std::printf("%-18s", p.name);
        for (IntegrationMethod method : kAllMethods) {
            const Outcome o = run(p.preset, method, ticks);
            if (o.bodies != static_cast<int>(presetBodies(p.preset).size())) {
                std::printf(" %8.2e (%8.2e) %3d", o.worst, o.beforeMerge, o.bodies);
            } else {
                // Ten blanks take the place of the bracketed figure, eight characters and two
                // brackets, so the body count keeps its column.
                std::printf(" %8.2e %10s %3d", o.worst, "", o.bodies);
            }
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
