// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a tick of any method carries from one tick to the next and what it reports.

#include <cstdint>

namespace sidereon {

// The state the step carries from one step to the next.
struct StepState {
    std::int32_t StepCounter = 0;  // steps since the last start or stop
    double MinDistance = 0.0;      // closest pair of this step, starting from StepThreshold
    double StepFactor = 1.0;
    double MomentumBeforeX = 0.0, MomentumBeforeY = 0.0;
    double MomentumAfterX = 0.0, MomentumAfterY = 0.0;
    bool momentumTextStale = true;  // panel 1 is rewritten only when the momentum changed
    bool outOfRange = false;        // the latest step held a body at the end of the range
};

// What a step leaves for the window, which the tick applies before the collision pass: the
// momentum panel's value, the body count, the followed body's offset, a body held at the end
// of the range. The step itself writes no text and moves no view.
struct StepReport {
    bool momentumChanged = false;  // panel 1 shows a new value
    double momentum = 0.0;         // |MomentumBefore| of the latest correction step
    std::int32_t bodyCount = 0;    // panel 2
    bool follows = false;          // the followed body is active: the view centres it
    double offsetX = 0.0, offsetY = 0.0;
    bool outOfRange = false;  // a body was held: a run stops, panel 3 says why
    // The simulated time the tick covered: the standard step's shrinks near a close pair.
    double timeAdvanced = 0.0;
};

// Sign of x as a real: 1, 0 or -1.
inline double Sign(double x) {
    return x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0);
}

}  // namespace sidereon
