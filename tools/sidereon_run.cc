// SPDX-License-Identifier: GPL-3.0-or-later
// sidereon-run: advances a saved system without the window.
//
//   sidereon-run [--settings FILE] [--steps N] [--out FILE] [--trace FILE] [--stats FILE]
//                [--every K] [--method NAME] SYSTEM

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
#include "files/atomic_file.h"
#include "files/settings_apply.h"
#include "files/settings_file.h"
#include "files/stats_csv.h"
#include "files/system_file.h"
#include "options.h"
#include "trace_writer.h"

namespace {

using namespace sidereon;

// Message boxes become lines on standard error, each distinct one once per run.
class StderrDialogs : public UserDialogs {
  public:
    void showMessage(std::string_view text, std::string_view caption) override {
        std::string line = std::string(caption) + ": " + std::string(text);
        if (shown_.insert(line).second) {
            std::cerr << "sidereon-run: " << line << '\n';
        }
    }

    bool askYesNo(std::string_view, std::string_view) override { return false; }

  private:
    std::set<std::string> shown_;
};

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
    auto takeMethod = [&o](std::string_view text) -> std::optional<std::string> {
        if (auto method = methodFromName(text)) {
            o.method = *method;
            return std::nullopt;
        }
        return "must be one of " + methodNameList();
    };
    return {
        .program = "sidereon-run",
        .operand = "SYSTEM",
        .summary = "Advances a saved system (.pla) without the window and prints a summary line.",
        .options =
            {
                {"--settings", "FILE",
                 "the settings file to apply (default: the standard settings)",
                 tools::takeText(&o.settings)},
                {"--steps", "N", "the number of ticks (default 1000)",
                 tools::takeCount(&o.steps, 0)},
                {"--out", "FILE", "write the final system as the program saves one",
                 tools::takeText(&o.out)},
                {"--trace", "FILE", "write a CSV line per body after every K-th tick",
                 tools::takeText(&o.trace)},
                {"--stats", "FILE", "write a CSV line of energies, momentum and centre of mass",
                 tools::takeText(&o.stats)},
                {"--every", "K", "the interval of the trace and the stats (default 1)",
                 tools::takeCount(&o.every, 1)},
                {"--method", "NAME",
                 "the integration method: " + methodNameList() + " (default euler)", takeMethod},
            },
        .epilogue =
            "Exit status: 0 on success, 2 on a usage error or a file that cannot be read "
            "or written.\n",
        .version = "sidereon-run " SIDEREON_VERSION
                   "\nLicense GPL-3.0-or-later: GNU GPL version 3 or later "
                   "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
                   "This is free software: you are free to change and redistribute it.\n"
                   "There is NO WARRANTY, to the extent permitted by law.",
    };
}

int fail(const std::string& message) {
    std::cerr << "sidereon-run: " << message << '\n';
    return tools::kUsageExit;
}

bool sameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) {
        return true;  // both exist: links to one file count as one
    }
    std::error_code ecA, ecB;
    const fs::path pathA = fs::weakly_canonical(a, ecA);
    const fs::path pathB = fs::weakly_canonical(b, ecB);
    return !ecA && !ecB && pathA == pathB;
}

// Two outputs into one file would mix or replace each other, and a trace or stats file over
// an input would empty it after it was read; either would end as a success with a file lost.
std::optional<std::string> clashingFiles(const Options& o) {
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--out", &o.out}, {"--trace", &o.trace}, {"--stats", &o.stats}};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
            if (!outputs[i].second->empty() && !outputs[j].second->empty() &&
                sameFile(*outputs[i].second, *outputs[j].second)) {
                return std::string(outputs[i].first) + " and " + outputs[j].first +
                       " name the same file";
            }
        }
    }
    const std::pair<const char*, const std::string*> inputs[] = {{"SYSTEM", &o.system},
                                                                 {"--settings", &o.settings}};
    for (std::size_t i = 1; i < std::size(outputs); ++i) {
        for (const auto& [name, file] : inputs) {
            if (!outputs[i].second->empty() && !file->empty() &&
                sameFile(*outputs[i].second, *file)) {
                return std::string(outputs[i].first) + " names the same file as " + name;
            }
        }
    }
    return std::nullopt;
}

std::string openFailure(const std::string& path, bool notRegular, int error, const char* what) {
    if (notRegular) {
        return path + ": not a regular file";
    }
    return path + ": cannot open the " + what + " (" + std::strerror(error) + ")";
}

