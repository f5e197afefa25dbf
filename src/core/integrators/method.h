// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/body_table.h"
#include "core/integrators/ias15_state.h"
#include "core/settings.h"
#include "core/simulation.h"

namespace sidereon {

// How a tick advances the bodies. Euler is the step the program has always taken and the
// default everywhere; the others are chosen by the user.
enum class IntegrationMethod { Euler, Leapfrog, Pefrl, Ias15 };

inline constexpr std::size_t kMethodCount = 4;

struct MethodState;

// Everything the program says about one method; methods.cc holds one row for each, in the
// enum's order, which is the order every list and menu shows them in.
struct MethodInfo {
    IntegrationMethod method;
    const char* name;     // on the command line and in the program's own settings
    const char* caption;  // how the windows name it (Czech; ui/ shows it translated)
    int order;            // of accuracy
    bool carriesState;    // a tick continues from what the last one left in MethodState
    StepReport (*tick)(BodyTable&, StepState&, MethodState&, const Settings&);
};

const MethodInfo& methodInfo(IntegrationMethod method);

// Every method, in the rows' order.
extern const std::array<IntegrationMethod, kMethodCount> kAllMethods;

// "euler", "leapfrog", "pefrl", "ias15".
const char* methodName(IntegrationMethod method);
// "Eulerova metoda (1. řád)": the caption with its order.
std::string_view methodCaption(IntegrationMethod method);
// The order of accuracy (1, 2, 4, 15).
int methodOrder(IntegrationMethod method);
// A name as methodName gives it, in any case.
std::optional<IntegrationMethod> methodFromName(std::string_view name);
// "euler, leapfrog, pefrl, ias15", for messages.
std::string methodNameList();

// What the other methods carry from one tick to the next: the system as their last tick left
// it and what they worked out for it. Anything that changes the bodies, Kappa or the tick's
// length between two ticks (an edit, a merge, a load, a setting, another method) makes the
// next tick a fresh start, found by comparing the table with what was left.
struct MethodState {
    IntegrationMethod method = IntegrationMethod::Euler;
    bool valid = false;
    double kappa = 0.0;
    double tick = 0.0;
    int count = 0;
    int slot[kMaxBodies] = {};
    double x[kMaxBodies] = {}, y[kMaxBodies] = {};
    double vx[kMaxBodies] = {}, vy[kMaxBodies] = {};
    double mass[kMaxBodies] = {};
    // Leapfrog: the accelerations at the positions it left, the next tick's first kick.
    double ax[kMaxBodies] = {}, ay[kMaxBodies] = {};
    Ias15State ias15;
};

// The simulated time one tick of the other methods covers: the standard step's length when
// no pair is close, TimeStep x (StepThreshold = 0 ? 1 : StepDetail).
double tickLength(const Settings& settings);

// One tick of `method`. Euler is SimulationStep itself; the others take no closest-pair
// shrink and no momentum correction, keep Kappa m1 m2 / d^2 between every pair, and set DVX,
// DVY to each body's velocity change over the tick. A method that carries no state leaves
// none for another to continue from.
StepReport AdvanceSystem(IntegrationMethod method, BodyTable& table, StepState& step,
                         MethodState& state, const Settings& settings);

}  // namespace sidereon
