// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace sidereon {

struct Model;
struct StepReport;

inline constexpr std::string_view kRunningText = "Simulace je v chodu...";
inline constexpr std::string_view kStoppedText = "Vstup uživatele...";

// Told every time the simulation starts or stops, so the window can run its clock only while
// the simulation does.
class RunStateListener {
  public:
    virtual ~RunStateListener() = default;
    virtual void runningChanged(bool running) = 0;
};

// Hears the run's ticks: a start, then each tick after its collisions (a few additions, no
// heap, where it is to keep the tick as fast).
class TickListener {
  public:
    virtual ~TickListener() = default;
    virtual void runStarted(const Model& model) = 0;
    virtual void tickDone(const Model& model, const StepReport& report) = 0;
};

class RunState {
  public:
    bool Running() const { return running_; }
    // The one way the run state changes; the listener hears of every change.
    void setRunning(bool running) {
        if (running == running_) {
            return;
        }
        running_ = running;
        if (listener_ != nullptr) {
            listener_->runningChanged(running_);
        }
    }
    void setListener(RunStateListener* listener) { listener_ = listener; }

    bool tickInProgress = false;  // a message box inside a tick must not start another tick
    // The total energy when the run last started (ToggleRun to running): what the energy
    // drift is measured from. Nothing before the first start, nor after an edit or an undo
    // that changed the energy of a stopped system; a running one measures from the edit.
    std::optional<double> startEnergy;

  private:
    bool running_ = false;
    RunStateListener* listener_ = nullptr;
};

// RunTick, unless a tick is already in progress (a modal window's loop delivering the clock
// inside one): false then, and nothing happens.
bool RunTickOnce(Model& model);

// What a step reported, into the status panels and the view: the momentum (when it changed),
// the body count, the followed body's offset, the state panel when a body was held.
void applyStepReport(Model& model, const StepReport& report);
// Puts the centre of mass of the active bodies at the view's centre ("Sledovat těžiště");
// an empty table or a centre that is not finite leaves the view as it is.
void followCentreOfMass(Model& model);
// After a step that held a body at the end of the range: a run stops, and the state panel
// says why.
void stopOutOfRange(Model& model);
// One step, then the collision pass: how the system advances everywhere it does. Its report
// says the time the tick covered and whether the step held a body at the end of the range
// (a run then stops, as after stopOutOfRange).
StepReport AdvanceOneStep(Model& model);
// One tick: the step and its collisions, the clock, the tick's listener, the trails when
// they are on, clear, place the discs, both overlays, repaint the discs.
void RunTick(Model& model);
// "Vynulovat čas": the system's clock back to 0.
void ResetClock(Model& model);
// The 1 ms timer's handler: one tick while running; a tick arriving during a tick is dropped.
void Timer1Timer(Model& model);
void ToggleRun(Model& model);
void ReverseVelocities(Model& model);
// The pop-up's "Start"/"Stop": toggles and sets its caption from the new state once more.
void StartOrStop(Model& model);

}  // namespace sidereon
