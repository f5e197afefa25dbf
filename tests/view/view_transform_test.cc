// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/view_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "commands/model.h"

namespace sidereon {
namespace {

// One row of the placement table: the view and the body go in, and the four numbers of `expected`
// come out. The rows agree with a centre at (x + offsetX) * zoom + width / 2, likewise for y, and
// a diameter of 10 * sqrt(mass) * zoom, rounded and then raised to at least 2.
struct PlacementCase {
    const char* name;
    int width, height;  // outer window size
    double zoom, offsetX, offsetY;
    double x, y, mass;
    Disc expected;  // left, top, width, height
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlacementCase; without it a failing row would be printed as raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class DiscPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(DiscPlacement, PlacesTheDisc) {
    const PlacementCase& c = GetParam();
    Model model;
    // The view has to be set before AddBody, because the disc is placed while the body is being
    // added; PlaceDiscs is not called here.
    model.view = ViewState{c.zoom, c.offsetX, c.offsetY, c.width, c.height};
    // The first body gets index 1, not 0. ASSERT rather than EXPECT, so that a failed add ends the
    // test before bodies[1] is read.
    ASSERT_EQ(AddBody(model, kRed, c.x, c.y, 0, 0, c.mass), 1);
    const Disc& d = model.bodies[1].Shape;
    EXPECT_EQ(d.left, c.expected.left);
    EXPECT_EQ(d.top, c.expected.top);
    EXPECT_EQ(d.width, c.expected.width);
    EXPECT_EQ(d.height, c.expected.height);
}

// Places and sizes beyond 32 bits are expected to stop at these limits; converting such a double
// straight to an integer would be undefined behaviour.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// The test compares only the four numbers, so the first two fields just fill the aggregate.
Disc box(std::int32_t left, std::int32_t top, std::int32_t w, std::int32_t h) {
    return Disc{true, {}, left, top, w, h};
}

// In "huge_zoom" the diameter of 1e13 is limited to kMax before its half is subtracted: 1e12 + 400
// - kMax / 2 is still above kMax. Half of the unlimited size, 5e12, would push left down to kMin
// instead. In "negative_zoom" the diameter comes out as -10, so the minimum of 2 applies.
INSTANTIATE_TEST_SUITE_P(
    Table, DiscPlacement,
    ::testing::Values(
        PlacementCase{"origin", 800, 600, 1, 0, 0, 0, 0, 1, box(395, 295, 10, 10)},
        // Centre x 400.5: the half width is subtracted before rounding.
        PlacementCase{"odd_width", 801, 600, 1, 0, 0, 0, 0, 1, box(396, 295, 10, 10)},
        PlacementCase{"odd_both", 801, 601, 1, 0, 0, 1, 1, 1, box(396, 296, 10, 10)},
        PlacementCase{"mass9", 800, 600, 1, 0, 0, 0, 0, 9, box(385, 285, 30, 30)},
        // Size 3 x zoom 0.1 = 0.3 rounds to 0: 2 x 2, left = Round(400 - 1).
        PlacementCase{"tiny", 800, 600, 0.1, 0, 0, 0, 0, 0.09, box(399, 299, 2, 2)},
        // Size ties: 5 x 0.5 = 2.5 rounds to 2, 15 x 0.5 = 7.5 to 8.
        PlacementCase{"tie_size_down", 800, 600, 0.5, 0, 0, 0, 0, 0.25, box(399, 299, 2, 2)},
        // A disc of one pixel is drawn as the smallest standard disc, 2 x 2; three pixels
        // stay three (left = Round(400 - 1.5), half to even).
        PlacementCase{"one_pixel", 800, 600, 0.1, 0, 0, 0, 0, 1, box(399, 299, 2, 2)},
        PlacementCase{"one_pixel_odd_place", 801, 601, 0.1, 0, 0, 10, -10, 1, box(400, 298, 2, 2)},
        PlacementCase{"three_pixels", 800, 600, 0.3, 0, 0, 0, 0, 1, box(398, 298, 3, 3)},
        PlacementCase{"tie_size_up", 800, 600, 0.5, 0, 0, 0, 0, 2.25, box(396, 296, 8, 8)},
        PlacementCase{"zoom2_offset", 800, 600, 2, 10, -5, 20, 15, 1, box(450, 310, 20, 20)},
        PlacementCase{"zoom0", 800, 600, 0, 0, 0, 12345, -999, 100, box(399, 299, 2, 2)},
        // Negative zoom: a half turn about the centre.
        PlacementCase{"negative_zoom", 800, 600, -1, 0, 0, 100, 50, 1, box(299, 249, 2, 2)},
        PlacementCase{"huge_coordinates", 800, 600, 1, 0, 0, 1e300, -1e300, 1,
                      box(kMax, kMin, 10, 10)},
        PlacementCase{"huge_zoom", 800, 600, 1e12, 0, 0, 1, 1, 1, box(kMax, kMax, kMax, kMax)}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST(DiscPlacement, ABadDiscDoesNotStopTheOthers) {
    Model model;
    model.view = ViewState{1, 0, 0, 800, 600};
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    AddBody(model, kRed, 10, 0, 0, 0, 1);
    // Values that cannot be numbers any more (written directly, as a step could).
    model.bodies[1].X = std::numeric_limits<double>::quiet_NaN();
    // Body 2 has to move from left 405 to 400 + 20 - 5 = 415, which shows that the loop went on
    // past body 1.
    model.bodies[2].X = 20;
    PlaceDiscs(model);
    EXPECT_EQ(model.bodies[1].Shape.left, 395);  // kept its last place
    EXPECT_EQ(model.bodies[2].Shape.left, 415);
}

TEST(DiscPlacement, InactiveDiscsAreLeftAlone) {
    Model model;
    model.view = ViewState{1, 0, 0, 800, 600};
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    RemoveBody(model, 1);
    // At zoom 3 an active body of mass 1 would become 30 wide, so a width still at 10 shows that
    // the removed one was skipped.
    model.view.Zoom = 3;
    PlaceDiscs(model);
    EXPECT_EQ(model.bodies[1].Shape.width, 10);
}

// Rounding the centre first would turn 400.5 + 1 into 400 + 1 = 401, not 402, and rounding halves
// up would give 401 for the origin.
TEST(Transform, WorldToScreenRoundsOnceHalfEven) {
    const struct {
        const char* name;
        ViewState view;
        double x, y;
        PixelPoint expected;
    } cases[] = {
        // Centre x 400.5: Round(400.5) = 400, and x = 1 gives Round(401.5) = 402.
        {"odd width, origin", {1, 0, 0, 801, 600}, 0, 0, {400, 300}},
        {"odd width, x 1", {1, 0, 0, 801, 600}, 1, 0, {402, 300}},
        // (3 + 1) * 2.5 + 400 = 410; (0 - 1) * 2.5 + 300.5 = 298.
        {"zoom 2.5 with offsets", {2.5, 1, -1, 800, 601}, 3, 0, {410, 298}},
        // (100 + 0) * -1 + 400 = 300; 50 * -1 + 300 = 250: a half turn about the centre.
        {"negative zoom", {-1, 0, 0, 800, 600}, 100, 50, {300, 250}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorldToScreen(c.view, c.x, c.y), c.expected) << c.name;
    }
}

TEST(Transform, ScreenToWorldInvertsWithinHalfAPixel) {
    const ViewState views[] = {{1, 0, 0, 800, 600},
                               {1, 0, 0, 801, 601},
                               {0.37, 120.5, -33, 1023, 767},
                               {4, -1e4, 2e4, 640, 480},
                               {-2, 5, 5, 700, 500}};
    const double points[][2] = {{0, 0}, {1.3, -2.7}, {-1000.25, 512.5}, {12345.6, 0.001}};
    EXPECT_EQ(ScreenToWorld(views[0], 400, 300).x, 0);
    EXPECT_EQ(ScreenToWorld(views[0], 400, 300).y, 0);
    for (const ViewState& v : views) {
        // Rounding to a pixel moves a point by up to half a pixel, which is 0.5 / |zoom| in world
        // units: 0.125 at zoom 4, about 1.35 at 0.37. The 1e-9 leaves room for floating-point
        // error, and fabs keeps the tolerance positive for the view with zoom -2.
        double tolerance = 0.5 / std::fabs(v.Zoom) + 1e-9;
        for (auto& p : points) {
            PixelPoint px = WorldToScreen(v, p[0], p[1]);
            WorldPoint back = ScreenToWorld(v, px.x, px.y);
            EXPECT_NEAR(back.x, p[0], tolerance) << "zoom " << v.Zoom << " at " << p[0];
            EXPECT_NEAR(back.y, p[1], tolerance) << "zoom " << v.Zoom << " at " << p[1];
        }
    }
}

// Dividing by the zoom would give infinities for this off-centre pointer. The expected result is
// the world point at the centre of the view, the negated offsets (-7, 3), wherever the pointer is.
TEST(Transform, ZeroZoomMapsThePointerToTheCentre) {
    ViewState view{0, 7, -3, 800, 600};
    WorldPoint p = ScreenToWorld(view, 10, 590);
    EXPECT_EQ(p.x, -7);
    EXPECT_EQ(p.y, 3);
}

TEST(ClearCanvas, EmptiesTheOperationsAndAsksForARepaint) {
    Model model;
    model.canvas.line(1, 2, 3, 4, kBlue);
    model.canvas.text(5, 6, "m=1", kBlack, kSilver);
    // Marked as painted after the drawing calls, so that the pending repaint checked below comes
    // from ClearCanvas and not from them.
    model.canvas.markPainted();
    ClearCanvas(model);
    EXPECT_TRUE(model.canvas.ops().empty());
    EXPECT_TRUE(model.canvas.repaintPending());
}

}  // namespace
}  // namespace sidereon
