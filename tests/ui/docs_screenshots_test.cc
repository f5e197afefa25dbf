// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of the documentation and of the software centres' metainfo, taken from the
// real English windows: the main window running Lagrange's bodies with both overlays, the
// four bodies under IAS15 beside the energy window, the path preview while stopped, and
// trails. Each scene is held to what a reader of the picture is promised: English texts only,
// and the drawing it names on the surface. The files go to build/artifacts/docs/, from where
// docs/ takes them.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QToolBar>

#include "commands/presets_logic.h"
#include "commands/run_control.h"
#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "ui/canvas_widget.h"
#include "ui/energy_window.h"
#include "ui/language.h"
#include "ui/preview_driver.h"

namespace sidereon {
namespace {

class DocsScreenshotsTest : public testing::ApplicationFixture {
  protected:
    DocsScreenshotsTest()
        : ApplicationFixture(Options{.settingsFile = true, .showMainWindow = true}) {}
    void SetUp() override {
        ApplicationFixture::SetUp();
        app->useLanguageSwitch(&language);
        ASSERT_TRUE(language.use(Language::English));
        QCoreApplication::processEvents();
        QDir().mkpath(testing::artifactPath(QStringLiteral("docs")));
    }
    void TearDown() override {
        if (m().run.Running()) {
            ToggleRun(m());
        }
        ApplicationFixture::TearDown();
    }

    // The scene's ticks as a run takes them, then a frame or two painted.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            RunTick(m());
        }
        settle();
    }
    void settle() { QTest::qWait(120); }

    // What a reader sees of the window's words: the menu bar's titles and the tool bar's
    // hints, each the English one.
    void expectEnglish() {
        QStringList titles;
        for (QAction* a : w().menuBar()->actions()) {
            titles << a->text();
        }
        ASSERT_GE(titles.size(), 3);
        EXPECT_EQ(titles.mid(0, 3), (QStringList{QStringLiteral("File"), QStringLiteral("Tools"),
                                                 QStringLiteral("View")}))
            << titles.join(QLatin1Char(' ')).toStdString();
        for (QToolBar* bar : w().findChildren<QToolBar*>()) {
            for (QAction* a : bar->actions()) {
                for (const char* czech : {"Smazat", "Opačná", "Krok", "Pomoc", "Rychlost"}) {
                    EXPECT_FALSE(a->toolTip().contains(QString::fromUtf8(czech)))
                        << a->toolTip().toStdString();
                }
            }
        }
    }
    // How many of the surface's pixels differ from its background.
    static int drawnPixels(const QImage& image, QColor background) {
        int n = 0;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                n += image.pixelColor(x, y) != background;
            }
        }
        return n;
    }
    QImage surface() { return w().canvas()->grab().toImage(); }
    QColor background() { return surface().pixelColor(1, surface().height() / 2); }
    void save(const QImage& image, const char* name) {
        ASSERT_TRUE(
            image.save(testing::artifactPath(QStringLiteral("docs/") + QString::fromLatin1(name))));
    }
    LanguageSwitch language;
};

TEST_F(DocsScreenshotsTest, TheMainWindowWithBothOverlays) {
    LoadPreset(m(), w().fields(), Preset::Lagrange);
    // Both overlays on, as the preset may already have them.
    if (!m().settings.ShowVelocityVectors) {
        w().commandAction(TForm1::Command::ToggleVelocityVectors)->trigger();
    }
    if (!m().settings.ShowAccelerationVectors) {
        w().commandAction(TForm1::Command::ToggleAccelerationVectors)->trigger();
    }
    ASSERT_TRUE(m().settings.ShowVelocityVectors && m().settings.ShowAccelerationVectors);
    ticks(150);
    expectEnglish();
    EXPECT_GT(drawnPixels(surface(), background()), 200);
    save(w().grab().toImage(), "screenshot.png");
}

TEST_F(DocsScreenshotsTest, TheMethodsWithTheEnergyWindow) {
    LoadPreset(m(), w().fields(), Preset::FourOrbiting);
    QAction* ias15 = w().findChild<QAction*>(TForm1::methodActionName(IntegrationMethod::Ias15));
    ASSERT_NE(ias15, nullptr);
    ias15->trigger();
    ASSERT_EQ(m().method, IntegrationMethod::Ias15);
    w().menuAction("showEnergy")->trigger();
    auto* energy = w().findChild<EnergyWindow*>();
    if (energy == nullptr) {
        energy = static_cast<EnergyWindow*>(app->window("EnergyWindow"));
    }
    ASSERT_NE(energy, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(energy));
    ToggleRun(m());
    ticks(600);
    ToggleRun(m());
    settle();
    expectEnglish();
    EXPECT_EQ(energy->windowTitle(), QStringLiteral("Energy and momentum"));
    // The two windows side by side, as a user sets them.
    const QImage main = w().grab().toImage();
    const QImage plot = energy->grab().toImage();
    QImage both(main.width() + plot.width() + 12, std::max(main.height(), plot.height()),
                QImage::Format_RGB32);
    both.fill(QColor(60, 60, 60));
    QPainter painter(&both);
    painter.drawImage(0, 0, main);
    painter.drawImage(main.width() + 12, 0, plot);
    painter.end();
    save(both, "screenshot-methods.png");
    save(plot, "screenshot-energy.png");
}

TEST_F(DocsScreenshotsTest, ThePathPreviewWhileStopped) {
    LoadPreset(m(), w().fields(), Preset::TwoAroundHeavy);
    const QColor empty = background();
    const int before = drawnPixels(surface(), empty);
    w().menuAction("togglePreview")->trigger();
    QElapsedTimer timer;
    timer.start();
    while (!w().previewDriver()->path().complete && timer.elapsed() < 20000) {
        QTest::qWait(10);
    }
    ASSERT_TRUE(w().previewDriver()->path().complete);
    settle();
    expectEnglish();
    EXPECT_GT(drawnPixels(surface(), empty), before + 100);  // the paths ahead
    save(w().grab().toImage(), "screenshot-preview.png");
}

TEST_F(DocsScreenshotsTest, TrailsBehindTheBodies) {
    LoadPreset(m(), w().fields(), Preset::Lagrange);
    const QColor empty = background();
    w().menuAction("toggleTrails")->trigger();
    ticks(1);
    const int start = drawnPixels(surface(), empty);
    ticks(1500);
    expectEnglish();
    EXPECT_GT(drawnPixels(surface(), empty), start + 100);  // the trails
    save(w().grab().toImage(), "screenshot-trails.png");
}

}  // namespace
}  // namespace sidereon
