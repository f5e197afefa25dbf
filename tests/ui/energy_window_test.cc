// SPDX-License-Identifier: GPL-3.0-or-later
// "Energie a hybnost" in the whole program: opened from "Nástroje", it shows the model's
// numbers, follows them while the simulation runs, measures the drift from the energy at
// the start of the run, and reads nothing while it is closed.
#include <unistd.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgRenderer>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <utility>

#include "commands/body_dialog_logic.h"
#include "core/integrators/method.h"
#include "core/number_text.h"
#include "core/system_stats.h"
#include "files/stats_csv.h"
#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "ui/energy_window.h"
#include "ui/text.h"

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
    w().menuAction("showEnergy")->trigger();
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
    energy()->grab().save(testing::artifactPath(QStringLiteral("energy_window_readout.png")));
}

TEST_F(EnergyWindowTest, FollowsTheRunAndMeasuresTheDriftFromItsStart) {
    addPair();
    w().menuAction("showEnergy")->trigger();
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
    w().menuAction("showEnergy")->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(energy()));
    w().SpeedButton1Click();  // Start
    QTRY_VERIFY(shown(EnergyWindow::Drift) != QStringLiteral("—"));
    w().menuAction("undo")->trigger();
    ASSERT_FALSE(m().run.Running());
    ASSERT_EQ(m().bodies.BodyCount, 2);
    QTRY_COMPARE(shown(EnergyWindow::Total), QStringLiteral("-49900"));
    EXPECT_EQ(shown(EnergyWindow::Drift), QStringLiteral("—"));
    w().menuAction("redo")->trigger();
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
    w().menuAction("showEnergy")->trigger();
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
    w().menuAction("showEnergy")->trigger();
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

// A plot sample read `seconds` into the run, a step every 4 ms of it.
EnergySample sampleAt(double seconds, double total, double drift) {
    EnergySample s;
    s.step = std::llround(seconds * 250.0);
    s.time = seconds;
    s.seconds = seconds;
    s.stats.total = total;
    s.stats.kinetic = total;
    s.stats.potential = total;
    s.shown = s.stats;
    s.drift = drift;
    s.shownDrift = drift;
    return s;
}

// The window closed for a while and opened again: the plot shows the time it was closed as a
// gap in both lines, not as a straight line through values never measured.
TEST(EnergyPlotTest, LeavesAGapWhereNothingWasSampled) {
    EnergyPlot plot;
    plot.resize(460, 300);
    auto sampleFor = [&plot](double from, double to) {
        for (double t = from; t <= to; t += 0.25) {
            plot.add(sampleAt(t, t, t / 100.0));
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

}  // namespace
}  // namespace sidereon

namespace sidereon {
namespace {

namespace fs = std::filesystem;

// The window over a run: the plot's samples, the files it saves.
class EnergyRunTest : public EnergyWindowTest {
  protected:
    void openWindow() {
        w().menuAction("showEnergy")->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(energy()));
    }
    // Runs until the plot holds `count` samples, then stops.
    void runForSamples(std::size_t count) {
        w().SpeedButton1Click();
        ASSERT_TRUE(m().run.Running());
        QTRY_VERIFY_WITH_TIMEOUT(energy()->plot()->samples().size() >= count, 15000);
        w().SpeedButton1Click();
        ASSERT_FALSE(m().run.Running());
    }
    // A click on the button, the file named in the dialog it opens and accepted.
    void saveThroughDialog(QPushButton* button, const fs::path& file) {
        bool asked = false;
        driver.onDialog = [&asked, file](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) {
                return;
            }
            asked = true;
            dialog->selectFile(QString::fromStdString(file.string()));
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        };
        driver.forget();  // a dialog may be made where an earlier window was
        QTest::mouseClick(button, Qt::LeftButton);
        driver.onDialog = nullptr;
        EXPECT_TRUE(asked);
    }
    // The messages shown since the last call.
    std::vector<testing::ModalDriver::Seen> messages() {
        auto out = driver.seen;
        driver.seen.clear();
        return out;
    }
    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            out.push_back(line);
        }
        return out;
    }
    static std::vector<std::string> folderEntries(const fs::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder)) {
            out.push_back(e.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }
};

// Each data row is the runner's --stats row of the same step, worked out again from the saved
// system by sidereon-run with the same settings and method; the time column after them is the
// run's simulated time.
class EnergyDataTest : public EnergyRunTest,
                       public ::testing::WithParamInterface<IntegrationMethod> {};

