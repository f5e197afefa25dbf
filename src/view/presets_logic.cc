/*
 * Replaces the model's bodies with a preset's. Clearing and the view reset precede the adds;
 * velocity vectors come last, after the canvas clear and refresh.
 */
#include "view/presets_logic.h"

#include "core/model.h"
#include "view/parameter_fields.h"
#include "view/vector_overlay.h"
#include "view/view_commands.h"

namespace sidereon {

void LoadPreset(Model& model, ParameterFields& fields, Preset preset) {
    ClearBodies(model);
    ResetView(model, fields);
    for (const PresetBody& b : presetBodies(preset)) {
        AddBody(model, b.color, b.X, b.Y, b.VX, b.VY, b.Mass);
    }
    ClearCanvas(model);
    RefreshBodies(model);
    DrawVelocityVectors(model);
}

}  // namespace sidereon
