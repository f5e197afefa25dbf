#include "view/vector_overlay.h"

#include <optional>

#include "core/model.h"
#include "core/number_text.h"

namespace sidereon {

namespace {

constexpr Color kLabelText = Color::system(system_color::kWindowText);

// A pixel coordinate as the sum of two rounded values; a sum beyond 32 bits is clamped,
// and a part that is not a number leaves the item undrawn.
std::optional<std::int32_t> offsetPixel(std::int32_t base, double offset) {
    auto rounded = roundToInt32(offset);
    if (!rounded) {
        return std::nullopt;
    }
    return roundToInt32(static_cast<double>(base) + static_cast<double>(*rounded));
}

enum class Overlay { Velocity, Acceleration };

void drawOverlay(Model& model, Overlay kind) {
    const ViewState& view = model.view;
    const char sep = model.decimalSeparator;
    const bool velocity = kind == Overlay::Velocity;
    const double scale =
        velocity ? model.settings.VelocityVectorScale : model.settings.AccelerationVectorScale;
    const Color pen = velocity ? kBlue : kRed;
    const Color background = model.settings.BackgroundColor;
    const double halfWidth = view.Width / 2.0;
    const double halfHeight = view.Height / 2.0;

    for (int n = 1; n <= kMaxBodies; ++n) {
        const Body& b = model.bodies.at(n);
        if (!b.Active) {
            continue;
        }
        const double vx = velocity ? b.VX : b.DVX;
        const double vy = velocity ? b.VY : b.DVY;
        auto bx = roundToInt32((b.X + view.OffsetX) * view.Zoom + halfWidth);
        auto by = roundToInt32((b.Y + view.OffsetY) * view.Zoom + halfHeight);
        if (!bx || !by) {
            continue;
        }
        auto tx = roundToInt32((scale * vx + b.X + view.OffsetX) * view.Zoom + halfWidth);
        auto ty = roundToInt32((scale * vy + b.Y + view.OffsetY) * view.Zoom + halfHeight);
        if (tx && ty) {
            model.canvas.line(*bx, *by, *tx, *ty, pen);
        }

        auto mx = offsetPixel(*bx, b.Shape.width / 2.0);
        auto my = offsetPixel(*by, b.Shape.height / 2.0);
        if (mx && my) {
            model.canvas.label(*mx, *my, LabelFormat::Mass, b.Mass, 0, sep, kLabelText, background);
        }

        auto lx = offsetPixel(*bx, scale * vx * view.Zoom);
        auto ly = offsetPixel(*by, scale * vy * view.Zoom);
        if (lx && ly) {
            model.canvas.label(*lx, *ly,
                               velocity ? LabelFormat::Velocity : LabelFormat::Acceleration, vx, vy,
                               sep, kLabelText, background);
        }
    }
}

}  // namespace

void DrawVelocityVectors(Model& model) {
    if (model.settings.ShowVelocityVectors) {
        drawOverlay(model, Overlay::Velocity);
    }
}

void DrawAccelerationVectors(Model& model) {
    if (model.settings.ShowAccelerationVectors) {
        drawOverlay(model, Overlay::Acceleration);
    }
}

void SpeedButton7Click(Model& model) {
    model.settings.ShowVelocityVectors = !model.settings.ShowVelocityVectors;
    PlaceDiscs(model);
    ClearCanvas(model);  // the whole-window repaint: background and discs only
    DrawVelocityVectors(model);
    DrawAccelerationVectors(model);
}

void SpeedButton8Click(Model& model) {
    model.settings.ShowAccelerationVectors = !model.settings.ShowAccelerationVectors;
    PlaceDiscs(model);
    ClearCanvas(model);
    DrawAccelerationVectors(model);
    DrawVelocityVectors(model);
}

}  // namespace sidereon
