// SPDX-License-Identifier: GPL-3.0-or-later
// "Energie a hybnost" in the whole program: opened from "Nástroje", it shows the model's
// numbers, follows them while the simulation runs, measures the drift from the energy at
// the start of the run, and reads nothing while it is closed.
#include <QImage>
#include <QLabel>
#include <QTest>
#include <utility>

#include "commands/body_dialog_logic.h"
#include "core/system_stats.h"
#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "ui/energy_window.h"

namespace sidereon {
namespace {

class EnergyWindowTest : public testing::ApplicationFixture {
  protected:
    EnergyWindowTest() : ApplicationFixture({.settingsFile = true, .showMainWindow = true}) {}
    EnergyWindow* energy() { return window<EnergyWindow>("EnergyWindow"); }
    QString shown(EnergyWindow::Field f) { return energy()->value(f)->text(); }
    // Two bodies of mass 1 at (±100, 0) moving at ∓10 and ±10 along y.
    void addPair() {
        AddBody(m(), kRed, -100, 0, 0, -10, 1);
        AddBody(m(), kBlue, 100, 0, 0, 10, 1);
    }
};

TEST_F(EnergyWindowTest, OpensFromTheMenuWithTheNumbersOfTheSystem) {
    addPair();
    ASSERT_FALSE(energy()->isVisible());
    w().menuAction("Energieahybnost1")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(energy()));
    // Worked by hand: 2 x m v^2 / 2 = 100; -Kappa m m / 200 = -50000.
    const struct {
        EnergyWindow::Field field;
        const char* text;
    } cases[] = {
        {EnergyWindow::Kinetic, "100"},
        {EnergyWindow::Potential, "-50000"},
        {EnergyWindow::Total, "-49900"},
        {EnergyWindow::Method, "Eulerova metoda (1. řád)"},
        {EnergyWindow::Drift, "—"},  // no run has started
        {EnergyWindow::Px, "0"},
        {EnergyWindow::Py, "0"},
        {EnergyWindow::Momentum, "0"},
        {EnergyWindow::Centre, "X=0  Y=0"},
        {EnergyWindow::CentreVelocity, "X=0  Y=0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(c.field), QString::fromUtf8(c.text)) << c.field;
    }
    // One body more moves the momentum and the centre at the next frame.
    AddBody(m(), kWhite, 0, 300, 20, 0, 2);
    QTRY_COMPARE(shown(EnergyWindow::Px), QStringLiteral("40"));
    EXPECT_EQ(shown(EnergyWindow::Centre), QStringLiteral("X=0  Y=150"));
    EXPECT_EQ(shown(EnergyWindow::CentreVelocity), QStringLiteral("X=10  Y=0"));
    const SystemStats s = ComputeSystemStats(m().bodies, m().settings.Kappa);
    EXPECT_EQ(
        energy()->texts(s, m().method, std::nullopt, m().decimalSeparator)[EnergyWindow::Total],
        shown(EnergyWindow::Total));
    energy()->grab().save(testing::artifactPath(QStringLiteral("energy_window.png")));
}

TEST_F(EnergyWindowTest, FollowsTheRunAndMeasuresTheDriftFromItsStart) {
    addPair();
    w().menuAction("Energieahybnost1")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(energy()));
    const QString before = shown(EnergyWindow::Kinetic);
    w().SpeedButton1Click();  // Start
    ASSERT_TRUE(m().run.Running());
    ASSERT_TRUE(m().run.startEnergy.has_value());
    EXPECT_EQ(*m().run.startEnergy, -49900.0);
    QTRY_VERIFY(shown(EnergyWindow::Kinetic) != before);
    QTRY_VERIFY(shown(EnergyWindow::Drift) != QStringLiteral("—"));
    QTRY_VERIFY(energy()->plot()->samples().size() >= 2);
    w().SpeedButton1Click();  // Stop
    // The drift shown is that of the total shown, from the energy at the start.
    energy()->refresh();
    const SystemStats s = ComputeSystemStats(m().bodies, m().settings.Kappa);
    const double drift = (s.total - -49900.0) / 49900.0;
    EXPECT_NEAR(energy()->value(EnergyWindow::Drift)->text().replace(',', '.').toDouble(), drift,
                std::fabs(drift) * 1e-5);

    // A new start measures from the energy of that moment.
    AddBody(m(), kWhite, 0, 3000, 0, 0, 1);
    const double now = ComputeSystemStats(m().bodies, m().settings.Kappa).total;
    w().SpeedButton1Click();
    EXPECT_EQ(*m().run.startEnergy, now);
    w().SpeedButton1Click();
}

// After a run, "Zpět" brings back a system that never ran: the window shows no drift for it
// rather than its difference from the energy the run started with.
TEST_F(EnergyWindowTest, AnUndoneEditShowsNoDriftUntilTheNextStart) {
    addPair();
    ApplyBodyDialog(m(), BodyDialogInput{"0", "300", "20", "0", "2", kWhite, 1, 0, false});
    ASSERT_TRUE(m().history.canUndo());
    w().menuAction("Energieahybnost1")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(energy()));
    w().SpeedButton1Click();  // Start
    QTRY_VERIFY(shown(EnergyWindow::Drift) != QStringLiteral("—"));
    w().menuAction("Zpt1")->trigger();
    ASSERT_FALSE(m().run.Running());
    ASSERT_EQ(m().bodies.BodyCount, 2);
    QTRY_COMPARE(shown(EnergyWindow::Total), QStringLiteral("-49900"));
    EXPECT_EQ(shown(EnergyWindow::Drift), QStringLiteral("—"));
    w().menuAction("Znovu1")->trigger();
    QTRY_VERIFY(shown(EnergyWindow::Total) != QStringLiteral("-49900"));
    EXPECT_EQ(shown(EnergyWindow::Drift), QStringLiteral("—"));
    w().SpeedButton1Click();  // a new start measures again
    QTRY_VERIFY(shown(EnergyWindow::Drift) != QStringLiteral("—"));
    w().SpeedButton1Click();
}

