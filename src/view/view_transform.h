// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/body_table.h"
#include "core/view_state.h"
#include "view/drawing_surface.h"

namespace sidereon {

// Where a world point falls on the surface, unrounded: what lines between world points use.
WorldPoint WorldToScreenExact(const ViewState& view, double x, double y);
// Rounded half-even; a value beyond the 32-bit range is clamped to it, NaN gives 0.
PixelPoint WorldToScreen(const ViewState& view, double x, double y);
// Unrounded inverse. At Zoom 0 every world point is drawn at the centre and there is no
// inverse; the pointer then maps to the world point at the centre, (-OffsetX, -OffsetY).
WorldPoint ScreenToWorld(const ViewState& view, double px, double py);

// Gives every active body's disc its pixel size (at least 2 x 2) and position for the view.
// A value that does not fit a 32-bit pixel is clamped to the range; a disc whose values are
// not numbers at all keeps its previous place. The other discs are placed either way.
void PlaceDiscs(BodyTable& table, const ViewState& view, DrawingSurface& canvas);
// Wipes the drawing surface: the overlay goes, the background and the discs stay.
void ClearCanvas(DrawingSurface& canvas);

// Keeps the discs in step with the table: places them when a body arrives, asks for a
// repaint when one leaves, and wipes the surface when the table is cleared.
class DiscView : public BodyTableListener {
  public:
    DiscView(BodyTable& table, const ViewState& view, DrawingSurface& canvas)
        : table_(table), view_(view), canvas_(canvas) {}

    void bodiesChanged(BodyNews news, int slot) override;

  private:
    BodyTable& table_;
    const ViewState& view_;
    DrawingSurface& canvas_;
};

}  // namespace sidereon
