// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/mouse.h"

#include "commands/body_dialog_logic.h"
#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "core/number_text.h"
#include "view/vector_overlay.h"

namespace sidereon {

// Turns pointer events into body selection, dialog fields and view changes. A press on a disc
// picks SelectedBody; moving with the middle button held then draws a line from that body, writes
// the pointed velocity into the dialog and keeps the expected outcome in `aim`. The release ends
// the pointing and applies the dialog if a body is selected. The wheel centres on CursorX and
// CursorY, which only a move updates.
void MouseHandlers::FormMouseMove(int px, int py, unsigned buttons) {
    const ViewState& view = model_.view;
    WorldPoint p = ScreenToWorld(view, px, py);
    CursorX = p.x;
    CursorY = p.y;
    const char sep = model_.decimalSeparator;
    std::string status =
        "X: " + formatFixed(CursorX, 7, 2, sep) + " Y: " + formatFixed(CursorY, 7, 2, sep);
    model_.status.setPanel(0, status);

    const int selected = model_.bodies.SelectedBody;
    if ((buttons & kMiddleButton) == 0 || selected == 0) {
        // A middle release over a disc applies nothing: the pointing ended there.
        model_.aim = PointedVelocity{};
        return;
    }
    const Body& body = model_.bodies[selected];
    ClearCanvas(model_);
    RefreshBodies(model_);
    PixelPoint from = WorldToScreen(view, body.X, body.Y);
    model_.canvas.line(from.x, from.y, px, py, kBlue);

    // Zoom 0 has no inverse; the pointed velocity is then taken as none.
    const double zoom = view.Zoom;
    double dx = 0, dy = 0, fieldDx = 0, fieldDy = 0;
    // The world distance from the body to the pointer becomes the velocity. With Width 800, Zoom
    // 2, body.X 10 and OffsetX 0, px 500 gives (500 - 400) / 2 - 10 = 40. The field values round
    // the pixel distance first: with Width 801 it is 99.5, so the label shows 39.75 while the
    // dialog gets 40.
    if (zoom != 0.0) {
        dx = (px - view.Width / 2.0) / zoom - body.X - view.OffsetX;
        dy = (py - view.Height / 2.0) / zoom - body.Y - view.OffsetY;
        fieldDx = roundHalfEven(px - view.Width / 2.0) / zoom - body.X - view.OffsetX;
        fieldDy = roundHalfEven(py - view.Height / 2.0) / zoom - body.Y - view.OffsetY;
    }
    model_.canvas.label(px, py, LabelFormat::Pointed, dx, dy, sep,
                        Color::system(system_color::kWindowText), model_.settings.BackgroundColor);
    const std::string textVx = formatGeneral(fieldDx, 15, sep);
    const std::string textVy = formatGeneral(fieldDy, 15, sep);
    dialog_.setField(3, textVx);
    dialog_.setField(4, textVy);
    // The release applies the dialog as it stands, whichever body it holds: the very values
    // its texts give then.
    model_.aim = PointedVelocity{selected, readDialogBody(dialog_.contents().input(), sep)};
    DrawVelocityVectors(model_);
    DrawAccelerationVectors(model_);
}

// Only fields 1 and 2 are filled for a new body; the other fields keep their texts.
void MouseHandlers::FormMouseDown(int px, int py, unsigned buttons) {
    if ((buttons & kLeftButton) == 0) {
        return;
    }
    WorldPoint p = ScreenToWorld(model_.view, px, py);
    const char sep = model_.decimalSeparator;
    auto fill = [&] {
        dialog_.setField(1, formatGeneral(p.x, 15, sep));
        dialog_.setField(2, formatGeneral(p.y, 15, sep));
        dialog_.setDialogMode(1);
    };
    if (!model_.run.Running()) {
        fill();
        dialog_.showModeless();
        PlaceDiscs(model_);
        return;
    }
    // ToggleRun flips the state, so the two calls must stay paired around the dialog: the first
    // stops the run, the second resumes it.
    ToggleRun(model_);
    fill();
    dialog_.showModal();
    ToggleRun(model_);
    PlaceDiscs(model_);
}

void MouseHandlers::FormMouseUp(int, int, unsigned) {
    // Cleared before the apply, or previewInput would go on putting the dialog's body into a
    // system that already has it.
    model_.aim = PointedVelocity{};
    if (model_.bodies.SelectedBody != 0) {
        dialog_.apply();
    }
}

// `slot` only supplies the corner of the pressed disc; the body is then found by its distance from
// that corner. The comparison is strict, so of two equally near bodies the first visited wins, and
// when none is within the limit SelectedBody keeps its earlier value.
void MouseHandlers::DiscMouseDown(int slot, unsigned buttons) {
    BodyTable& table = model_.bodies;
    const Disc& disc = table[slot].Shape;
    WorldPoint corner = ScreenToWorld(model_.view, disc.left, disc.top);
    double best = 1000.0 * model_.view.Zoom;
    for (int n : table.active()) {
        double d = PointDistance(model_, n, corner.x, corner.y);
        if (d < best) {
            best = d;
            table.SelectedBody = n;
        }
    }
    const int s = table.SelectedBody;
    // A right press leaves here with the selection made and no dialog opened.
    if (s == 0 || (buttons & kRightButton) != 0) {
        return;
    }
    if ((buttons & kLeftButton) != 0) {
        const Body& b = table[s];
        const char sep = model_.decimalSeparator;
        // `b` is a reference, so the fields take the body's values at the moment of the call,
        // after a run has been stopped.
        auto fill = [&] {
            dialog_.setField(1, formatGeneral(b.X, 15, sep));
            dialog_.setField(2, formatGeneral(b.Y, 15, sep));
            dialog_.setField(3, formatGeneral(b.VX, 15, sep));
            dialog_.setField(4, formatGeneral(b.VY, 15, sep));
            dialog_.setField(5, formatGeneral(b.Mass, 15, sep));
            dialog_.setPanelColor(b.Shape.color);
            dialog_.setEditedBody(s);
            dialog_.setDialogMode(2);
        };
        if (model_.run.Running()) {
            ToggleRun(model_);
            fill();
            dialog_.showModal();
            ToggleRun(model_);
        } else {
            fill();
            dialog_.showModeless();
        }
    }
    PlaceDiscs(model_);
}

void MouseHandlers::wheel(bool away) {
    double& zoom = model_.view.Zoom;
    // A notch is a tenth of the current zoom, so opposite notches do not cancel: 1 goes to 1.1 and
    // back to 0.99.
    zoom = away ? zoom + zoom / 10 : zoom - zoom / 10;
    fields_.writeZoom();
    // The negated cursor position brings that world point to the middle of the window. Further
    // notches without a move keep the same point there.
    model_.view.OffsetY = -CursorY;
    model_.view.OffsetX = -CursorX;
    PlaceDiscs(model_);
    // During a run the next tick redraws the vectors anyway.
    if (!model_.run.Running()) {
        ClearCanvas(model_);
        DrawVelocityVectors(model_);
        DrawAccelerationVectors(model_);
    }
}

void MouseHandlers::FormMouseWheelUp() {
    wheel(true);
}
void MouseHandlers::FormMouseWheelDown() {
    wheel(false);
}

}  // namespace sidereon
