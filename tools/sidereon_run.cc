// SPDX-License-Identifier: GPL-3.0-or-later
// sidereon-run: advances a saved system without the window.
//
//   sidereon-run [--settings FILE] [--steps N] [--out FILE] [--trace FILE] [--stats FILE]
//                [--every K] [--method NAME] SYSTEM

#include <signal.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "core/collisions.h"
#include "core/integrators/method.h"
#include "core/number_text.h"
#include "core/simulation.h"
#include "core/system_stats.h"
#include "files/settings_apply.h"
#include "files/settings_file.h"
#include "files/stats_csv.h"
#include "files/system_file.h"
#include "options.h"
#include "run_outputs.h"
#include "run_setup.h"
#include "trace_writer.h"

namespace {

using namespace sidereon;

struct Options {
    std::string settings;
    std::string out;
    std::string trace;
    std::string stats;
    std::string system;
    long long steps = 1000;
    long long every = 1;
    IntegrationMethod method = IntegrationMethod::Euler;
};

// The runner's options; each row stores what it takes into `o`.
tools::CommandLine runnerCommandLine(Options& o) {
    return {
        .program = "sidereon-run",
        .operand = "SYSTEM",
        .summary = "Advances a saved system (.pla) without the window and prints a summary line.",
        .options =
            {
                tools::settingsOption(&o.settings),
                tools::stepsOption(&o.steps, "the number of ticks (default 1000)"),
                {"--out", "FILE", "write the final system as the program saves one",
                 tools::takeText(&o.out)},
                {"--trace", "FILE", "write a CSV line per body after every K-th tick",
                 tools::takeText(&o.trace)},
                {"--stats", "FILE", "write a CSV line of energies, momentum and centre of mass",
                 tools::takeText(&o.stats)},
                tools::everyOption(&o.every, "the interval of the trace and the stats (default 1)"),
                tools::methodOption(&o.method),
            },
        .epilogue =
            "Exit status: 0 on success, 2 on a usage error or a file that cannot be read "
            "or written, 130 or 143 when SIGINT or SIGTERM stopped the run after a tick (the "
            "outputs then hold the run up to it).\n",
        .version = "sidereon-run " SIDEREON_VERSION
                   "\nLicense GPL-3.0-or-later: GNU GPL version 3 or later "
                   "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
                   "This is free software: you are free to change and redistribute it.\n"
                   "There is NO WARRANTY, to the extent permitted by law.",
    };
}

// File trouble shares its exit status with usage errors, as the epilogue tells the user; scripts
// may rely on that.
int fail(const std::string& message) {
    std::cerr << "sidereon-run: " << message << '\n';
    return tools::kUsageExit;
}

// Two outputs into one file would mix or replace each other, an output over the settings
// would lose the user's settings, and a trace or stats file over SYSTEM would empty it after
// it was read; each would end as a success with a file lost. The names are compared by what
// they point to, so no spelling of one file gets past. The final system over SYSTEM itself is
// a save of the system, as the window makes one. A character device (/dev/null, a terminal)
// loses nothing when two outputs share it.
std::optional<std::string> clashingFiles(const Options& o) {
    struct Named {
        const char* option;
        const std::string* path;
        bool output;
    };
    // The order carries meaning: the outputs stand before the inputs, so in a pair with i < j an
    // output, if there is one, is always the first. A new output belongs above SYSTEM.
    const Named names[] = {{"--out", &o.out, true},
                           {"--trace", &o.trace, true},
                           {"--stats", &o.stats, true},
                           {"SYSTEM", &o.system, false},
                           {"--settings", &o.settings, false}};
    std::vector<std::pair<const Named*, tools::FileIdentity>> given;
    for (const Named& n : names) {
        // An empty path means the option was not given, so it cannot clash.
        if (!n.path->empty()) {
            given.emplace_back(&n, tools::identifyFile(*n.path));
        }
    }
    for (std::size_t i = 0; i < given.size(); ++i) {
        for (std::size_t j = i + 1; j < given.size(); ++j) {
            const auto& [a, idA] = given[i];
            const auto& [b, idB] = given[j];
            if (!a->output || !tools::sameFile(idA, idB)) {
                continue;  // the outputs come first, so `a` is one where a clash matters
            }
            // Looking at one identity is enough, as both were just found to be the same file. The
            // pass holds only between two outputs: a device shared by --trace and --settings is
            // still refused.
            if (b->output && idA.characterDevice) {
                continue;
            }
            // Compares the addresses of the Options members, not their texts, to learn which two
            // options met.
            if (a->path == &o.out && b->path == &o.system) {
                continue;
            }
            // Gives "--out and --trace name the same file" for two outputs, "--trace names the
            // same file as SYSTEM" for an output over an input.
            return b->output ? std::string(a->option) + " and " + b->option + " name the same file"
                             : std::string(a->option) + " names the same file as " + b->option;
        }
    }
    return std::nullopt;
}

// Shortest text that reads back as the same double.
std::string realShortest(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The row the energy window's data file also writes for the same step.
void statsRow(std::ostream& out, const SystemStats& s, long long step) {
    std::string row;
    appendStatsRow(row, step, s);
    row += '\n';
    out << row;
}

int run(int argc, char** argv) {
    Options options;
    const tools::CommandLine line = runnerCommandLine(options);
    const tools::Parsed parsed = tools::parseArguments(line, argc, argv);
    if (auto status = tools::finishWithoutRun(line, parsed, std::cout, std::cerr)) {
        return *status;
    }
    options.system = parsed.operand;
    tools::installStopHandlers("sidereon-run");
    if (auto error = clashingFiles(options)) {
        return fail(*error);
    }

    Model model;
    tools::StderrDialogs dialogs("sidereon-run");
    model.dialogs = &dialogs;
    ParameterFields fields(model);
    if (auto error = tools::applySettings(model, fields, options.settings)) {
        return fail(*error);
    }
    if (auto error = tools::loadSystem(model, options.system)) {
        return fail(*error);
    }

    // Opened before the first tick: a target that cannot take its output ends the run now.
    tools::RunOutput trace("trace file");
    tools::RunOutput stats("stats file");
    tools::RunOutput out("system file");
    for (auto [output, path] : {std::pair{&trace, &options.trace},
                                std::pair{&stats, &options.stats}, std::pair{&out, &options.out}}) {
        if (!path->empty()) {
            if (auto error = output->open(*path)) {
                return fail(*error);
            }
        }
    }
    if (trace.isOpen()) {
        trace.stream() << "step,slot,x,y,vx,vy,mass,color\n";
    }
    if (stats.isOpen()) {
        stats.stream() << kStatsCsvHeader << '\n';
    }
    const double startEnergy = ComputeSystemStats(model.bodies, model.settings.Kappa).total;
    if (stats.isOpen()) {
        statsRow(stats.stream(), ComputeSystemStats(model.bodies, model.settings.Kappa), 0);
    }

    std::optional<TraceWriter> tracer;
    if (trace.isOpen()) {
        tracer.emplace(trace.stream());
    }
    model.method = options.method;  // after the settings, which must not choose it for us
    resetStepState(model);
    auto started = std::chrono::steady_clock::now();
    long long done = 0;
    // A stop asked for by a signal takes effect between ticks, so every output ends on the
    // whole rows of the last tick taken.
    while (done < options.steps && tools::stopSignal() == 0) {
        const long long step = ++done;
        AdvanceOneStep(model);
        if (tracer && step % options.every == 0) {
            tracer->record(model, step);
        }
        if (stats.isOpen() && (step % options.every == 0 || step == options.steps)) {
            statsRow(stats.stream(), ComputeSystemStats(model.bodies, model.settings.Kappa), step);
        }
    }
    const int stoppedBy = tools::stopSignal();
    if (stoppedBy != 0 && stats.isOpen() && done < options.steps && done % options.every != 0) {
        // The last row is the state the run ended in, as after a run's last tick.
        statsRow(stats.stream(), ComputeSystemStats(model.bodies, model.settings.Kappa), done);
    }
    if (tracer) {
        tracer->finish();  // the trace is part of the run's time
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (out.isOpen()) {
        const std::vector<std::uint8_t> bytes = encodeSystem(model);
        out.stream().write(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<std::streamsize>(bytes.size()));
    }
    // No target is replaced unless every output was written whole.
    for (tools::RunOutput* output : {&trace, &stats, &out}) {
        if (!output->isOpen()) {
            continue;
        }
        if (auto error = output->flush()) {
            trace.abandon();
            stats.abandon();
            out.abandon();
            return fail(*error);
        }
    }
    for (tools::RunOutput* output : {&trace, &stats, &out}) {
        if (output->isOpen()) {
            if (auto error = output->commit()) {
                return fail(*error);
            }
        }
    }

    std::string_view panel = model.status.panel(1);
    if (panel.empty()) {  // no step was taken
        panel = "p= 0.00";
    }
    panel.remove_prefix(std::min<std::size_t>(3, panel.size()));
    char rate[64];
    std::snprintf(rate, sizeof rate, "seconds=%.3f steps_per_second=%.0f", seconds,
                  seconds > 0 ? static_cast<double>(done) / seconds : 0.0);
    const std::optional<double> drift =
        RelativeDrift(startEnergy, ComputeSystemStats(model.bodies, model.settings.Kappa).total);
    std::cout << "steps=" << done << " bodies=" << model.bodies.BodyCount << " p=" << panel
              << " energy_drift=" << (drift ? realShortest(*drift) : std::string("nan")) << ' '
              << rate << " method=" << methodName(model.method) << '\n';
    if (stoppedBy != 0) {
        std::cerr << "sidereon-run: interrupted by " << (stoppedBy == SIGINT ? "SIGINT" : "SIGTERM")
                  << " after tick " << done << "; the outputs hold the run up to it\n";
        return 128 + stoppedBy;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Catching here makes sure that the stack is unwound and the destructors of open outputs run;
    // C++ does not promise that for an exception nobody catches.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "sidereon-run: " << e.what() << '\n';
        return 1;
    }
}
