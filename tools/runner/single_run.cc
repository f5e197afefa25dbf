// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner/single_run.h"

#include <charconv>
#include <chrono>
#include <cstring>

#include "common/run_outputs.h"
#include "common/run_setup.h"
#include "core/collisions.h"
#include "core/integrators/euler.h"
#include "core/system_stats.h"
#include "ensemble/random_system.h"
#include "files/atomic_file.h"
#include "files/settings_apply.h"
#include "files/settings_file.h"
#include "files/stats_csv.h"
#include "files/system_file.h"
#include "runner/trace_writer.h"

namespace sidereon::tools {

namespace {

void statsRow(std::ostream& out, const SystemStats& s, long long step) {
    std::string row;
    appendStatsRow(row, step, s);
    row += '\n';
    out << row;
}

}  // namespace

std::string realShortest(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

void CollectedDialogs::showMessage(std::string_view text, std::string_view caption) {
    std::string line = std::string(caption) + ": " + std::string(text);
    if (shown_.insert(line).second) {
        lines_.push_back(std::move(line));
    }
}

SingleRun::SingleRun() {
    model_.dialogs = &dialogs_;
}

std::optional<std::string> SingleRun::prepare(const RunPlan& plan) {
    if (auto error = applySettings(model_, fields_, plan.settings)) {
        return error;
    }
    typeParameters(plan.kappa, plan.accuracy);
    if (plan.random) {
        if (auto error = ensemble::makeRandomSystem(model_.bodies, *plan.random, plan.seed,
                                                    model_.settings.Kappa)) {
            return error;
        }
    } else if (auto error = loadSystem(model_, plan.system)) {
        return error;
    }
    if (plan.perturb != 0.0) {
        if (auto error = ensemble::perturb(model_.bodies, plan.perturb, plan.seed)) {
            return error;
        }
    }
    return std::nullopt;
}

void SingleRun::typeParameters(std::optional<double> kappa, std::optional<std::int32_t> accuracy) {
    // As a user types them into the tool bar: the shortest text of the value reads back
    // as the very same double.
    if (kappa) {
        fields_.setKappaText(realShortest(*kappa));
    }
    if (accuracy) {
        fields_.setAccuracyText(std::to_string(*accuracy));
    }
    if (kappa || accuracy) {
        TakeParameterFieldsIntoForce(model_, fields_);  // the variable step starts afresh
    }
}

void SingleRun::start(IntegrationMethod method) {
    model_.method = method;  // after the settings, which must not choose it for us
    resetStepState(model_);
}

RunResult SingleRun::advance(const RunPlan& plan, const RunSinks& sinks,
                             std::atomic<long long>* ticks) {
    Model& model = model_;
    if (sinks.trace) {
        *sinks.trace << kTraceHeader;
    }
    if (sinks.stats) {
        *sinks.stats << kStatsCsvHeader << '\n';
    }
    const double startEnergy = ComputeSystemStats(model.bodies, model.settings.Kappa).total;
    if (sinks.stats) {
        statsRow(*sinks.stats, ComputeSystemStats(model.bodies, model.settings.Kappa), 0);
    }
    std::optional<TraceWriter> tracer;
    if (sinks.trace) {
        tracer.emplace(*sinks.trace);
    }
    start(plan.method);
    RunResult result;
    const auto started = std::chrono::steady_clock::now();
    long long done = 0;
    bool stopped = false;
    // A stop takes effect between ticks, so every output ends on the whole rows of the last
    // tick taken.
    long long unpublished = 0;
    bool held = false;
    while (!held && done < plan.steps && !(stopped = stopSignal() != 0)) {
        const long long step = ++done;
        held = AdvanceOneStep(model).outOfRange;
        // Published in batches, so that a sweep's workers do not contend for one counter.
        if (ticks && ++unpublished == 64) {
            ticks->fetch_add(unpublished, std::memory_order_relaxed);
            unpublished = 0;
        }
        if (tracer && step % plan.every == 0) {
            tracer->record(model, step);
        }
        if (sinks.stats && (step % plan.every == 0 || step == plan.steps)) {
            statsRow(*sinks.stats, ComputeSystemStats(model.bodies, model.settings.Kappa), step);
        }
    }
    if (ticks) {
        ticks->fetch_add(unpublished, std::memory_order_relaxed);
    }
    result.interrupted = stopped && done < plan.steps;
    result.held = held;
    if ((result.interrupted || held) && sinks.stats && done % plan.every != 0 &&
        done != plan.steps) {
        // The last row is the state the run ended in, as after a run's last tick.
        statsRow(*sinks.stats, ComputeSystemStats(model.bodies, model.settings.Kappa), done);
    }
    if (tracer) {
        tracer->finish();  // the trace is part of the run's time
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    result.done = done;
    result.bodies = model.bodies.BodyCount;
    std::string_view panel = model.status.panel(1);
    if (panel.empty()) {  // no step was taken
        panel = "p= 0.00";
    }
    panel.remove_prefix(std::min<std::size_t>(3, panel.size()));
    result.momentumPanel = panel;
    result.energyDrift =
        RelativeDrift(startEnergy, ComputeSystemStats(model.bodies, model.settings.Kappa).total);
    return result;
}

}  // namespace sidereon::tools