TEST_P(EnergyDataTest, EachRowIsTheRunnersRowOfTheSameStep) {
    testing::addRandomSystem(m(), 8, 11, 3000.0);
    w().menuAction(TForm1::methodActionName(GetParam()).toLatin1().constData())->trigger();
    ASSERT_EQ(m().method, GetParam());
    const auto system = encodeSystem(m());
    testing::TempFolder::write(folder / "start.pla", std::string(system.begin(), system.end()));
    openWindow();
    runForSamples(5);
    const std::vector<EnergySample> samples = energy()->plot()->samples();
    ASSERT_EQ(samples.front().step, 0);  // the window saw the run start
    saveThroughDialog(energy()->saveDataButton(), folder / "data.csv");
    EXPECT_TRUE(messages().empty());
    const std::vector<std::string> rows = lines(testing::TempFolder::read(folder / "data.csv"));
    ASSERT_EQ(rows.size(), samples.size() + 1);
    EXPECT_EQ(rows[0], "step,kinetic,potential,total,px,py,cx,cy,cvx,cvy,time");

    const long long last = samples.back().step;
    const std::string command =
        std::string(SIDEREON_RUN_PATH) + " --settings " + (folder / "config.cng").string() +
        " --method " + methodName(GetParam()) + " --steps " + std::to_string(last) + " --stats " +
        (folder / "runner.csv").string() + " " + (folder / "start.pla").string() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::string> runner = lines(testing::TempFolder::read(folder / "runner.csv"));
    ASSERT_EQ(runner.size(), static_cast<std::size_t>(last) + 2);
    EXPECT_EQ(rows[0], runner[0] + ",time");
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::string& row = rows[i + 1];
        const std::size_t cut = row.rfind(',');
        ASSERT_NE(cut, std::string::npos);
        const long long step = samples[i].step;
        EXPECT_EQ(row.substr(0, cut), runner[static_cast<std::size_t>(step) + 1])
            << "step " << step;
        const std::optional<double> time = parseReal(row.substr(cut + 1));
        ASSERT_TRUE(time.has_value()) << row;
        EXPECT_EQ(*time, samples[i].time);
        // Far apart, every tick covers the standard tick's length.
        EXPECT_NEAR(*time, static_cast<double>(step) * tickLength(m().settings),
                    1e-9 * static_cast<double>(step) * tickLength(m().settings))
            << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, EnergyDataTest,
                         ::testing::Values(IntegrationMethod::Euler, IntegrationMethod::Leapfrog,
                                           IntegrationMethod::Ias15),
                         [](const auto& info) { return std::string(methodName(info.param)); });

bool isRoundStep(double step) {
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step)));
    return std::fabs(mantissa - 1.0) < 1e-9 || std::fabs(mantissa - 2.0) < 1e-9 ||
           std::fabs(mantissa - 5.0) < 1e-9;
}

// Every tick of every axis in a plot of a run: round, inside the values plotted, written as
// the value it stands for.
void expectRoundTicks(const AxisTicks& ticks, double lo, double hi, char separator,
                      const char* axis) {
    ASSERT_GE(ticks.values.size(), 2u) << axis;
    EXPECT_TRUE(isRoundStep(ticks.step)) << axis << " step " << ticks.step;
    for (double v : ticks.values) {
        EXPECT_GE(v, lo) << axis;
        EXPECT_LE(v, hi) << axis;
        const double k = v / ticks.step;
        EXPECT_NEAR(k, std::round(k), 1e-6) << axis << " " << v;
        const std::string label = TickLabel(ticks, v, separator);
        EXPECT_EQ(parseReal(label, separator), v) << axis << " " << label;
        EXPECT_EQ(label.find('E'), std::string::npos) << axis << " " << label;
    }
}

