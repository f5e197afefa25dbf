// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/presets_logic.h"

#include "commands/history.h"
#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "commands/view_commands.h"
#include "view/vector_overlay.h"

namespace sidereon {

// Swaps the whole system for a preset as one undoable edit: the snapshot is taken before the clear
// and recorded once the new bodies stand.
void LoadPreset(Model& model, ParameterFields& fields, Preset preset) {
    // Passing the fields stores the view too, since ResetView changes it below.
    EditSnapshot before = takeEditSnapshot(model, &fields);
    ClearBodies(model);
    model.simulatedTime = 0.0;  // another system, its own clock
    ResetView(model, fields);
    for (const PresetBody& b : presetBodies(preset)) {
        AddBody(model, b.color, b.X, b.Y, b.VX, b.VY, b.Mass);
    }
    ClearCanvas(model);
    RefreshBodies(model);
    DrawVelocityVectors(model);
    recordEdit(model, std::move(before));
}

}  // namespace sidereon
