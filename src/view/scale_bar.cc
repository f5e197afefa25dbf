// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/scale_bar.h"

#include <cmath>
#include <utility>

#include "core/number_text.h"

namespace sidereon {

namespace {
double powerOfTen(int exponent) {
    // Exact for every exponent a double holds exactly (0..22); close enough beyond, where the
    // label is formatted to 15 digits anyway.
    return std::pow(10.0, exponent);
}
}  // namespace

std::string ScaleLabel(int mantissa, int exponent, char decimalSeparator) {
    return formatGeneral(mantissa * powerOfTen(exponent), 15, decimalSeparator);
}

ScaleBar ChooseScaleBar(const ViewState& view, double maxPixels, char decimalSeparator) {
    ScaleBar bar;
    const double zoom = std::fabs(view.Zoom);
    if (!(zoom > 0.0) || !std::isfinite(zoom) || !(maxPixels > 0.0)) {
        return bar;
    }
    const double limit = maxPixels / zoom;  // the longest length that still fits
    if (!std::isfinite(limit) || !(limit > 0.0)) {
        return bar;
    }
    int e = static_cast<int>(std::floor(std::log10(limit)));
    // log10 may round across a power of ten either way.
    if (powerOfTen(e) > limit) {
        --e;
    } else if (powerOfTen(e + 1) <= limit) {
        ++e;
    }
    const double unit = powerOfTen(e);
    int m = 1;
    if (5.0 * unit <= limit) {
        m = 5;
    } else if (2.0 * unit <= limit) {
        m = 2;
    }
    bar.length = m * unit;
    bar.pixels = bar.length * zoom;
    if (!std::isfinite(bar.length) || !(bar.pixels > 0.0)) {
        return ScaleBar{};
    }
    bar.shown = true;
    bar.mantissa = m;
    bar.exponent = e;
    bar.label = ScaleLabel(m, e, decimalSeparator);
    return bar;
}

GridLines ComputeGridLines(const ViewState& view, double spacing, int surfaceWidth,
                           int surfaceHeight, double minPixels) {
    GridLines lines;
    const double zoom = std::fabs(view.Zoom);
    if (!(zoom > 0.0) || !std::isfinite(zoom) || !(spacing > 0.0) || !std::isfinite(spacing) ||
        spacing * zoom < minPixels || surfaceWidth <= 0 || surfaceHeight <= 0) {
        return lines;
    }
    auto along = [&](double extent, double offset, double half, std::vector<double>& out) {
        // World coordinates at the two edges of the view; a negative zoom swaps them.
        double a = (0.0 - half) / view.Zoom - offset;
        double b = (extent - half) / view.Zoom - offset;
        if (a > b) {
            std::swap(a, b);
        }
        const double first = std::ceil(a / spacing);
        const double last = std::floor(b / spacing);
        if (!std::isfinite(first) || !std::isfinite(last) || last - first > extent) {
            return;
        }
        for (double k = first; k <= last; k += 1.0) {
            out.push_back((k * spacing + offset) * view.Zoom + half);
        }
    };
    along(surfaceWidth, view.OffsetX, view.Width / 2.0, lines.x);
    along(surfaceHeight, view.OffsetY, view.Height / 2.0, lines.y);
    return lines;
}

}  // namespace sidereon
