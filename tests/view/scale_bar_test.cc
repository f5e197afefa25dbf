// SPDX-License-Identifier: GPL-3.0-or-later
// The scale bar's round length and its pixels at a zoom; the grid's lines at its spacing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/number_text.h"
#include "view/scale_bar.h"

namespace sidereon {
namespace {

// Checks the choice of a scale bar's length and the placing of grid lines, both computed from a
// view and a pixel limit or a spacing. Every view comes from viewAt, 800 x 600 with the given
// zoom, so a test that needs an offset sets it afterwards. Expected values are worked out by hand
// or, in the sweep over zooms, found by reading the bar's label back as a number.
ViewState viewAt(double zoom) {
    ViewState v;
    v.Zoom = zoom;
    v.Width = 800;
    v.Height = 600;
    return v;
}

TEST(ScaleBar, TheLongestRoundLengthThatFits) {
    const struct {
        double zoom, maxPixels;
        // The length is mantissa x 10^exponent world units. At zoom 0.5, 150 pixels span 300
        // units, so the longest round length is 2 x 10^2 = 200, drawn 100 pixels long.
        int mantissa, exponent;
        const char* label;
    } cases[] = {
        {1.0, 150, 1, 2, "100"},         {1.0, 99.99, 5, 1, "50"},   {1.0, 100, 1, 2, "100"},
        {0.5, 150, 2, 2, "200"},         {0.01, 150, 1, 4, "10000"}, {2.0, 150, 5, 1, "50"},
        {1e-7, 150, 1, 9, "1000000000"}, {1000, 150, 1, -1, "0.1"},  {-1.0, 150, 1, 2, "100"},
        {3e4, 150, 5, -3, "0.005"},      {1.0, 1, 1, 0, "1"},
    };
    for (const auto& c : cases) {
        const ScaleBar bar = ChooseScaleBar(viewAt(c.zoom), c.maxPixels);
        ASSERT_TRUE(bar.shown) << c.zoom;
        EXPECT_EQ(bar.mantissa, c.mantissa) << c.zoom << " " << c.maxPixels;
        EXPECT_EQ(bar.exponent, c.exponent) << c.zoom << " " << c.maxPixels;
        EXPECT_EQ(bar.label, c.label) << c.zoom;
        EXPECT_LE(bar.pixels, c.maxPixels);
        // Mantissas go 1, 2, 5, 10, and the widest gap is from 2 to 5: a limit just short of 5
        // gets 2, about 0.4 of it. A shorter bar would mean that a longer one fitted too.
        EXPECT_GT(bar.pixels, c.maxPixels * 0.4 * (1 - 1e-12));
    }
}

// Over a sweep of zooms the bar's pixels divided by the zoom give its label.
TEST(ScaleBar, PixelsOverZoomIsTheLabel) {
    for (double zoom = 1e-9; zoom < 1e9; zoom *= 1.37) {
        const ScaleBar bar = ChooseScaleBar(viewAt(zoom), 120, ',');
        ASSERT_TRUE(bar.shown);
        const auto label = parseReal(bar.label, ',');
        ASSERT_TRUE(label.has_value()) << bar.label;
        EXPECT_NEAR(bar.pixels / zoom, *label, *label * 1e-12) << zoom;
        EXPECT_TRUE(bar.mantissa == 1 || bar.mantissa == 2 || bar.mantissa == 5);
        EXPECT_LE(bar.pixels, 120.0);
        EXPECT_GT(bar.pixels, 48.0 * (1 - 1e-12));
    }
}

TEST(ScaleBar, NoBarWithoutAZoom) {
    // 120 / 1e-320 is beyond the largest double, so so small a zoom counts as none.
    for (double zoom : {0.0, -0.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(), 1e-320}) {
        EXPECT_FALSE(ChooseScaleBar(viewAt(zoom), 120).shown) << zoom;
    }
    EXPECT_FALSE(ChooseScaleBar(viewAt(1), 0).shown);
}

TEST(GridLines, LinesAtEveryMultipleOfTheSpacingAcrossTheSurface) {
    ViewState v = viewAt(2.0);
    v.OffsetX = -15;  // world x 15 at the centre, 400 px
    v.OffsetY = 0;
    const GridLines g = ComputeGridLines(v, 50, 700, 500);
    // World x from (0 - 400) / 2 + 15 = -185 to (700 - 400) / 2 + 15 = 165: -150 .. 150.
    ASSERT_EQ(g.x.size(), 7u);
    EXPECT_DOUBLE_EQ(g.x.front(), (-150 - 15) * 2.0 + 400);
    EXPECT_DOUBLE_EQ(g.x.back(), (150 - 15) * 2.0 + 400);
    for (std::size_t i = 1; i < g.x.size(); ++i) {
        EXPECT_DOUBLE_EQ(g.x[i] - g.x[i - 1], 100.0);
    }
    // World y from -150 to 100: -150 .. 100 in steps of 50.
    ASSERT_EQ(g.y.size(), 6u);
    // World y is centred on the view's 600 pixels, not the surface's 500: -150 * 2 + 300 = 0 and
    // 100 * 2 + 300 = 500. Lines lying right on either edge are included.
    EXPECT_DOUBLE_EQ(g.y.front(), 0.0);
    EXPECT_DOUBLE_EQ(g.y.back(), 500.0);
}

TEST(GridLines, NoneWhenTooDenseOrWithoutZoom) {
    EXPECT_TRUE(ComputeGridLines(viewAt(1.0), 3, 700, 500).x.empty());
    EXPECT_TRUE(ComputeGridLines(viewAt(0.0), 100, 700, 500).x.empty());
    EXPECT_TRUE(ComputeGridLines(viewAt(1.0), 100, 0, 500).x.empty());
    const GridLines mirrored = ComputeGridLines(viewAt(-1.0), 100, 800, 600);
    EXPECT_EQ(mirrored.x.size(), 9u);  // 0, 100 .. 800
}

}  // namespace
}  // namespace sidereon
