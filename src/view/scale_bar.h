// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "core/view_state.h"

namespace sidereon {

// A scale bar: a round world length (1, 2 or 5 x 10^n units) and what it spans on the
// surface at the view's zoom. None while the zoom is 0 or not a number: nothing has a
// length then.
struct ScaleBar {
    bool shown = false;
    double length = 0.0;  // world units
    int mantissa = 0;     // 1, 2 or 5
    int exponent = 0;     // length = mantissa x 10^exponent
    double pixels = 0.0;  // length x |Zoom|, unrounded
    std::string label;    // the length as text
};

// The longest round length that spans at most `maxPixels` (and so at least 2/5 of it).
ScaleBar ChooseScaleBar(const ViewState& view, double maxPixels, char decimalSeparator = '.');

// "1", "20", "0,005", "5e9": plain digits for 10^-4 to 10^6, otherwise with an exponent.
std::string ScaleLabel(int mantissa, int exponent, char decimalSeparator = '.');

// The surface positions of the grid lines at `spacing` world units over a surface of the given
// size (the view's centre stays half the window's outer size from its corner):
// vertical lines' x, horizontal lines' y. Empty where the lines would lie closer than
// `minPixels` (they would fill the view) or the zoom is 0.
struct GridLines {
    std::vector<double> x;
    std::vector<double> y;
};
GridLines ComputeGridLines(const ViewState& view, double spacing, int surfaceWidth,
                           int surfaceHeight, double minPixels = 4.0);

}  // namespace sidereon