// Takes the settings as the window's start-up does: the last whole record stays in effect
// (each one replaces every setting), it is written into the tool-bar fields, and the fields'
// change handling brings Kappa, Zoom and TimeStep to the values their texts show.
std::optional<std::string> applySettingsFile(Model& model, ParameterFields& fields,
                                             const std::string& path) {
    SettingsFileContents contents = readSettingsFileContents(path);
    if (!contents.opened) {
        return openFailure(path, contents.notRegular, contents.openError, "settings file");
    }
    if (!contents.complete) {
        return path + ": the settings file ends inside a record or cannot be read";
    }
    if (contents.last) {
        ApplySettingsRecord(model, *contents.last, &fields);
    }
    return std::nullopt;
}

std::optional<std::string> loadSystem(Model& model, const std::string& path) {
    InputFile in(path);
    if (!in.isOpen()) {
        return openFailure(path, in.notRegular(), in.openError(), "system file");
    }
    ClearBodies(model);
    LoadOutcome outcome = readSystemRecords(model, in.stream());
    const std::string where = " (record " + std::to_string(outcome.recordsRead + 1) + ")";
    switch (outcome.error) {
        case LoadError::None:
            break;
        case LoadError::Unreadable:
            return path + ": cannot read the system file" + where;
        case LoadError::PartialRecord:
            return path + ": the system file ends inside a record" + where;
        case LoadError::BadRecord:
            return path + ": a record has a negative mass or a value that is not a number" + where;
    }
    HandleCollisions(model);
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
    if (auto error = clashingFiles(options)) {
        return fail(*error);
    }

    Model model;
    StderrDialogs dialogs;
    model.dialogs = &dialogs;
    ParameterFields fields(model);
    if (options.settings.empty()) {
        ApplySettingsRecord(model, defaultSettings(PlatformFamily::NT), &fields);
    } else if (auto error = applySettingsFile(model, fields, options.settings)) {
        return fail(*error);
    }
    TakeParameterFieldsIntoForce(model, fields);
    if (auto error = loadSystem(model, options.system)) {
        return fail(*error);
    }

    std::ofstream trace;
    if (!options.trace.empty()) {
        trace.open(options.trace, std::ios::binary | std::ios::trunc);
        if (!trace) {
            return fail(options.trace + ": cannot create the trace file");
        }
        trace << "step,slot,x,y,vx,vy,mass,color\n";
    }

    std::ofstream stats;
    if (!options.stats.empty()) {
        stats.open(options.stats, std::ios::binary | std::ios::trunc);
        if (!stats) {
            return fail(options.stats + ": cannot create the stats file");
        }
        stats << kStatsCsvHeader << '\n';
    }
    const double startEnergy = ComputeSystemStats(model.bodies, model.settings.Kappa).total;
    if (stats.is_open()) {
        statsRow(stats, ComputeSystemStats(model.bodies, model.settings.Kappa), 0);
    }

    std::optional<TraceWriter> tracer;
    if (trace.is_open()) {
        tracer.emplace(trace);
    }
    model.method = options.method;  // after the settings, which must not choose it for us
    resetStepState(model);
    auto started = std::chrono::steady_clock::now();
    for (long long step = 1; step <= options.steps; ++step) {
        AdvanceOneStep(model);
        if (tracer && step % options.every == 0) {
            tracer->record(model, step);
        }
        if (stats.is_open() && (step % options.every == 0 || step == options.steps)) {
            statsRow(stats, ComputeSystemStats(model.bodies, model.settings.Kappa), step);
        }
    }
    if (tracer) {
        tracer->finish();  // the trace is part of the run's time
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (trace.is_open()) {
        trace.close();
        if (!trace) {
            return fail(options.trace + ": cannot write the trace file");
        }
    }
    if (stats.is_open()) {
        stats.close();
        if (!stats) {
            return fail(options.stats + ": cannot write the stats file");
        }
    }
    if (!options.out.empty()) {
        std::vector<std::uint8_t> bytes = encodeSystem(model);
        if (!writeFileAtomically(options.out, bytes.data(), bytes.size())) {
            return fail(options.out + ": cannot write the system file");
        }
    }

    std::string_view panel = model.status.panel(1);
    if (panel.empty()) {  // no step was taken
        panel = "p= 0.00";
    }
    panel.remove_prefix(std::min<std::size_t>(3, panel.size()));
    char rate[64];
    std::snprintf(rate, sizeof rate, "seconds=%.3f steps_per_second=%.0f", seconds,
                  seconds > 0 ? static_cast<double>(options.steps) / seconds : 0.0);
    const std::optional<double> drift =
        RelativeDrift(startEnergy, ComputeSystemStats(model.bodies, model.settings.Kappa).total);
    std::cout << "steps=" << options.steps << " bodies=" << model.bodies.BodyCount << " p=" << panel
              << " energy_drift=" << (drift ? realShortest(*drift) : std::string("nan")) << ' '
              << rate << " method=" << methodName(model.method) << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "sidereon-run: " << e.what() << '\n';
        return 1;
    }
}
