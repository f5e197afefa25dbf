// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/view_commands.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "core/number_text.h"
#include "preview/preview.h"
#include "view/vector_overlay.h"

namespace sidereon {

void ResetView(Model& model, ParameterFields& fields) {
    fields.setText(ParameterFields::Z, "1");
    model.view.OffsetX = 0;
    model.view.OffsetY = 0;
    PlaceDiscs(model);
    // During a run the next tick clears and repaints the canvas, so only a stopped system has to
    // be redrawn here.
    if (!model.run.Running()) {
        ClearCanvas(model);
        RefreshBodies(model);
    }
}

namespace {

// At zoom 0 a world unit has no pixels: a pan then moves nothing instead of flinging the
// view to infinity.
void pan(Model& model, double& offset, double outer, double sign) {
    if (model.view.Zoom != 0.0) {
        // The offset is a reference to one axis of the view, so one helper serves all four
        // directions. With an outer size of 600 and zoom 2 the step is 600 / 15 / 2 = 20 world
        // units; at zoom 4 it is 10, the same distance on the screen.
        offset = offset + sign * (outer / 15 / model.view.Zoom);
    }
    PlaceDiscs(model);
    if (!model.run.Running()) {
        ClearCanvas(model);
        DrawVelocityVectors(model);
        DrawAccelerationVectors(model);
    }
}

}  // namespace

// Up and Left add to their offset, Down and Right subtract, so opposite presses cancel out, up to
// rounding, while the zoom and the window size stay the same.
void PanViewUp(Model& model) {
    pan(model, model.view.OffsetY, model.view.Height, 1);
}
void PanViewDown(Model& model) {
    pan(model, model.view.OffsetY, model.view.Height, -1);
}
void PanViewLeft(Model& model) {
    pan(model, model.view.OffsetX, model.view.Width, 1);
}
void PanViewRight(Model& model) {
    pan(model, model.view.OffsetX, model.view.Width, -1);
}

void PanViewByPixels(Model& model, double dx, double dy) {
    const double zoom = model.view.Zoom;
    // A NaN or infinity added to an offset would stay there through every later drag, so such a
    // move is dropped. A drag of 30 pixels at zoom 2 shifts the offset by 15 world units. The
    // redraw below runs even when nothing moved.
    if (zoom != 0.0 && std::isfinite(dx) && std::isfinite(dy)) {
        model.view.OffsetX = model.view.OffsetX + dx / zoom;
        model.view.OffsetY = model.view.OffsetY + dy / zoom;
    }
    PlaceDiscs(model);
    if (!model.run.Running()) {
        ClearCanvas(model);
        DrawVelocityVectors(model);
        DrawAccelerationVectors(model);
    }
}

void FormResize(Model& model, int outerWidth, int outerHeight) {
    // Both sizes are stored before the discs are placed about the new centre; the arrow buttons'
    // steps derive from them too.
    model.view.Width = outerWidth;
    model.view.Height = outerHeight;
    PlaceDiscs(model);
}

void ToggleVelocityVectors(Model& model) {
    model.settings.ShowVelocityVectors = !model.settings.ShowVelocityVectors;
    PlaceDiscs(model);
    ClearCanvas(model);  // the whole-window repaint: background and discs only
    // The clear wiped both overlays, so both are drawn again although only one flag changed.
    DrawVelocityVectors(model);
    DrawAccelerationVectors(model);
}

void ToggleAccelerationVectors(Model& model) {
    model.settings.ShowAccelerationVectors = !model.settings.ShowAccelerationVectors;
    PlaceDiscs(model);
    ClearCanvas(model);
    DrawAccelerationVectors(model);
    DrawVelocityVectors(model);
}

void ShowTrails(Model& model, bool on) {
    model.trails.setEnabled(on);
    model.canvas.touch();
}

namespace {

// A tick count typed into a length dialog, or the refusal's message.
std::optional<int> typedTicks(Model& model, std::string_view text, int min, int max,
                              std::string_view refusal) {
    const std::optional<std::int32_t> ticks = parseInt32(text);
    // The bounds are inclusive, and the value is read only after the parse is known to have
    // succeeded. With a minimum of 100, "100" passes while "99" and text that is no number both
    // get the refusal.
    if (ticks && *ticks >= min && *ticks <= max) {
        return *ticks;
    }
    if (model.dialogs != nullptr) {
        model.dialogs->showMessage(refusal, "Chyba");
    }
    return std::nullopt;
}

}  // namespace

bool SetTrailLengthText(Model& model, std::string_view text) {
    const std::optional<int> ticks =
        typedTicks(model, text, Trails::kMinLength, Trails::kMaxLength, kTrailLengthText);
    if (ticks) {
        // Only a value already inside the bounds gets here, so a refused text leaves the present
        // trails untouched.
        SetTrailLength(model, *ticks);
    }
    return ticks.has_value();
}

bool SetPreviewLengthText(Model& model, std::string_view text) {
    const std::optional<int> ticks =
        typedTicks(model, text, kMinPreviewTicks, kMaxPreviewTicks, kPreviewLengthText);
    if (ticks) {
        SetPreviewLength(model, *ticks);
    }
    return ticks.has_value();
}

void SetTrailLength(Model& model, int ticks) {
    model.trails.setCapacity(ticks);
    model.canvas.touch();
}

void ClearTrails(Model& model) {
    model.trails.clear();
    model.canvas.touch();
}

void ShowCentreOfMass(Model& model, bool on) {
    model.extras.centreOfMass = on;
    model.canvas.touch();
}

void ShowGrid(Model& model, bool on) {
    model.extras.grid = on;
    model.canvas.touch();
}

void ShowScaleBar(Model& model, bool on) {
    model.extras.scaleBar = on;
    model.canvas.touch();
}

void ShowClock(Model& model, bool on) {
    model.extras.clock = on;
    model.canvas.touch();
}

void FollowCentreOfMass(Model& model, bool on) {
    model.extras.followCentre = on;
    if (on) {
        // Slot 0 means no body, so the view is not left following a body and the centre of mass at
        // once.
        model.bodies.FollowIndex = 0;
        // This may move the view, so it precedes the clear and the placement; discs and vectors
        // are then drawn for the new centre.
        followCentreOfMass(model);
        ClearCanvas(model);
        PlaceDiscs(model);
        DrawVelocityVectors(model);
        DrawAccelerationVectors(model);
        RefreshBodies(model);
    }
    model.canvas.touch();
}

void ShowPreview(Model& model, bool on) {
    model.extras.preview = on;
    model.canvas.touch();
}

void SetPreviewLength(Model& model, int ticks) {
    // Clamped here as well, since callers with a plain number skip the check on typed text: one
    // beyond kMaxPreviewTicks is stored as that maximum.
    model.extras.previewTicks = clampPreviewTicks(ticks);
    model.canvas.touch();
}

}  // namespace sidereon
