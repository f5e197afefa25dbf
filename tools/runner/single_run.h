// SPDX-License-Identifier: GPL-3.0-or-later
// One run of the runner as a function over its own state: a plan in, the outputs' streams
// out. A run owns its model, its settings and its message lines, so a sweep is a loop over
// runs and a worker thread runs one without sharing anything with the others.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "core/integrators/method.h"
#include "core/user_dialogs.h"

namespace sidereon::tools {

struct RunPlan {
    std::string system;    // the file to read; empty with `random`
    std::string settings;  // empty: the standard settings
    long long steps = 1000;
    long long every = 1;
    IntegrationMethod method = IntegrationMethod::Euler;
    std::optional<double> kappa;           // typed into the tool bar's G after the settings
    std::optional<std::int32_t> accuracy;  // and into Ac
    double perturb = 0.0;
    std::uint64_t seed = 0;
    std::optional<int> random;  // the bodies of a random system, made in place of reading one
};

// Where a run writes as it goes; a null stream is an output not asked for.
struct RunSinks {
    std::ostream* trace = nullptr;
    std::ostream* stats = nullptr;
};

struct RunResult {
    long long done = 0;  // ticks taken
    int bodies = 0;
    std::string momentumPanel;  // panel 1's number, "0.00" before any tick
    std::optional<double> energyDrift;
    double seconds = 0;
    bool interrupted = false;  // a signal ended it before its last tick
    bool held = false;         // tick `done` held a body at the end of the range: it ends there
};

// Message boxes as lines, each distinct one once per run, in the order shown.
class CollectedDialogs : public UserDialogs {
  public:
    void showMessage(std::string_view text, std::string_view caption) override;
    bool askYesNo(std::string_view, std::string_view) override { return false; }
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::set<std::string> shown_;
    std::vector<std::string> lines_;
};

class SingleRun {
  public:
    SingleRun();
    SingleRun(const SingleRun&) = delete;
    SingleRun& operator=(const SingleRun&) = delete;

    // The settings (the file's last record, or the standard ones), then Kappa and the
    // accuracy as typed into the tool bar, the fields taken into force as at start-up; then
    // the system, read (its touching bodies merged as a load does) or made at random; then
    // the perturbation. A message when any of it fails; nothing has ticked then.
    std::optional<std::string> prepare(const RunPlan& plan);

    // Writes the outputs' headers and first rows, then ticks until the plan's count, until a
    // tick holds a body at the end of the range (where the window stops; that tick is the
    // last, and the stats end on its row), or until SIGINT or SIGTERM asks the process to
    // stop (looked at before every tick). The ticks
    // taken are added to `ticks`, where there is one, every 64 ticks and at the end. The
    // trace is finished before it returns.
    RunResult advance(const RunPlan& plan, const RunSinks& sinks,
                      std::atomic<long long>* ticks = nullptr);

    // Kappa and the accuracy typed into the tool bar as the plan's are, then taken into
    // force (the variable step starts afresh); nothing without either.
    void typeParameters(std::optional<double> kappa, std::optional<std::int32_t> accuracy);
    // What a run does before its first tick: the method chosen, the step state as a start
    // leaves it.
    void start(IntegrationMethod method);

    const Model& model() const { return model_; }
    // For a caller that drives the ticks itself (the Python module), between its own calls.
    Model& model() { return model_; }
    ParameterFields& fields() { return fields_; }
    const CollectedDialogs& dialogs() const { return dialogs_; }

  private:
    alignas(64) Model model_;  // the packed arrays start on a cache line, wherever the run lives
    CollectedDialogs dialogs_;
    ParameterFields fields_{model_};
};

// The trace file's header, as the runner writes it.
inline constexpr const char* kTraceHeader = "step,slot,x,y,vx,vy,mass,color\n";

// The shortest text that reads back as the same double.
std::string realShortest(double v);

}  // namespace sidereon::tools
