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
#include "support/fake_dialogs.h"
#include "ui/canvas_widget.h"

namespace sidereon {
namespace {

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model.dialogs = &dialogs;
        window = std::make_unique<TForm1>(model);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }

    // The colour painted at a canvas pixel.
    QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

    Model model;
    testing::FakeDialogs dialogs;
    std::unique_ptr<TForm1> window;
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
    const Disc& discB = model.bodies[b].Shape;
    EXPECT_EQ(discA.width, 20);
    EXPECT_EQ(discA.left, static_cast<int>(std::lround(model.view.Width / 2.0 - 10)));

    // Highest slot on top: b covers part of a; outside both, nothing; a removed body is gone.
    CanvasWidget* canvas = window->canvas();
    QPoint centreOfB(discB.left + discB.width / 2, discB.top + discB.height / 2);
    QPoint leftOfA(discA.left + 3, discA.top + discA.height / 2);
    EXPECT_EQ(canvas->discAt(centreOfB), b);
    EXPECT_EQ(canvas->discAt(leftOfA), a);
    EXPECT_EQ(canvas->discAt(QPoint(5, 200)), 0);
    const Disc& discGone = model.bodies[gone].Shape;
    EXPECT_EQ(canvas->discAt(QPoint(discGone.left + 4, discGone.top + 4)), 0);

    QImage image = canvas->grab().toImage();
    image.save(testing::artifactPath(QStringLiteral("main_window_discs.png")));
    EXPECT_EQ(pixel(image, leftOfA.x(), leftOfA.y()), QColor(255, 0, 0));
    EXPECT_EQ(pixel(image, centreOfB.x(), centreOfB.y()), QColor(0, 0, 255));
    const Disc& discC = model.bodies[c].Shape;
    EXPECT_EQ(pixel(image, discC.left + 20, discC.top + 20), QColor(0, 160, 0));
    EXPECT_EQ(pixel(image, 5, 200), QColor(0xC0, 0xC0, 0xC0));  // background
    EXPECT_EQ(pixel(image, 60, 100), QColor(0, 0, 255));        // the line
    EXPECT_EQ(pixel(image, discGone.left + 15, discGone.top + 15), QColor(0xC0, 0xC0, 0xC0));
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