TEST_F(EnergyRunTest, TicksAreRoundValuesOfTheDataAndTheZeroLineIsAtZero) {
    addPair();
    openWindow();
    runForSamples(8);
    EnergyPlot* plot = energy()->plot();
    const auto& samples = plot->samples();
    double lo = samples.front().shown.total, hi = lo, dlo = 0.0, dhi = 0.0;
    for (const EnergySample& s : samples) {
        lo = std::min(lo, s.shown.total);
        hi = std::max(hi, s.shown.total);
        ASSERT_TRUE(s.shownDrift.has_value());
        dlo = std::min(dlo, *s.shownDrift);
        dhi = std::max(dhi, *s.shownDrift);
    }
    ASSERT_LT(dlo, dhi);
    const EnergyPlot::Layout l = plot->layout(plot->size());
    ASSERT_TRUE(l.enoughData);
    const char separator = m().decimalSeparator;
    expectRoundTicks(l.energy.ticks, lo, hi, separator, "energy");
    // The drift of the first sample, the run's start, is 0 itself.
    EXPECT_EQ(*samples.front().shownDrift, 0.0);
    {
        SCOPED_TRACE("drift");
        ASSERT_GE(l.drift.ticks.values.size(), 2u);
        EXPECT_TRUE(isRoundStep(l.drift.ticks.step));
        for (double v : l.drift.ticks.values) {
            EXPECT_GE(v, dlo);
            EXPECT_LE(v, dhi);
            EXPECT_EQ(parseReal(TickLabel(l.drift.ticks, v, separator), separator), v);
        }
    }
    EXPECT_EQ(l.x0, samples.front().time);
    EXPECT_EQ(l.x1, samples.back().time);
    expectRoundTicks(l.xTicks, l.x0, l.x1, separator, "time");
    // The time axis' labels, each centred on its tick, leave room between them.
    const QFontMetrics fm(plot->font());
    for (std::size_t i = 1; i < l.xTicks.values.size(); ++i) {
        const double apart = l.columnOf(l.xTicks.values[i]) - l.columnOf(l.xTicks.values[i - 1]);
        for (std::size_t j : {i - 1, i}) {
            const QString label = fromUtf8(TickLabel(l.xTicks, l.xTicks.values[j], separator));
            EXPECT_GT(apart, fm.horizontalAdvance(label) + 8) << label.toStdString();
        }
    }

    // The zero line runs across the drift panel on the row of 0 and on no row near it.
    const QImage image = plot->grab().toImage();
    const int zeroRow = static_cast<int>(std::lround(l.drift.rowOf(0.0)));
    auto zeroPixels = [&](int row) {
        int n = 0;
        for (int x = l.drift.area.left() + 1; x < l.drift.area.right(); ++x) {
            n += image.pixelColor(x, row) == EnergyPlot::zeroColor() ? 1 : 0;
        }
        return n;
    };
    const int inside = l.drift.area.width() - 2;
    EXPECT_GT(zeroPixels(zeroRow), inside / 2);
    for (int d : {-3, -2, 2, 3}) {
        EXPECT_LT(zeroPixels(zeroRow + d), inside / 10) << d;
    }
    // Faint gridlines at the ticks of the energy panel, broken only where a curve crosses.
    for (double v : l.energy.ticks.values) {
        const int row = static_cast<int>(std::lround(l.energy.rowOf(v)));
        int grid = 0;
        for (int x = l.energy.area.left() + 1; x < l.energy.area.right(); ++x) {
            grid += image.pixelColor(x, row) == EnergyPlot::gridColor() ? 1 : 0;
        }
        EXPECT_GT(grid, inside / 2) << v;
    }
}

// The time axis is simulated time unless steps are chosen; the choice holds while the window
// is closed and opened again, and the steps' axis runs over the samples' steps in whole ones.
TEST_F(EnergyRunTest, TheTimeAxisIsSimulatedTimeOrSteps) {
    addPair();
    openWindow();
    EXPECT_TRUE(energy()->timeAxisButton()->isChecked());
    EXPECT_EQ(energy()->plot()->axis(), EnergyPlot::Axis::Time);
    runForSamples(4);
    EnergyPlot* plot = energy()->plot();
    const auto& samples = plot->samples();
    for (std::size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GT(samples[i].step, samples[i - 1].step);
        EXPECT_GT(samples[i].time, samples[i - 1].time);
    }
    QTest::mouseClick(energy()->stepsAxisButton(), Qt::LeftButton);
    EXPECT_EQ(plot->axis(), EnergyPlot::Axis::Steps);
    energy()->close();
    openWindow();
    EXPECT_TRUE(energy()->stepsAxisButton()->isChecked());
    EXPECT_EQ(plot->axis(), EnergyPlot::Axis::Steps);
    const EnergyPlot::Layout l = plot->layout(plot->size());
    EXPECT_EQ(l.x0, static_cast<double>(samples.front().step));
    EXPECT_EQ(l.x1, static_cast<double>(samples.back().step));
    ASSERT_FALSE(l.xTicks.values.empty());
    EXPECT_GE(l.xTicks.step, 1.0);
    for (double v : l.xTicks.values) {
        EXPECT_EQ(v, std::round(v));
    }
    // A new run starts the plot afresh from its own start.
    const std::uint64_t run = energy()->runClock().run();
    w().SpeedButton1Click();
    QTRY_VERIFY(energy()->runClock().run() != run &&
                plot->series().run() == energy()->runClock().run() && !plot->samples().empty());
    EXPECT_EQ(plot->samples().front().step, 0);
    w().SpeedButton1Click();
}

