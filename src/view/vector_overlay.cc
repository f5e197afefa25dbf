// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/vector_overlay.h"

#include <optional>

#include "core/number_text.h"

namespace sidereon {

namespace {

// Draws a line from each active body's centre to the tip of its scaled velocity or acceleration,
// with optional text for the mass and the two components. Both public functions test their own
// show setting and then share drawOverlay, which takes the vector, scale, pen and full label
// format from the overlay kind. Coordinates pass through roundToInt32, whose empty result drops
// the affected item instead of stopping the loop. Bodies are only read; all output goes to the
// canvas.
constexpr Color kLabelText = Color::system(system_color::kWindowText);

// A pixel coordinate as the sum of two rounded values; a sum beyond 32 bits is clamped,
// and a part that is not a number leaves the item undrawn.
std::optional<std::int32_t> offsetPixel(std::int32_t base, double offset) {
    auto rounded = roundToInt32(offset);
    if (!rounded) {
        return std::nullopt;
    }
    // Adding in double keeps two large 32-bit parts from overflowing before the clamp: 2147483647
    // + 10 gives 2147483647.
    return roundToInt32(static_cast<double>(base) + static_cast<double>(*rounded));
}

enum class Overlay { Velocity, Acceleration };

void drawOverlay(DrawingSurface& canvas, const BodyTable& table, const ViewState& view,
                 const Settings& settings, char sep, Overlay kind, VectorLabels labels) {
    const bool velocity = kind == Overlay::Velocity;
    const double scale = velocity ? settings.VelocityVectorScale : settings.AccelerationVectorScale;
    const Color pen = velocity ? kBlue : kRed;
    const Color background = settings.BackgroundColor;
    const double halfWidth = view.Width / 2.0;
    const double halfHeight = view.Height / 2.0;

    for (int n : table.active()) {
        const Body& b = table.at(n);
        const double vx = velocity ? b.VX : b.DVX;
        const double vy = velocity ? b.VY : b.DVY;
        auto bx = roundToInt32((b.X + view.OffsetX) * view.Zoom + halfWidth);
        auto by = roundToInt32((b.Y + view.OffsetY) * view.Zoom + halfHeight);
        // Without a centre there is nothing to anchor the line or either label to, so the whole
        // body is skipped.
        if (!bx || !by) {
            continue;
        }
        auto tx = roundToInt32((scale * vx + b.X + view.OffsetX) * view.Zoom + halfWidth);
        auto ty = roundToInt32((scale * vy + b.Y + view.OffsetY) * view.Zoom + halfHeight);
        // A tip that is not a number costs only the line; the mass label below needs just the
        // centre and the disc size.
        if (tx && ty) {
            canvas.line(*bx, *by, *tx, *ty, pen);
        }

        if (labels == VectorLabels::None) {
            continue;
        }
        const bool brief = labels == VectorLabels::Short;
        auto mx = offsetPixel(*bx, b.Shape.width / 2.0);
        auto my = offsetPixel(*by, b.Shape.height / 2.0);
        if (mx && my) {
            canvas.label(*mx, *my, brief ? LabelFormat::ShortMass : LabelFormat::Mass, b.Mass, 0,
                         sep, kLabelText, background);
        }

        // The offset is rounded apart from the centre, so the label can sit a pixel off the line's
        // tip: centre 100.4 with offset 2.4 gives 100 + 2 = 102, while the tip rounds 102.8 to
        // 103.
        auto lx = offsetPixel(*bx, scale * vx * view.Zoom);
        auto ly = offsetPixel(*by, scale * vy * view.Zoom);
        if (lx && ly) {
            // The short form is tested first, so both overlays share ShortPair.
            const LabelFormat format = brief      ? LabelFormat::ShortPair
                                       : velocity ? LabelFormat::Velocity
                                                  : LabelFormat::Acceleration;
            canvas.label(*lx, *ly, format, vx, vy, sep, kLabelText, background);
        }
    }
}

}  // namespace

void DrawVelocityVectors(DrawingSurface& canvas, const BodyTable& table, const ViewState& view,
                         const Settings& settings, char separator, VectorLabels labels) {
    if (settings.ShowVelocityVectors) {
        drawOverlay(canvas, table, view, settings, separator, Overlay::Velocity, labels);
    }
}

void DrawAccelerationVectors(DrawingSurface& canvas, const BodyTable& table, const ViewState& view,
                             const Settings& settings, char separator, VectorLabels labels) {
    if (settings.ShowAccelerationVectors) {
        drawOverlay(canvas, table, view, settings, separator, Overlay::Acceleration, labels);
    }
}

}  // namespace sidereon
