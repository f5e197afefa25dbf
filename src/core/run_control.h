#pragma once

#include <string_view>

namespace sidereon {

struct Model;

inline constexpr std::string_view kRunningText = "Simulace je v chodu...";
inline constexpr std::string_view kStoppedText = "Vstup uživatele...";

struct RunState {
    bool Running = false;
    bool tickInProgress = false;  // a message box inside a tick must not start another tick
};

// One tick: step, collisions, clear, place the discs, both overlays, repaint the discs.
void RunTick(Model& model);
// The 1 ms timer's handler: one tick while running; a tick arriving during a tick is dropped.
void Timer1Timer(Model& model);
void ToggleRun(Model& model);
void ReverseVelocities(Model& model);
// The pop-up's "Start"/"Stop": toggles and sets its caption from the new state once more.
void Start1Click(Model& model);

}  // namespace sidereon
