// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace sidereon {

// Zoom is pixels per world unit; the world point (-OffsetX, -OffsetY) is shown at the view
// centre, which is half the main window's outer size measured from the client area's corner.
// Plain state: the step writes the offsets of a followed body and a settings record the zoom;
// the view layer maps with it.
struct ViewState {
    double Zoom = 1.0;
    double OffsetX = 0.0;
    double OffsetY = 0.0;
    std::int32_t Width = 0;   // outer width of the main window, frame included
    std::int32_t Height = 0;  // outer height, caption, menu bar and frame included
};

// What "Zobrazit" adds to the view as additions; all off at start.
struct ViewExtras {
    bool preview = false;       // "Předpověď dráhy"
    int previewTicks = 2000;    // its length in ticks
    bool centreOfMass = false;  // "Těžiště": a cross at the centre of mass
    bool followCentre = false;  // "Sledovat těžiště": the view keeps it centred
    bool grid = false;          // "Mřížka"
    bool scaleBar = false;      // "Měřítko"
    bool clock = false;         // "Čas": the simulated time, beside the scale bar when shown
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

}  // namespace sidereon