// The kinetic and the potential energy are off until their boxes are checked; each then
// draws in its own colour, on the scale of the energy panel.
TEST_F(EnergyRunTest, KineticAndPotentialCurvesAreShownWhenChecked) {
    // Fast enough that the three energies lie apart on one scale: 22500, -50000, -27500.
    AddBody(m(), kRed, -100, 0, 0, -150, 1);
    AddBody(m(), kBlue, 100, 0, 0, 150, 1);
    openWindow();
    runForSamples(4);
    EnergyPlot* plot = energy()->plot();
    auto pixelsOf = [plot](const QColor& color) {
        const QImage image = plot->grab().toImage();
        const QRect area = plot->layout(plot->size()).energy.area;
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                                 std::abs(c.blue() - color.blue()) <
                             30
                         ? 1
                         : 0;
            }
        }
        return n;
    };
    const struct {
        EnergyPlot::Curve curve;
    } cases[] = {{EnergyPlot::Kinetic}, {EnergyPlot::Potential}};
    EXPECT_GT(pixelsOf(EnergyPlot::curveColor(EnergyPlot::Total)), 20);
    for (const auto& c : cases) {
        QCheckBox* box = energy()->curveBox(c.curve);
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(plot->curveShown(c.curve));
        EXPECT_EQ(pixelsOf(EnergyPlot::curveColor(c.curve)), 0) << c.curve;
        QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_TRUE(plot->curveShown(c.curve));
        EXPECT_GT(pixelsOf(EnergyPlot::curveColor(c.curve)), 20) << c.curve;
    }
    // The energy panel's scale now holds the kinetic energy above and the potential below.
    const EnergyPlot::Layout l = plot->layout(plot->size());
    EXPECT_GE(l.energy.hi, plot->samples().front().shown.kinetic);
    EXPECT_LE(l.energy.lo, plot->samples().front().shown.potential);
    energy()->grab().save(testing::artifactPath(QStringLiteral("energy_window.png")));
}

// A system at rest has a momentum of rounding noise; the window shows it as 0, and a small
// momentum that is real as it is.
TEST_F(EnergyRunTest, MomentumWithinRoundingOfZeroShowsZero) {
    struct Case {
        double extraVx;  // of a fourth body of mass 1
        bool zero;
    };
    const Case cases[] = {{0.0, true}, {1e-9, false}};
    openWindow();
    for (const Case& c : cases) {
        ClearBodies(m());
        AddBody(m(), kRed, -1000, 0, 0.1, 0.7, 1);
        AddBody(m(), kBlue, 0, 1000, 0.2, 0.1, 1);
        AddBody(m(), kWhite, 1000, 0, -0.3, -0.8, 1);
        AddBody(m(), kRed, 0, -1000, c.extraVx, 0, 1);
        const SystemStats raw = ComputeSystemStats(m().bodies, m().settings.Kappa);
        ASSERT_NE(raw.px, c.extraVx);  // the sum rounds
        ASSERT_NE(raw.py, 0.0);
        energy()->refresh();
        // A real momentum is shown as computed, its rounding in its last digits.
        auto expected = [&](double v) {
            return c.zero ? QStringLiteral("0")
                          : QString::fromStdString(
                                formatGeneral(v, EnergyWindow::kDigits, m().decimalSeparator));
        };
        EXPECT_EQ(shown(EnergyWindow::Px), expected(raw.px)) << c.extraVx;
        EXPECT_EQ(shown(EnergyWindow::Py), QStringLiteral("0")) << c.extraVx;
        EXPECT_EQ(shown(EnergyWindow::Momentum), expected(raw.momentum)) << c.extraVx;
        EXPECT_EQ(shown(EnergyWindow::CentreVelocity).startsWith(QStringLiteral("X=0  ")), c.zero)
            << c.extraVx;
    }
}

