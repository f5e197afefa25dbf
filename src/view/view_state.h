#pragma once

#include <cstdint>

namespace sidereon {

struct Model;

// Zoom is pixels per world unit; the world point (-OffsetX, -OffsetY) is shown at the view
// centre, which is half the main window's outer size measured from the client area's corner.
struct ViewState {
    double Zoom = 1.0;
    double OffsetX = 0.0;
    double OffsetY = 0.0;
    std::int32_t Width = 0;   // outer width of the main window, frame included
    std::int32_t Height = 0;  // outer height, caption, menu bar and frame included
};

struct PixelPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(PixelPoint, PixelPoint) = default;
};

struct WorldPoint {
    double x = 0.0;
    double y = 0.0;
};

// Rounded half-even; a value beyond the 32-bit range is clamped to it, NaN gives 0.
PixelPoint WorldToScreen(const ViewState& view, double x, double y);
// Unrounded inverse. At Zoom 0 every world point is drawn at the centre and there is no
// inverse; the pointer then maps to the world point at the centre, (-OffsetX, -OffsetY).
WorldPoint ScreenToWorld(const ViewState& view, double px, double py);

// Gives every active body's disc its pixel size (at least 2 x 2) and position for the view.
// A value that does not fit a 32-bit pixel is clamped to the range; a disc whose values are
// not numbers at all keeps its previous place. The other discs are placed either way.
void PlaceDiscs(Model& model);
// Wipes the drawing surface: the overlay goes, the background and the discs stay.
void ClearCanvas(Model& model);

}  // namespace sidereon