// The method chosen in "Nástroje" is named in the open window at once, and a change while
// running measures the error of the new method from that moment.
TEST_F(EnergyWindowTest, NamesTheChosenMethodAndMeasuresItsError) {
    addPair();
    w().menuAction("Energieahybnost1")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(energy()));
    w().SpeedButton1Click();  // Start, with Euler
    QTRY_VERIFY(ComputeSystemStats(m().bodies, m().settings.Kappa).total != -49900.0);
    const struct {
        const char* item;
        const char* label;
    } cases[] = {{"Metoda_leapfrog", "Leapfrog (2. řád)"},
                 {"Metoda_pefrl", "PEFRL (4. řád)"},
                 {"Metoda_ias15", "IAS15 (15. řád, adaptivní krok)"},
                 {"Metoda_euler", "Eulerova metoda (1. řád)"}};
    for (const auto& c : cases) {
        w().menuAction(c.item)->trigger();
        const double atChange = ComputeSystemStats(m().bodies, m().settings.Kappa).total;
        EXPECT_EQ(*m().run.startEnergy, atChange) << c.item;
        QTRY_COMPARE(shown(EnergyWindow::Method), QString::fromUtf8(c.label));
    }
    w().SpeedButton1Click();
    energy()->grab().save(testing::artifactPath(QStringLiteral("energy_window_method.png")));
}

TEST_F(EnergyWindowTest, ClosedItReadsNothing) {
    addPair();
    w().menuAction("Energieahybnost1")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(energy()));
    energy()->close();
    ASSERT_FALSE(energy()->isVisible());
    const QString kinetic = shown(EnergyWindow::Kinetic);
    const std::size_t samples = energy()->plot()->samples().size();
    w().SpeedButton1Click();
    QTest::qWait(400);
    w().SpeedButton1Click();
    EXPECT_NE(ComputeSystemStats(m().bodies, m().settings.Kappa).kinetic, 100.0);  // it ran
    EXPECT_EQ(shown(EnergyWindow::Kinetic), kinetic);
    EXPECT_EQ(energy()->plot()->samples().size(), samples);
}

// The window closed for a while and opened again: the plot shows the time it was closed as a
// gap in both lines, not as a straight line through values never measured.
TEST(EnergyPlotTest, LeavesAGapWhereNothingWasSampled) {
    EnergyPlot plot;
    plot.resize(460, 300);
    auto sampleFor = [&plot](double from, double to) {
        for (double t = from; t <= to; t += 0.25) {
            plot.add({t, t, t / 100.0, true});
        }
    };
    sampleFor(0.0, 20.0);
    sampleFor(200.0, 220.0);
    const QImage image = plot.grab().toImage();
    // The upper panel's frame on a row across it gives the time axis.
    const int row = image.height() / 4;
    int left = -1;
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, row) == qRgb(160, 160, 160)) {
            right = x;
            left = left < 0 ? x : left;
        }
    }
    ASSERT_GT(right - left, 200);
    auto column = [&](double t) { return left + static_cast<int>(t / 220.0 * (right - left)); };
    // Pixels of the two lines' colours (blue for the total, orange for the drift) in a column.
    auto linePixels = [&image](int x) {
        int blue = 0;
        int orange = 0;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb p = image.pixel(x, y);
            blue += qBlue(p) > qRed(p) + 80 && qBlue(p) > 120 ? 1 : 0;
            orange += qRed(p) > qBlue(p) + 80 && qRed(p) > 120 ? 1 : 0;
        }
        return std::pair(blue, orange);
    };
    for (double t : {10.0, 210.0}) {
        const auto [blue, orange] = linePixels(column(t));
        EXPECT_GT(blue, 0) << "sampled at " << t;
        EXPECT_GT(orange, 0) << "sampled at " << t;
    }
    for (double t : {150.0, 190.0}) {
        const auto [blue, orange] = linePixels(column(t));
        EXPECT_EQ(blue, 0) << "closed at " << t;
        EXPECT_EQ(orange, 0) << "closed at " << t;
    }
}

// The left end of the time axis says how long ago it is, in seconds under a minute and in
// whole minutes from then on, up to the plot's five minutes.
TEST(EnergyPlotTest, TheTimeAxisStartsSecondsOrWholeMinutesAgo) {
    const struct {
        double span;  // seconds between the first sample and the last
        const char* text;
    } cases[] = {
        {0.25, "před 1 s"},  {40, "před 40 s"},   {59.4, "před 59 s"}, {59.6, "před 1 min"},
        {120, "před 2 min"}, {179, "před 2 min"}, {299, "před 4 min"}, {300, "před 5 min"},
    };
    for (const auto& c : cases) {
        EnergyPlot plot;
        EXPECT_TRUE(plot.axisStartText().isEmpty());
        plot.add({1000.0 - c.span, 1.0, 0.0, true});
        EXPECT_TRUE(plot.axisStartText().isEmpty()) << c.span;
        plot.add({1000.0, 1.0, 0.0, true});
        EXPECT_EQ(plot.axisStartText().toStdString(), c.text) << c.span;
    }
}

}  // namespace
}  // namespace sidereon
