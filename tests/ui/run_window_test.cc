// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "commands/model.h"
#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "ui/canvas_widget.h"
#include "ui/main_window.h"
#include "ui/tick_source.h"

namespace sidereon {
namespace {

// Runs the event loop without pauses; QTest::qWait sleeps between its passes, which would
// starve a 1 ms clock.
void runEventLoop(int ms) {
    // The single shot quits this nested loop, so exec() returns after about ms milliseconds; the
    // window's timers and posted events are served inside the call.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

using RunWindowTest = testing::WindowFixture;

TEST_F(RunWindowTest, ToolBarAndStatusBarAreLaidOverTheSurface) {
    // The whole bar in its order; a null entry is a separator.
    const QStringList hints = {QStringLiteral("Start(Stop) – mezerník"),
                               QStringLiteral("Souřadnice na střed"),
                               QStringLiteral("Smazat tělesa"),
                               QString(),
                               QStringLiteral("Opačná rychlost"),
                               QStringLiteral("Vek. rychlosti"),
                               QStringLiteral("Vek. Zrychlení"),
                               QStringLiteral("Celá obrazovka"),
                               QString(),
                               QStringLiteral("Pomoc")};
    QStringList seen;
    for (QAction* a : window->toolBar()->actions()) {
        // Actions that are neither separators nor named SpeedButton are passed over, so only the
        // order of the buttons and the gaps between them is compared.
        if (a->isSeparator()) {
            seen << QString();
        } else if (a->objectName().startsWith(QStringLiteral("SpeedButton"))) {
            seen << a->toolTip();
            EXPECT_FALSE(a->icon().isNull());
        }
    }
    EXPECT_EQ(seen, hints);
    EXPECT_EQ(window->toolBar()->parentWidget(), window->canvas());
    // Rectangles are relative to the parent widget. The status bar's top is 478 - 22 = 456, so its
    // 22 rows end at row 478.
    EXPECT_EQ(window->toolBar()->geometry(), QRect(0, 0, 686, 28));
    EXPECT_EQ(window->statusBar1()->geometry(), QRect(0, 478 - 22, 686, 22));
    // The first two are widened as far as their widest texts need (WindowTextsTest).
    EXPECT_GE(window->statusPanel(0)->width(), 115);
    EXPECT_GE(window->statusPanel(1)->width(), 70);
    EXPECT_EQ(window->statusPanel(2)->width(), 50);
    EXPECT_GE(window->statusPanel(3)->width(), 50);
}

TEST_F(RunWindowTest, StartRunsTheSystemAtTheTimerAndStopHaltsIt) {
    addPreset(Preset::Lagrange);
    const double startX = model.bodies[1].X;
    clickToolBar("SpeedButton1");
    EXPECT_TRUE(model.run.Running());
    EXPECT_TRUE(window->timer1()->isActive());
    // The 1 ms clock drives the steps; on a loaded two-core machine they may come slower.
    QElapsedTimer waited;
    waited.start();
    // Ends at 50 steps or after 5 seconds, whichever comes first; a run that never steps then
    // fails the next check instead of hanging. A pass lasts 20 ms and may add several steps, so
    // the counter can overshoot 50.
    while (model.step.StepCounter < 50 && waited.elapsed() < 5000) {
        runEventLoop(20);
    }
    EXPECT_GE(model.step.StepCounter, 50);
    EXPECT_NE(model.bodies[1].X, startX);
    EXPECT_EQ(panel(3), QStringLiteral("Simulace je v chodu..."));
    EXPECT_TRUE(panel(1).startsWith(QStringLiteral("p= ")));
    EXPECT_EQ(panel(2), QStringLiteral("3"));
    EXPECT_EQ(window->start1()->text(), QStringLiteral("Stop"));

    QImage shot = window->grab().toImage();
    shot.save(testing::artifactPath(QStringLiteral("running_lagrange.png")));
    bool blue = false, red = false;
    // The top 40 and bottom 30 rows are left out, so that colours in the 28 row tool bar or the 22
    // row status bar can't stand in for the drawing. The match is exact: a blended edge pixel
    // doesn't count, and one pure pixel is enough.
    for (int y = 40; y < shot.height() - 30; ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            QRgb p = shot.pixel(x, y);
            blue = blue || p == qRgb(0, 0, 255);
            red = red || p == qRgb(255, 0, 0);
        }
    }
    EXPECT_TRUE(blue) << "velocity vectors drawn";
    EXPECT_TRUE(red) << "red body or acceleration vectors drawn";

    clickToolBar("SpeedButton1");
    EXPECT_FALSE(model.run.Running());
    EXPECT_FALSE(window->timer1()->isActive());
    // Read with no event loop run since the click, so a tick that still arrives during the wait
    // below shows up as a difference. The wait also gives the panel and the menu text time to
    // follow the model.
    const int steps = model.step.StepCounter;
    const double stoppedX = model.bodies[1].X;
    QTest::qWait(50);
    EXPECT_EQ(model.step.StepCounter, steps);
    EXPECT_EQ(model.bodies[1].X, stoppedX);
    EXPECT_EQ(panel(3), QStringLiteral("Vstup uživatele..."));
    EXPECT_EQ(window->start1()->text(), QStringLiteral("Start"));
}

TEST_F(RunWindowTest, ReverseAndVectorButtonsActOnTheModel) {
    addPreset(Preset::TwoOrbiting);
    clickToolBar("SpeedButton5");
    // The run isn't started, so no step alters the velocity and the exact comparison holds.
    EXPECT_EQ(model.bodies[1].VY, -180);
    const struct {
        const char* button;
        bool Settings::*flag;
    } toggles[] = {{"SpeedButton7", &Settings::ShowVelocityVectors},
                   {"SpeedButton8", &Settings::ShowAccelerationVectors}};
    for (const auto& t : toggles) {
        // The flag is compared with its own earlier value, so the check doesn't depend on the
        // default settings.
        const bool before = model.settings.*t.flag;
        clickToolBar(t.button);
        EXPECT_EQ(model.settings.*t.flag, !before) << t.button;
    }
}

TEST_F(RunWindowTest, PopupStartFollowsTheRunStateAndTheTimer) {
    window->start1()->trigger();
    EXPECT_TRUE(model.run.Running());
    EXPECT_TRUE(window->timer1()->isActive());
    QTest::qWait(40);
    EXPECT_EQ(window->start1()->text(), QStringLiteral("Stop"));
    window->start1()->trigger();
    EXPECT_FALSE(window->timer1()->isActive());
    // Brings the item's text up to date at once; after the first trigger the 40 ms wait left that
    // to the event loop.
    window->refreshNow();
    EXPECT_EQ(window->start1()->text(), QStringLiteral("Start"));
}

TEST_F(RunWindowTest, ModelChangesReachTheScreenOnTheFrameClock) {
    // Only the model is written here and nothing asks the window to refresh. The loop below polls
    // until the panel has some text, for a second at most.
    model.status.setPanel(3, "Simulátor je připraven...");
    QElapsedTimer clock;
    clock.start();
    while (panel(3).isEmpty() && clock.elapsed() < 1000) {
        QTest::qWait(5);
    }
    EXPECT_EQ(panel(3), QStringLiteral("Simulátor je připraven..."));
}

TEST(TickSource, DeliversAboutAThousandTicksASecond) {
    TickSource source(1);
    int ticks = 0;
    QObject::connect(&source, &TickSource::tick, [&] { ++ticks; });
    QElapsedTimer elapsed;
    source.start();
    // Started after the source, so a tick may fall just outside the measured time, and elapsed()
    // drops fractions of a millisecond. The bound below allows two extra for this: 300 ms measured
    // permits 302 ticks.
    elapsed.start();
    runEventLoop(300);
    const qint64 ms = elapsed.elapsed();
    source.stop();
    const int delivered = ticks;
    QTest::qWait(20);
    EXPECT_EQ(ticks, delivered);   // nothing after stop
    EXPECT_GT(delivered, 30);      // loose: shared machines are noisy
    EXPECT_LE(delivered, ms + 2);  // at most one per millisecond: never a catch-up burst
}

}  // namespace
}  // namespace sidereon
