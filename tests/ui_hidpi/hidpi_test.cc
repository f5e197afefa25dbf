// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a screen of two device pixels per logical pixel (QT_SCALE_FACTOR=2, set
// for this binary in CMake): the geometry is the same in logical pixels and the rendered
// frame has the screen's full resolution.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "render/frame_renderer.h"
#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "ui/energy_window.h"

namespace sidereon {
namespace {

class HighDensityScreen : public testing::WindowFixture {
  protected:
    // A frame of the model as it stands: one that was in flight before the request shows
    // an older state, and the request is served after it.
    QImage renderedFrame() {
        CanvasWidget* canvas = window->canvas();
        const qint64 before = canvas->lastFrame().cacheKey();
        canvas->requestFrame();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return canvas->lastFrame().cacheKey() != before && !canvas->rendering(); }));
        return canvas->lastFrame();
    }
};

TEST_F(HighDensityScreen, TheFrameHasTheScreensPixelsAndTheDescribedLogicalSize) {
    ASSERT_EQ(window->devicePixelRatioF(), 2.0) << "QT_SCALE_FACTOR=2 is not in effect";
    EXPECT_EQ(window->canvas()->width(), TForm1::kClientWidth);
    const int a = AddBody(model, Color::rgb(255, 0, 0), 0, 0, 0, 0, 4);  // 20 logical pixels
    model.bodies[a].VY = 30;  // the vector runs up, across no row of the disc's middle
    model.settings.ShowVelocityVectors = true;
    model.settings.VelocityVectorScale = 1;
    DrawVelocityVectors(model);

    const QImage frame = renderedFrame();
    frame.save(testing::artifactPath(QStringLiteral("hidpi_frame.png")));
    EXPECT_EQ(frame.devicePixelRatio(), 2.0);
    EXPECT_EQ(frame.size(), window->canvas()->size() * 2);

    // The disc keeps its logical place and size: 20 logical pixels are 40 device pixels.
    const Disc& d = model.bodies[a].Shape;
    EXPECT_EQ(d.width, 20);
    const int row = 2 * (d.top + d.height / 2);
    const QColor background(0xC0, 0xC0, 0xC0);
    int first = -1, last = -1;
    for (int x = 2 * d.left - 10; x < 2 * (d.left + d.width) + 10; ++x) {
        if (frame.pixelColor(x, row) != background) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    EXPECT_NEAR(first, 2 * d.left, 1);
    EXPECT_NEAR(last - first + 1, 2 * d.width, 2);
    EXPECT_EQ(frame.pixelColor(2 * d.left + 8, row), QColor(255, 0, 0));

    // The vector, one logical pixel wide, covers both device columns of its logical one.
    const int vectorColumn = 2 * (d.left + d.width / 2);
    const int below = 2 * (d.top + d.height) + 6;
    EXPECT_EQ(frame.pixelColor(vectorColumn, below), QColor(0, 0, 255));
    EXPECT_EQ(frame.pixelColor(vectorColumn + 1, below), QColor(0, 0, 255));
    EXPECT_EQ(frame.pixelColor(vectorColumn - 1, below), background);
    EXPECT_EQ(frame.pixelColor(vectorColumn + 2, below), background);

    // Drawn at the device's resolution, not a logical picture doubled: somewhere on the disc
    // and its label two device pixels of one logical pixel differ.
    bool finer = false;
    for (int y = 2 * d.top - 40; y < 2 * (d.top + d.height) + 40 && !finer; y += 2) {
        for (int x = 2 * d.left - 40; x < 2 * (d.left + d.width) + 200 && !finer; x += 2) {
            const QRgb p = frame.pixel(x, y);
            finer = frame.pixel(x + 1, y) != p || frame.pixel(x, y + 1) != p ||
                    frame.pixel(x + 1, y + 1) != p;
        }
    }
    EXPECT_TRUE(finer);

    // What the window shows is that frame, pixel for pixel.
    const QImage shown = window->canvas()->grab().toImage();
    EXPECT_EQ(shown.size(), frame.size());
    EXPECT_EQ(shown.pixelColor(2 * d.left + 8, row), QColor(255, 0, 0));
}

// The pointer over a disc on this screen: the window system reports a device pixel, which
// is half a logical pixel here. Each device pixel belongs to the disc exactly when the
// frame draws it inside the disc's square.
TEST_F(HighDensityScreen, APressOnEveryDevicePixelOfADiscHitsItAndNoneBeside) {
    ASSERT_EQ(window->devicePixelRatioF(), 2.0) << "QT_SCALE_FACTOR=2 is not in effect";
    const int a = AddBody(model, Color::rgb(255, 0, 0), 0, 0, 0, 0, 4);
    const Disc& d = model.bodies[a].Shape;
    CanvasWidget* canvas = window->canvas();
    const int middleX = 2 * d.left + d.width;  // device pixels
    const int middleY = 2 * d.top + d.height;
    const struct {
        const char* name;
        int deviceX, deviceY;
        bool onDisc;
    } cases[] = {
        {"first column", 2 * d.left, middleY, true},
        {"column before it", 2 * d.left - 1, middleY, false},
        {"last column", 2 * (d.left + d.width) - 1, middleY, true},
        {"column after it", 2 * (d.left + d.width), middleY, false},
        {"first row", middleX, 2 * d.top, true},
        {"row above it", middleX, 2 * d.top - 1, false},
        {"last row", middleX, 2 * (d.top + d.height) - 1, true},
        {"row below it", middleX, 2 * (d.top + d.height), false},
    };
    const QImage frame = renderedFrame();
    const QColor background(0xC0, 0xC0, 0xC0);
    for (const auto& c : cases) {
        EXPECT_EQ(frame.pixelColor(c.deviceX, c.deviceY) != background, c.onDisc)
            << c.name << ": the frame";
        QSignalSpy onDisc(canvas, &CanvasWidget::discPressed);
        QSignalSpy onSurface(canvas, &CanvasWidget::surfacePressed);
        const QPointF at(c.deviceX / 2.0, c.deviceY / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &press);
        // Let go outside the surface, which ends the capture.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-5, -5),
                            canvas->mapToGlobal(QPointF(-5, -5)), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(canvas, &release);
        EXPECT_EQ(onDisc.count(), c.onDisc ? 1 : 0) << c.name;
        EXPECT_EQ(onSurface.count(), c.onDisc ? 0 : 1) << c.name;
    }
}

// A rendered frame is shown only when it fits the surface; one that never fits would leave
// every frame to be painted again on the interface thread. Fractional scale factors make
// the device size a rounded one.
TEST(FrameFit, TheImageMadeForASurfaceFitsItAndNoOther) {
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5}) {
        for (int width = 1; width <= 40; ++width) {
            FrameSnapshot snapshot;
            snapshot.size = QSize(width, 3 * width + 1);
            snapshot.devicePixelRatio = ratio;
            const QImage image = frameImage(snapshot);
            EXPECT_TRUE(frameFits(image, snapshot.size, ratio)) << ratio << " " << width;
            EXPECT_FALSE(frameFits(image, snapshot.size + QSize(1, 0), ratio))
                << ratio << " " << width;
            EXPECT_FALSE(frameFits(image, snapshot.size - QSize(0, 1), ratio))
                << ratio << " " << width;
            EXPECT_FALSE(frameFits(image, snapshot.size, ratio + 0.25)) << ratio << " " << width;
        }
    }
}

// "Uložit graf…" writes the plot at the size asked for, in the file's own pixels whatever the
// screen's density: a paper's 1600 x 1000 is that many pixels on any screen.
TEST_F(HighDensityScreen, TheSavedPlotHasTheAskedPixels) {
    EnergyWindow energy(model);
    energy.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&energy));
    PlotSeries series;
    for (int i = 0; i <= 40; ++i) {
        PlotPoint p;
        p.step = i;
        p.time = i / 3.0;
        p.values = {-1000.0 + i * i, 0.0, 0.0, i * 1e-4};
        series.add(p);
    }
    energy.plot()->setSeries(&series);
    const testing::TempFolder folder;
    const QString file = QString::fromStdString((folder / "plot.png").string());
    const struct { QSize size; } cases[] = {{QSize(1600, 1000)}, {QSize(640, 400)}};
    for (const auto& c : cases) {
        ASSERT_TRUE(energy.savePlotTo(file, c.size));
        const QImage saved(file);
        EXPECT_EQ(saved.size(), c.size);
        EXPECT_EQ(saved.devicePixelRatio(), 1.0);
    }
    QImage(file).save(testing::artifactPath(QStringLiteral("hidpi_energy_plot.png")));
}

}  // namespace
}  // namespace sidereon
