// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/path_preview.h"

#include "commands/model.h"

namespace sidereon {

PreviewInput previewInput(const Model& model) {
    PreviewInput input;
    input.bodies = model.bodies;
    input.settings = model.settings;
    input.step = model.step;
    input.step.StepCounter = 0;  // ToggleRun's first act
    input.method = model.method;
    // Copied, not reset: a method that would continue its last tick on Start continues here.
    input.methodState = model.methodState;
    input.ticks = clampPreviewTicks(model.extras.previewTicks);
    const int aimed = model.aim.slot;
    if (aimed >= 1 && aimed <= kMaxBodies && input.bodies.at(aimed).Active) {
        input.bodies.at(aimed).VX = model.aim.vx;
        input.bodies.at(aimed).VY = model.aim.vy;
    }
    return input;
}

}  // namespace sidereon
