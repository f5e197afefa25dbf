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
    // While a velocity is pointed: the system as the release will leave it, the dialog's
    // body put in and the apply's collision pass made (a refused apply changes nothing).
    if (model.aim.slot != 0 && model.aim.release) {
        putDialogBody(input.bodies, nullptr, *model.aim.release);
        HandleCollisions(input.bodies, input.settings, nullptr, nullptr);
    }
    return input;
}

}  // namespace sidereon