TEST_F(EnergyRunTest, ThePlotIsSavedAsPngAndSvg) {
    addPair();
    openWindow();
    runForSamples(4);
    EnergyPlot* plot = energy()->plot();
    saveThroughDialog(energy()->savePlotButton(), folder / "plot.png");
    EXPECT_TRUE(messages().empty());
    const QImage saved(QString::fromStdString((folder / "plot.png").string()));
    ASSERT_FALSE(saved.isNull());
    const QImage shownImage = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(saved.size(), shownImage.size());
    EXPECT_TRUE(saved.convertToFormat(QImage::Format_RGB32) == shownImage);

    saveThroughDialog(energy()->savePlotButton(), folder / "plot.svg");
    EXPECT_TRUE(messages().empty());
    QSvgRenderer svg(QString::fromStdString((folder / "plot.svg").string()));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(QPoint(0, 0), plot->size()));
    // The SVG draws the same plot: rendered, it shows the total's blue where the PNG does.
    QImage drawn(plot->size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter p(&drawn);
        svg.render(&p);
    }
    auto bluePixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.blue() > c.red() + 80 && c.blue() > 120 ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(bluePixels(drawn), 20);
    EXPECT_NEAR(bluePixels(drawn), bluePixels(shownImage), bluePixels(shownImage) * 0.5);
}

// A target that cannot take the file: a message in the interface's language, no file under
// the name and nothing else left in the folder, and the run goes on.
TEST_F(EnergyRunTest, ABadTargetLeavesNothingAndTheRunGoesOn) {
    addPair();
    openWindow();
    runForSamples(3);
    // Another user must reach the folder to be refused inside it.
    fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec);
    fs::create_directory(folder / "locked");
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    w().SpeedButton1Click();  // the run goes on behind the messages
    ASSERT_TRUE(m().run.Running());
    struct Case {
        const char* name;
        fs::path target;
        bool plot;
        bool asOtherUser;  // root writes anywhere: it drops to another user for the write
        const char* reason;
    };
    const Case cases[] = {
        {"missing folder", folder / "no" / "such" / "data.csv", false, false, "složka „"},
        {"unwritable folder", folder / "locked" / "data.csv", false, true, "nelze zapisovat"},
        {"unwritable folder, plot", folder / "locked" / "plot.png", true, true, "nelze zapisovat"},
        {"full disk", "/dev/full", false, false, "na disku není dost místa."},
        {"a folder", folder / "locked", false, false, "je to složka."},
        {"unknown type", folder / "plot.jpg", true, false, "PNG (.png) nebo SVG (.svg)"},
    };
    const auto before = folderEntries(folder.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long long ticks = energy()->runClock().ticks();
        bool switched = false;
        if (c.asOtherUser && ::geteuid() == 0) {
            ASSERT_EQ(::seteuid(65534), 0);
            switched = true;
        }
        const QString path = QString::fromStdString(c.target.string());
        const bool saved = c.plot ? energy()->savePlotTo(path) : energy()->saveDataTo(path);
        if (switched) {
            ASSERT_EQ(::seteuid(0), 0);
        }
        EXPECT_FALSE(saved);
        const auto seen = messages();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].caption, QStringLiteral("Uložení se nezdařilo"));
        EXPECT_EQ(seen[0].icon, QMessageBox::NoIcon);  // as the main window's boxes
        EXPECT_TRUE(seen[0].text.startsWith(QStringLiteral("Soubor „")))
            << seen[0].text.toStdString();
        EXPECT_TRUE(seen[0].text.contains(QString::fromUtf8(c.reason)))
            << seen[0].text.toStdString();
        if (c.target != "/dev/full" && c.target != folder / "locked") {
            EXPECT_FALSE(fs::exists(c.target));
        }
        EXPECT_EQ(folderEntries(folder.path()), before);
        EXPECT_TRUE(folderEntries(folder / "locked").empty());
        EXPECT_TRUE(m().run.Running());
        QTRY_VERIFY(energy()->runClock().ticks() > ticks);
    }
    EXPECT_TRUE(energy()->isVisible());
    w().SpeedButton1Click();
}

}  // namespace
}  // namespace sidereon
