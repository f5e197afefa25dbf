// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/view_transform.h"

#include <cmath>

#include "core/number_text.h"

namespace sidereon {

// Converts between world units and surface pixels and keeps the discs' pixel boxes in line with
// the view. A world point is shifted by the offset, scaled by the zoom and moved by half the view
// size; ScreenToWorld undoes those steps in reverse order. PlaceDiscs applies the same mapping to
// each active body, and DiscView calls it when bodies are added or the table is cleared.
WorldPoint WorldToScreenExact(const ViewState& view, double x, double y) {
    return WorldPoint{(x + view.OffsetX) * view.Zoom + view.Width / 2.0,
                      (y + view.OffsetY) * view.Zoom + view.Height / 2.0};
}

PixelPoint WorldToScreen(const ViewState& view, double x, double y) {
    const WorldPoint p = WorldToScreenExact(view, x, y);
    return PixelPoint{roundToInt32(p.x).value_or(0), roundToInt32(p.y).value_or(0)};
}

WorldPoint ScreenToWorld(const ViewState& view, double px, double py) {
    if (view.Zoom == 0.0) {
        return WorldPoint{-view.OffsetX, -view.OffsetY};
    }
    return WorldPoint{(px - view.Width / 2.0) / view.Zoom - view.OffsetX,
                      (py - view.Height / 2.0) / view.Zoom - view.OffsetY};
}

void PlaceDiscs(BodyTable& table, const ViewState& view, DrawingSurface& canvas) {
    const double halfWidth = view.Width / 2.0;
    const double halfHeight = view.Height / 2.0;
    for (int n : table.active()) {
        Body& body = table.at(n);
        Disc& disc = body.Shape;
        auto size = roundToInt32(body.Size * view.Zoom);
        if (size) {
            disc.height = *size;
            disc.width = *size;
        }
        // The minimum also holds for a size kept from an earlier call.
        if (disc.height <= 1) {
            disc.height = 2;
        }
        if (disc.width <= 1) {
            disc.width = 2;
        }
        // Read after the minimum is applied, so a tiny disc stays centred: size 0 becomes 2, and a
        // centre at 400 gives left 399.
        double w = disc.width;
        double h = disc.height;
        if (auto left = roundToInt32((body.X + view.OffsetX) * view.Zoom + halfWidth - w / 2.0)) {
            disc.left = *left;
        }
        if (auto top = roundToInt32((body.Y + view.OffsetY) * view.Zoom + halfHeight - h / 2.0)) {
            disc.top = *top;
        }
    }
    canvas.touch();
}

void ClearCanvas(DrawingSurface& canvas) {
    canvas.clear();
}

void DiscView::bodiesChanged(BodyNews news, int /*slot*/) {
    switch (news) {
        // A new body places all active discs again, not just the one in the reported slot, which
        // is ignored.
        case BodyNews::Added:
            PlaceDiscs(table_, view_, canvas_);
            break;
        case BodyNews::Removed:
        case BodyNews::Refresh:
            // The discs are painted over what the surface holds so far.
            canvas_.discsRepainted();
            break;
        case BodyNews::Cleared:
            PlaceDiscs(table_, view_, canvas_);
            ClearCanvas(canvas_);
            break;
    }
}

}  // namespace sidereon
