// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/run_control.h"

#include <charconv>
#include <cmath>

#include "commands/history.h"
#include "commands/model.h"
#include "core/number_text.h"
#include "core/system_stats.h"

namespace sidereon {

// Starts and stops the simulation and carries it through each tick. A timer event passes through
// RunTickOnce, which refuses a nested tick, to RunTick, which advances the bodies, adds to the
// clock, tells the listener and redraws. SimulationStep hands its report to applyStepReport before
// collisions are handled, so the panels and offsets set there describe the state before any merge.
// ToggleRun flips the running state, so callers that need a definite state check it first.
void applyStepReport(Model& model, const StepReport& report) {
    if (report.momentumChanged) {
        char text[kNumberTextCapacity + 4] = "p= ";
        // The prefix fills three characters, so the number starts at index 3 and `n` counts both.
        std::size_t n = 3 + formatFixedTo(text + 3, sizeof text - 3, report.momentum, 5, 2,
                                          model.decimalSeparator);
        model.status.setPanel(1, std::string_view(text, n));
    }
    if (report.outOfRange) [[unlikely]] {
        model.status.setPanel(3, kOutOfRangeText);
    }
    if (report.follows) {
        model.view.OffsetX = report.offsetX;
        model.view.OffsetY = report.offsetY;
    } else if (model.extras.followCentre) {
        // Where the follow of a body centres its body, this follow centres the centre of
        // mass; choosing either ends the other, so only one is ever on.
        followCentreOfMass(model);
    }
    char count[16];
    auto result = std::to_chars(count, count + sizeof count, report.bodyCount);
    // to_chars writes no terminating zero; the length comes from result.ptr.
    model.status.setPanel(2, std::string_view(count, static_cast<std::size_t>(result.ptr - count)));
}

void stopOutOfRange(Model& model) {
    if (model.run.Running()) {
        ToggleRun(model);
    }
    // Must follow ToggleRun, which puts kStoppedText into the same panel.
    model.status.setPanel(3, kOutOfRangeText);
}

StepReport AdvanceOneStep(Model& model) {
    const StepReport report = SimulationStep(model);
    HandleCollisions(model);
    return report;
}

void followCentreOfMass(Model& model) {
    const CentreOfMassPoint c = CentreOfMass(model.bodies);
    // With no centre found, or one that is not finite, the view stays where it was.
    if (c.found && std::isfinite(c.x) && std::isfinite(c.y)) {
        model.view.OffsetX = -c.x;
        model.view.OffsetY = -c.y;
    }
}

void RunTick(Model& model) {
    // A step that goes out of range stops the run inside this call, yet the rest of the tick still
    // completes.
    const StepReport report = AdvanceOneStep(model);
    model.simulatedTime += report.timeAdvanced;  // the program's one sum of tick lengths
    if (model.tickListener != nullptr) {
        model.tickListener->tickDone(model, report);
    }
    model.trails.record(model.bodies);  // nothing while "Stopy" is off
    ClearCanvas(model);
    PlaceDiscs(model);
    DrawVelocityVectors(model);
    DrawAccelerationVectors(model);
    RefreshBodies(model);
}

bool RunTickOnce(Model& model) {
    RunState& run = model.run;
    if (run.tickInProgress) {
        return false;
    }
    // The destructor clears the flag on every way out, an exception included; a flag left set
    // would make all later ticks return false.
    struct InTick {
        RunState& run;
        explicit InTick(RunState& r) : run(r) { run.tickInProgress = true; }
        ~InTick() { run.tickInProgress = false; }
    } guard(run);
    RunTick(model);
    return true;
}

void Timer1Timer(Model& model) {
    if (model.run.Running()) {
        RunTickOnce(model);
    }
}

void ToggleRun(Model& model) {
    model.step.StepCounter = 0;
    ClearCanvas(model);  // the window's full repaint wipes the overlay
    DrawVelocityVectors(model);
    DrawAccelerationVectors(model);
    model.run.setRunning(!model.run.Running());
    if (model.run.Running()) {
        // The energy baseline is set before runStarted, so the listener already finds it in the
        // model.
        model.run.startEnergy = ComputeSystemStats(model.bodies, model.settings.Kappa).total;
        if (model.tickListener != nullptr) {
            model.tickListener->runStarted(model);
        }
        if (model.bodies.BodyCount != 0) {
            model.status.setPanel(3, kRunningText);
        }
        model.status.setStart1Caption("Stop");
        ClearCanvas(model);
        RefreshBodies(model);
    } else {
        model.status.setPanel(3, kStoppedText);
        model.status.setStart1Caption("Start");
        DrawVelocityVectors(model);
        DrawAccelerationVectors(model);
    }
}

namespace {
void negateAll(Model& model) {
    // Goes over all the slots, free ones too, not just the active bodies.
    for (int n = 1; n <= kMaxBodies; ++n) {
        Body& b = model.bodies.at(n);
        b.VX = -b.VX;
        b.VY = -b.VY;
    }
}
}  // namespace

void ReverseVelocities(Model& model) {
    EditSnapshot before = takeEditSnapshot(model, nullptr);
    if (model.run.Running()) {
        // Stopping and restarting around the change takes a new startEnergy, zeroes StepCounter
        // and tells the listener of a new run.
        ToggleRun(model);
        negateAll(model);
        ToggleRun(model);
    } else {
        negateAll(model);
        ClearCanvas(model);
        RefreshBodies(model);
        DrawVelocityVectors(model);
        DrawAccelerationVectors(model);
    }
    recordEdit(model, std::move(before));
}

// No snapshot is recorded, so the reset is not a step of the history.
void ResetClock(Model& model) {
    model.simulatedTime = 0.0;
    model.canvas.touch();
}

void StartOrStop(Model& model) {
    ToggleRun(model);
    model.status.setStart1Caption(model.run.Running() ? "Stop" : "Start");
}

}  // namespace sidereon
