// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <vector>

#include "commands/model.h"
#include "core/number_text.h"
#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "ui/canvas_widget.h"

namespace sidereon {
namespace {

// The main window over a model that has no settings put into effect.
class MainWindowTest : public testing::WindowFixture {
  protected:
    MainWindowTest() : WindowFixture(Options{.defaultSettings = false}) {}
};

TEST_F(MainWindowTest, OpensWithItsCaptionSizeAndCentre) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Sidereon v1.1 "));
    EXPECT_EQ(window->canvas()->size(), QSize(686, 478));
    // The view centre is taken from the outer size, frame included.
    EXPECT_EQ(model.view.Width, window->frameGeometry().width());
    EXPECT_EQ(model.view.Height, window->frameGeometry().height());
    QSize minimumOuter = window->minimumSize() + (window->frameGeometry().size() - window->size());
    EXPECT_EQ(minimumOuter, QSize(600, 350));
    QRect desktop = window->screen()->availableGeometry();
    EXPECT_LE(std::abs(window->frameGeometry().center().x() - desktop.center().x()), 1);
    EXPECT_LE(std::abs(window->frameGeometry().center().y() - desktop.center().y()), 1);
}

TEST_F(MainWindowTest, PaintsAndHitTestsTheDiscsOfTheTable) {
    const int a = AddBody(model, Color::rgb(255, 0, 0), 0, 0, 0, 0, 4);         // 20 px
    const int b = AddBody(model, Color::rgb(0, 0, 255), 5, 0, 0, 0, 1);         // over a
    const int c = AddBody(model, Color::rgb(0, 160, 0), -200, -100, 0, 0, 16);  // 40 px
    const int gone = AddBody(model, Color::rgb(255, 255, 0), 200, 100, 0, 0, 9);
    RemoveBody(model, gone);
    ASSERT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{1, 2, 3}));
    model.canvas.line(10, 100, 110, 100, kBlue);

    const Disc& discA = model.bodies[a].Shape;
    EXPECT_EQ(discA.width, 20);
    EXPECT_EQ(discA.left, static_cast<int>(std::lround(model.view.Width / 2.0 - 10)));

    // Highest slot on top: b covers part of a; outside both, nothing; a removed body is gone.
    // Each point is hit-tested and its painted colour read.
    CanvasWidget* canvas = window->canvas();
    QImage image = canvas->grab().toImage();
    image.save(testing::artifactPath(QStringLiteral("main_window_discs.png")));
    const Disc& discC = model.bodies[c].Shape;
    const Disc& discGone = model.bodies[gone].Shape;
    const QColor background(0xC0, 0xC0, 0xC0);
    const struct {
        const char* name;
        QPoint at;
        int slot;  // the disc a press there hits, 0 for none
        QColor painted;
    } cases[] = {
        {"the centre of b, over a", centreOf(b), b, QColor(0, 0, 255)},
        {"a's left part, clear of b", QPoint(discA.left + 3, discA.top + discA.height / 2), a,
         QColor(255, 0, 0)},
        {"inside c", QPoint(discC.left + 20, discC.top + 20), c, QColor(0, 160, 0)},
        {"the empty surface", QPoint(5, 200), 0, background},
        {"on the line", QPoint(60, 100), 0, QColor(0, 0, 255)},
        {"the removed disc's corner", QPoint(discGone.left + 4, discGone.top + 4), 0, background},
        {"inside the removed disc", QPoint(discGone.left + 15, discGone.top + 15), 0, background},
    };
    for (const auto& p : cases) {
        EXPECT_EQ(canvas->discAt(p.at), p.slot) << p.name;
        EXPECT_EQ(image.pixelColor(p.at), p.painted) << p.name;
    }
}

// A body whose disc comes to one pixel (size 1 at zoom 1) is shown as the smallest standard
// disc, 2 x 2: each of its four pixels takes a press and none beside it does, and it is
// painted there in its colour's hue over the background.
TEST_F(MainWindowTest, AOnePixelDiscIsShownTwoPixelsSquare) {
    const int s = AddBody(model, Color::rgb(255, 0, 0), 30, -20, 0, 0, 0.01);  // size 1
    const Disc& d = model.bodies[s].Shape;
    ASSERT_EQ(model.bodies[s].Size, 1.0);
    EXPECT_EQ(d.width, 2);
    EXPECT_EQ(d.height, 2);
    CanvasWidget* canvas = window->canvas();
    for (int dx = -1; dx <= 2; ++dx) {
        for (int dy = -1; dy <= 2; ++dy) {
            const bool inside = dx >= 0 && dx < 2 && dy >= 0 && dy < 2;
            EXPECT_EQ(canvas->discAt(QPoint(d.left + dx, d.top + dy)), inside ? s : 0)
                << dx << ", " << dy;
        }
    }
    const QImage image = canvas->grab().toImage();
    int reddish = 0;
    for (int dx = 0; dx < 2; ++dx) {
        for (int dy = 0; dy < 2; ++dy) {
            const QColor c = image.pixelColor(d.left + dx, d.top + dy);
            reddish += c.red() > c.blue() + 10 ? 1 : 0;
        }
    }
    EXPECT_GT(reddish, 0);
}

TEST_F(MainWindowTest, BackgroundFollowsTheSettingIncludingSchemeColours) {
    model.settings.BackgroundColor = Color::rgb(0, 0, 0);
    QImage image = window->canvas()->grab().toImage();
    EXPECT_EQ(image.pixelColor(100, 100), QColor(0, 0, 0));
    model.settings.BackgroundColor = Color::system(system_color::kButtonShadow);
    image = window->canvas()->grab().toImage();
    EXPECT_EQ(image.pixelColor(100, 100).rgb(), window->palette().color(QPalette::Dark).rgb());
}

TEST_F(MainWindowTest, ResizingMovesTheViewCentre) {
    window->resize(801, 500);
    QCoreApplication::processEvents();
    EXPECT_EQ(model.view.Width, window->frameGeometry().width());
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    EXPECT_EQ(model.bodies[1].Shape.left,
              static_cast<int>(roundHalfEven(model.view.Width / 2.0 - 5)));
}

TEST_F(MainWindowTest, ExtremeDiscsPaintWithoutHarm) {
    model.view.Zoom = 1e9;
    AddBody(model, kRed, 1e-9, 0, 0, 0, 1);
    AddBody(model, kBlue, 1e300, 1e300, 0, 0, 1);
    QImage image = window->canvas()->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(window->canvas()->discAt(QPoint(300, 200)), 1);
}

}  // namespace
}  // namespace sidereon
