// SPDX-License-Identifier: GPL-3.0-or-later
// "Stopy" on the real main window: the item switches the trails, and what is painted lies
// where the world points fall in the view of the moment.
#include <QAction>
#include <QImage>

#include "commands/run_control.h"
#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "view/trails.h"

namespace sidereon {
namespace {

class TrailsViewTest : public testing::WindowFixture {
  protected:
    QColor background() const { return QColor(0xC0, 0xC0, 0xC0); }
    // Whether the trail's colour is painted at the pixel of a world point or one beside it
    // (a line through a half pixel takes either row).
    bool paintedNear(const QImage& image, double x, double y, QColor color) const {
        const QPoint p = pixelOf(x, y);
        for (int dy = -1; dy <= 1; ++dy) {
            if (image.pixelColor(p.x(), p.y() + dy) == color) {
                return true;
            }
        }
        return false;
    }
    QImage shot() { return window->canvas()->grab().toImage(); }
};

TEST_F(TrailsViewTest, TheItemSwitchesThemAndOffPaintsNone) {
    model.settings.ShowVelocityVectors = false;
    model.settings.ShowAccelerationVectors = false;
    QAction* item = window->menuAction("toggleTrails");
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(model.trails.enabled());
    // A light body far from a heavy one: it moves along y = 50 by about 100 units.
    const int light = AddBody(model, kBlue, -200, 50, 3000, 0, 0.001);
    AddBody(model, kRed, 0, 100000, 0, 0, 0.001);
    item->trigger();
    ASSERT_TRUE(item->isChecked());
    ASSERT_TRUE(model.trails.enabled());
    for (int i = 0; i < 10; ++i) {
        RunTick(model);
    }
    ASSERT_EQ(model.trails.length(light), 10);
    const double middle = (model.trails.point(light, 9).x + model.trails.point(light, 0).x) / 2;
    QImage on = shot();
    on.save(testing::artifactPath(QStringLiteral("trails_on.png")));
    EXPECT_TRUE(paintedNear(on, middle, 50, QColor(0, 0, 255)));

    item->trigger();
    EXPECT_FALSE(model.trails.enabled());
    EXPECT_EQ(model.trails.length(light), 0);
    const QImage off = shot();
    EXPECT_FALSE(paintedNear(off, middle, 50, QColor(0, 0, 255)));
    EXPECT_EQ(off.pixelColor(pixelOf(middle, 50)), background());
}

// The same trail, drawn after the zoom, the offset and the followed body have changed, lies
// where those world points fall now.
TEST_F(TrailsViewTest, LieWhereTheirWorldPointsFallUnderZoomPanAndFollow) {
    model.settings.ShowVelocityVectors = false;
    model.settings.ShowAccelerationVectors = false;
    window->menuAction("toggleTrails")->trigger();
    const int light = AddBody(model, kBlue, -200, 50, 3000, 0, 0.001);
    const int other = AddBody(model, kRed, -100, 20, 0, 0, 0.001);
    for (int i = 0; i < 30; ++i) {
        RunTick(model);
    }
    const WorldPoint oldest = model.trails.point(light, 29);
    const WorldPoint newest = model.trails.point(light, 0);
    const double x = (oldest.x + 2 * newest.x) / 3;  // in the newest, brightest third
    const struct {
        const char* name;
        double zoom, offsetX, offsetY;
        int follow;
    } cases[] = {
        {"as it was", 1, 0, 0, 0},
        {"zoomed in", 2.5, 0, 0, 0},
        {"zoomed out and panned", 0.5, 120, -70, 0},
        {"following the other body", 1, 0, 0, other},
    };
    for (const auto& c : cases) {
        model.view.Zoom = c.zoom;
        model.view.OffsetX = c.offsetX;
        model.view.OffsetY = c.offsetY;
        model.bodies.FollowIndex = c.follow;
        if (c.follow != 0) {
            RunTick(model);  // the step centres the followed body
            ASSERT_EQ(model.view.OffsetX, -model.bodies.at(other).X) << c.name;
        }
        PlaceDiscs(model);
        const QImage image = shot();
        EXPECT_TRUE(paintedNear(image, x, 50, QColor(0, 0, 255))) << c.name;
        // Off the trail's line the surface is bare.
        EXPECT_EQ(image.pixelColor(pixelOf(x, 50) + QPoint(0, 12)), background()) << c.name;
    }
}

// A full trail is the body's own colour at its new end and fades into the surface towards
// the old one.
TEST_F(TrailsViewTest, FadeFromTheNewestPointToTheOldest) {
    model.settings.ShowVelocityVectors = false;
    model.settings.ShowAccelerationVectors = false;
    window->menuAction("toggleTrails")->trigger();
    const int light = AddBody(model, kBlue, -100, 50, 30, 0, 0.001);  // 0.1 a step
    for (int i = 0; i < Trails::kLength + 50; ++i) {
        RunTick(model);
    }
    ASSERT_EQ(model.trails.length(light), Trails::kLength);
    const QImage image = shot();
    const double newest = model.trails.point(light, 20).x;
    const double oldest = model.trails.point(light, Trails::kLength - 20).x;
    EXPECT_TRUE(paintedNear(image, newest, 50, QColor(0, 0, 255)));
    // Old: most of the way to the background, yet still drawn.
    const QPoint p = pixelOf(oldest, 50);
    int blue = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        const QColor c = image.pixelColor(p.x(), p.y() + dy);
        if (c.red() == c.green() && c.red() != 0xC0) {
            blue = std::max(blue, c.blue() - c.red());
        }
    }
    EXPECT_GT(blue, 0);
    EXPECT_LT(blue, 0xFF / 4);
}

// A segment whose far end lies millions of pixels out still crosses the screen along its own
// line, not bent towards a clamped corner.
TEST_F(TrailsViewTest, ASegmentReachingFarOffScreenKeepsItsDirection) {
    model.settings.ShowVelocityVectors = false;
    model.settings.ShowAccelerationVectors = false;
    window->menuAction("toggleTrails")->trigger();
    const int slot = AddBody(model, kBlue, 0, 0, 0, 0, 0.001);
    model.trails.record(model.bodies);
    model.bodies[slot].X = 4e7;
    model.bodies[slot].Y = 2e7;
    model.trails.record(model.bodies);
    ASSERT_EQ(model.trails.length(slot), 2);
    const QImage image = shot();
    image.save(testing::artifactPath(QStringLiteral("trails_far_segment.png")));
    // On the segment's line y = x / 2.
    EXPECT_TRUE(paintedNear(image, 200, 100, QColor(0, 0, 255)));
    EXPECT_TRUE(paintedNear(image, 100, 50, QColor(0, 0, 255)));
    // Where the ends clamped one coordinate at a time would have put it.
    EXPECT_FALSE(paintedNear(image, 200, 200, QColor(0, 0, 255)));
}

}  // namespace
}  // namespace sidereon
