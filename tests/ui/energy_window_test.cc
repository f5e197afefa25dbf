// SPDX-License-Identifier: GPL-3.0-or-later
// "Energie a hybnost" in the whole program: opened from "Nástroje", it shows the model's
// numbers, follows them while the simulation runs, measures the drift from the energy at
// the start of the run, and reads nothing while it is closed.
#include <unistd.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <functional>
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
#include "ui/language.h"
#include "ui/text.h"
#include "ui/tick_source.h"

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
    QTRY_VERIFY(energy()->recorder().plot().ticks() >= 2);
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
    const long long points = energy()->recorder().plot().ticks();
    const std::size_t rows = energy()->recorder().rows().rows().size();
    w().SpeedButton1Click();
    QTest::qWait(400);
    w().SpeedButton1Click();
    EXPECT_NE(ComputeSystemStats(m().bodies, m().settings.Kappa).kinetic, 100.0);  // it ran
    EXPECT_EQ(shown(EnergyWindow::Kinetic), kinetic);
    EXPECT_EQ(energy()->recorder().plot().ticks(), points);
    EXPECT_EQ(energy()->recorder().rows().rows().size(), rows);
}

// A tick of a plot's series, 0.25 of simulated time apart.
PlotPoint pointAt(long long step, double total, double drift) {
    PlotPoint p;
    p.step = step;
    p.time = static_cast<double>(step) * 0.25;
    p.values = {total, total, total, drift};
    return p;
}

TEST(EnergyPlotTest, LeavesAGapWhereNothingWasSampled) {
    EnergyPlot plot;
    plot.resize(460, 300);
    PlotSeries series;
    auto sampleFor = [&series](double from, double to) {
        for (double t = from; t <= to; t += 0.25) {
            series.add(pointAt(std::llround(t * 4), t, t / 100.0));
        }
    };
    sampleFor(0.0, 20.0);
    sampleFor(200.0, 220.0);
    plot.setSeries(&series);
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
    // Runs until the window's clock has delivered `count` ticks, then stops.
    void runForTicks(long long count) {
        w().SpeedButton1Click();
        ASSERT_TRUE(m().run.Running());
        QTRY_VERIFY_WITH_TIMEOUT(energy()->recorder().ticks() >= count, 15000);
        w().SpeedButton1Click();
        ASSERT_FALSE(m().run.Running());
    }
    // Exactly `count` ticks of a run, taken at once through the window's tick.
    void runTicks(long long count) {
        w().SpeedButton1Click();
        ASSERT_TRUE(m().run.Running());
        w().timer1()->stop();  // every tick is this loop's
        for (long long i = energy()->recorder().ticks(); i < count; ++i) {
            Timer1Timer(m());
        }
        w().SpeedButton1Click();
        ASSERT_FALSE(m().run.Running());
        ASSERT_EQ(energy()->recorder().ticks(), count);
    }
    // A click on the button, the dialog before the file's answered by `before` (nothing:
    // as it opens), the file named in the file dialog and accepted.
    void saveThroughDialog(QPushButton* button, const fs::path& file,
                           std::function<void(QDialog*)> before = nullptr) {
        bool asked = false;
        driver.onDialog = [&asked, &before, file](QWidget* modal) {
            if (modal->objectName() == QStringLiteral("DataRowsDialog") ||
                modal->objectName() == QStringLiteral("PlotSizeDialog")) {
                auto* dialog = static_cast<QDialog*>(modal);
                if (before) {
                    before(dialog);
                }
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog == nullptr) {
                return;
            }
            asked = true;
            // Typed as a user types it: a selected name is not taken while the dialog still
            // selects the file saved before.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(file.string()));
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

// Every tick's row, or every K-th chosen in the dialog: the file is, row for row and byte for
// byte, `sidereon-run --stats --every K` of the same run worked out again from the saved
// system with the same settings and method, and the time column after them is the system's
// clock. The dialog said how many rows and how many bytes before the save.
class EnergyDataTest : public EnergyRunTest,
                       public ::testing::WithParamInterface<IntegrationMethod> {};

TEST_P(EnergyDataTest, EachRowIsTheRunnersRowOfTheSameStep) {
    testing::addRandomSystem(m(), 8, 11, 3000.0);
    w().menuAction(TForm1::methodActionName(GetParam()).toLatin1().constData())->trigger();
    ASSERT_EQ(m().method, GetParam());
    const auto system = encodeSystem(m());
    testing::TempFolder::write(folder / "start.pla", std::string(system.begin(), system.end()));
    openWindow();
    const long long last = 250;
    runTicks(last);
    ASSERT_TRUE(energy()->recorder().hasStart());  // the window saw the run start
    const std::string runnerBase = std::string(SIDEREON_RUN_PATH) + " --settings " +
                                   (folder / "config.cng").string() + " --method " +
                                   methodName(GetParam()) + " --steps " + std::to_string(last);
    const struct {
        int every;
        std::size_t rows;  // and the header
    } cases[] = {{1, last + 1}, {7, last / 7 + 2}, {50, last / 50 + 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.every);
        QString summary;
        const fs::path data = folder / ("data" + std::to_string(c.every) + ".csv");
        saveThroughDialog(energy()->saveDataButton(), data, [&](QDialog* dialog) {
            auto* rows = static_cast<DataRowsDialog*>(dialog);
            EXPECT_EQ(rows->everyBox()->value(), 1);  // every tick unless asked
            rows->everyBox()->setValue(c.every);
            summary = rows->summary()->text();
        });
        EXPECT_TRUE(messages().empty());
        const std::string saved = testing::TempFolder::read(data);
        const std::vector<std::string> rows = lines(saved);
        ASSERT_EQ(rows.size(), c.rows + 1);
        EXPECT_EQ(summary,
                  DataRowsDialog::summaryText(static_cast<long long>(c.rows), saved.size()));
        EXPECT_TRUE(
            summary.contains(QLocale().formattedDataSize(static_cast<qint64>(saved.size()))))
            << summary.toStdString();
        const fs::path stats = folder / ("runner" + std::to_string(c.every) + ".csv");
        const std::string command = runnerBase + " --every " + std::to_string(c.every) +
                                    " --stats " + stats.string() + " " +
                                    (folder / "start.pla").string() + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::vector<std::string> runner = lines(testing::TempFolder::read(stats));
        ASSERT_EQ(runner.size(), rows.size());
        EXPECT_EQ(rows[0], runner[0] + ",time");
        for (std::size_t i = 1; i < rows.size(); ++i) {
            const std::size_t cut = rows[i].rfind(',');
            ASSERT_NE(cut, std::string::npos);
            ASSERT_EQ(rows[i].substr(0, cut), runner[i]) << "row " << i;
            const std::optional<double> time = parseReal(rows[i].substr(cut + 1));
            ASSERT_TRUE(time.has_value()) << rows[i];
            const long long step = std::stoll(runner[i].substr(0, runner[i].find(',')));
            // Every tick covers the tick's length; the standard step's shrinks near a pair.
            const double whole = static_cast<double>(step) * tickLength(m().settings);
            if (GetParam() == IntegrationMethod::Euler) {
                EXPECT_LE(*time, whole * (1 + 1e-12)) << "step " << step;
            } else {
                EXPECT_NEAR(*time, whole, 1e-9 * whole) << "step " << step;
            }
        }
        const std::optional<double> end = parseReal(rows.back().substr(rows.back().rfind(',') + 1));
        EXPECT_EQ(end, m().simulatedTime);  // the system's one clock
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
    runForTicks(200);
    EnergyPlot* plot = energy()->plot();
    const auto& buckets = energy()->recorder().plot().buckets();
    double lo = buckets.front().values[PlotTotal].lo, hi = lo, dlo = 0.0, dhi = 0.0;
    for (const PlotSeries::Bucket& b : buckets) {
        lo = std::min(lo, b.values[PlotTotal].lo);
        hi = std::max(hi, b.values[PlotTotal].hi);
        ASSERT_TRUE(b.values[PlotDrift].any);
        dlo = std::min(dlo, b.values[PlotDrift].lo);
        dhi = std::max(dhi, b.values[PlotDrift].hi);
    }
    ASSERT_LT(dlo, dhi);
    const EnergyPlot::Layout l = plot->layout(plot->size());
    ASSERT_TRUE(l.enoughData);
    const char separator = m().decimalSeparator;
    expectRoundTicks(l.energy.ticks, lo, hi, separator, "energy");
    // The drift of the first tick, the run's start, is 0 itself.
    EXPECT_EQ(buckets.front().values[PlotDrift].first, 0.0);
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
    EXPECT_EQ(l.x0, buckets.front().firstTime);
    EXPECT_EQ(l.x1, buckets.back().lastTime);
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
    runForTicks(40);
    EnergyPlot* plot = energy()->plot();
    const auto& samples = energy()->recorder().plot().buckets();
    for (std::size_t i = 1; i < samples.size(); ++i) {
        EXPECT_GT(samples[i].firstStep, samples[i - 1].lastStep);
        EXPECT_GT(samples[i].firstTime, samples[i - 1].lastTime);
    }
    QTest::mouseClick(energy()->stepsAxisButton(), Qt::LeftButton);
    EXPECT_EQ(plot->axis(), EnergyPlot::Axis::Steps);
    energy()->close();
    openWindow();
    EXPECT_TRUE(energy()->stepsAxisButton()->isChecked());
    EXPECT_EQ(plot->axis(), EnergyPlot::Axis::Steps);
    const EnergyPlot::Layout l = plot->layout(plot->size());
    EXPECT_EQ(l.x0, static_cast<double>(samples.front().firstStep));
    EXPECT_EQ(l.x1, static_cast<double>(samples.back().lastStep));
    ASSERT_FALSE(l.xTicks.values.empty());
    EXPECT_GE(l.xTicks.step, 1.0);
    for (double v : l.xTicks.values) {
        EXPECT_EQ(v, std::round(v));
    }
    // A new run starts the plot afresh from its own start, on the system's clock as it stood.
    const std::uint64_t run = energy()->recorder().run();
    const double clock = m().simulatedTime;
    ASSERT_GT(clock, 0.0);
    w().SpeedButton1Click();
    EXPECT_NE(energy()->recorder().run(), run);
    ASSERT_FALSE(samples.empty());
    EXPECT_EQ(samples.front().firstStep, 0);
    EXPECT_EQ(samples.front().firstTime, clock);
    w().SpeedButton1Click();
}

// The kinetic and the potential energy are off until their boxes are checked; each then
// draws in its own colour, on the scale of the energy panel.
TEST_F(EnergyRunTest, KineticAndPotentialCurvesAreShownWhenChecked) {
    // Fast enough that the three energies lie apart on one scale: 22500, -50000, -27500.
    AddBody(m(), kRed, -100, 0, 0, -150, 1);
    AddBody(m(), kBlue, 100, 0, 0, 150, 1);
    openWindow();
    runForTicks(40);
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
    const PlotSeries::Bucket& first = energy()->recorder().plot().buckets().front();
    EXPECT_GE(l.energy.hi, first.values[PlotKinetic].first);
    EXPECT_LE(l.energy.lo, first.values[PlotPotential].first);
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

// "Uložit graf…" asks for the picture's size (1600 x 1000 pixels unless asked otherwise, or
// centimetres at a resolution) and draws the plot at that size, with the axes' titles and
// units, at least four labelled ticks on every axis and the legend; the SVG likewise, its text
// as text.
TEST_F(EnergyRunTest, ThePlotIsSavedAtTheAskedSizeWithTitlesAndTicks) {
    addPair();
    openWindow();
    runForTicks(300);
    EnergyPlot* plot = energy()->plot();
    QSize asked;
    saveThroughDialog(energy()->savePlotButton(), folder / "plot.png", [&](QDialog* dialog) {
        asked = static_cast<PlotSizeDialog*>(dialog)->pixelSize();
    });
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(asked, QSize(1600, 1000));
    const QImage saved(QString::fromStdString((folder / "plot.png").string()));
    ASSERT_EQ(saved.size(), QSize(1600, 1000));
    saved.save(testing::artifactPath(QStringLiteral("energy_plot_1600x1000.png")));

    // The layout at that size: at least four labelled ticks on each axis, and ink where the
    // titles and the labels are written.
    const QFont font = plot->pictureFont(saved.size());
    EXPECT_GT(QFontMetrics(font).height(), QFontMetrics(plot->font()).height());
    const EnergyPlot::Layout l = plot->layout(saved.size(), font);
    ASSERT_TRUE(l.enoughData);
    for (const auto& [name, ticks] :
         {std::pair("time", &l.xTicks), std::pair("energy", &l.energy.ticks),
          std::pair("drift", &l.drift.ticks)}) {
        EXPECT_GE(ticks->values.size(), 4u) << name;
    }
    auto ink = [&saved](const QRect& area) {
        int n = 0;
        for (int y = std::max(0, area.top()); y <= std::min(saved.height() - 1, area.bottom());
             ++y) {
            for (int x = std::max(0, area.left()); x <= std::min(saved.width() - 1, area.right());
                 ++x) {
                n += qGray(saved.pixel(x, y)) < 100 ? 1 : 0;
            }
        }
        return n;
    };
    EXPECT_GT(ink(l.timeTitle), 50);
    const int fh = QFontMetrics(font).height();
    EXPECT_GT(ink(QRect(l.valueTitle, l.energy.area.top(), fh, l.energy.area.height())), 50);
    EXPECT_GT(ink(QRect(l.valueTitle, l.drift.area.top(), fh, l.drift.area.height())), 50);
    EXPECT_EQ(ink(QRect(l.valueTitle, 0, fh, l.energy.area.top() - fh)), 0);

    // In centimetres at a resolution: the pixels that makes, the resolution in the file.
    saveThroughDialog(energy()->savePlotButton(), folder / "paper.png", [&](QDialog* dialog) {
        auto* size = static_cast<PlotSizeDialog*>(dialog);
        size->centimetresButton()->setChecked(true);
        size->dpiBox()->setValue(300);
        size->widthBox()->setValue(10.0);
        size->heightBox()->setValue(6.0);
        asked = size->pixelSize();
    });
    EXPECT_EQ(asked, QSize(1181, 709));
    const QImage paper(QString::fromStdString((folder / "paper.png").string()));
    EXPECT_EQ(paper.size(), QSize(1181, 709));
    EXPECT_EQ(paper.dotsPerMeterX(), 11811);

    saveThroughDialog(energy()->savePlotButton(), folder / "plot.svg");
    EXPECT_TRUE(messages().empty());
    QSvgRenderer svg(QString::fromStdString((folder / "plot.svg").string()));
    ASSERT_TRUE(svg.isValid());
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 1600, 1000));
    // Its text is text: every title, legend and tick label is there to be read.
    const QString text = QString::fromUtf8(
        QByteArray::fromStdString(testing::TempFolder::read(folder / "plot.svg")));
    for (const QString& title : {plot->timeTitle(), EnergyPlot::energyTitle(),
                                 EnergyPlot::driftTitle(), QStringLiteral("Celková energie")}) {
        EXPECT_TRUE(text.contains(title.toHtmlEscaped())) << title.toStdString();
    }
    for (const AxisTicks* ticks : {&l.xTicks, &l.energy.ticks, &l.drift.ticks}) {
        int labels = 0;
        for (double v : ticks->values) {
            const QString label = fromUtf8(TickLabel(*ticks, v, m().decimalSeparator));
            labels += text.contains(QLatin1Char('>') + label + QLatin1Char('<')) ? 1 : 0;
        }
        EXPECT_GE(labels, 4);
    }
    // It draws the same plot: rendered, it shows the total's blue where the PNG does.
    QImage drawn(saved.size(), QImage::Format_RGB32);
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
    EXPECT_GT(bluePixels(drawn), 200);
    EXPECT_NEAR(bluePixels(drawn), bluePixels(saved), bluePixels(saved) * 0.5);
}

// The aliasing study: an orbit whose total energy (the standard step's error) swings with the
// orbit, many swings in a run of more ticks than the plot has columns. Every tick enters the
// plot: each pixel column draws the band from the least to the greatest total of the ticks it
// covers, as the data file's per-tick rows give them, so the swings show at their own period
// and full height rather than as a slow wave through a few samples.
TEST_F(EnergyRunTest, EveryTickEntersThePlotAsABandPerColumn) {
    // Leapfrog's error swings with an eccentric orbit of about 120 ticks.
    w().menuAction("Metoda_leapfrog")->trigger();
    AddBody(m(), kRed, -20, 0, 0, -300, 1);
    AddBody(m(), kBlue, 20, 0, 0, 300, 1);
    openWindow();
    const long long ticks = 4000;
    runTicks(ticks);
    EnergyPlot* plot = energy()->plot();
    const EnergyPlot::Layout l = plot->layout(plot->size());
    ASSERT_TRUE(l.enoughData);
    ASSERT_GT(ticks, 4 * l.energy.area.width());  // more ticks than columns
    const std::vector<StatsRow>& rows = energy()->recorder().rows().rows();
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(ticks) + 1);  // every tick's row
    double mean = 0.0;
    for (const StatsRow& r : rows) {
        mean += r.stats.total / static_cast<double>(rows.size());
    }
    int crossings = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        crossings += (rows[i - 1].stats.total < mean) != (rows[i].stats.total < mean) ? 1 : 0;
    }
    EXPECT_GT(crossings, 40);  // a study of many swings
    // The ticks of each column, from the rows.
    const int left = l.energy.area.left();
    std::map<int, std::pair<double, double>> columns;
    for (const StatsRow& r : rows) {
        const int c = static_cast<int>(std::floor(l.columnOf(r.time))) - left;
        auto [it, fresh] = columns.try_emplace(c, r.stats.total, r.stats.total);
        it->second.first = std::min(it->second.first, r.stats.total);
        it->second.second = std::max(it->second.second, r.stats.total);
    }
    const QImage image = plot->grab().toImage().convertToFormat(QImage::Format_RGB32);
    image.save(testing::artifactPath(QStringLiteral("energy_plot_bands.png")));
    const QColor blue = EnergyPlot::curveColor(EnergyPlot::Total);
    auto isBlue = [&blue](QRgb p) {  // also where the edge is blended with the white
        return qBlue(p) > qRed(p) + 40 && qBlue(p) > qGreen(p) + 20 && blue.blue() > 0;
    };
    int tall = 0;
    int checked = 0;
    for (const auto& [c, range] : columns) {
        if (c < 2 || c > l.energy.area.width() - 3) {
            continue;
        }
        const int x = left + c;
        int top = image.height();
        int bottom = -1;
        for (int y = l.energy.area.top(); y <= l.energy.area.bottom(); ++y) {
            if (isBlue(image.pixel(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ++checked;
        const double hiRow = l.energy.rowOf(range.second);
        const double loRow = l.energy.rowOf(range.first);
        ASSERT_GE(bottom, 0) << "column " << c;
        EXPECT_LE(top, hiRow + 1.5) << "column " << c;
        EXPECT_GE(bottom, loRow - 1.5) << "column " << c;
        tall += loRow - hiRow > 0.3 * l.energy.area.height() ? 1 : 0;
    }
    EXPECT_GT(checked, l.energy.area.width() / 2);
    EXPECT_GT(tall, checked / 4);  // the swings are drawn at their height
}

// A run longer than the rows' store: the window keeps every other tick's row from then on,
// memory stays bounded, and the data dialog offers only what it kept and says so; a K it
// cannot give is refused with a message, not written short.
TEST_F(EnergyRunTest, ALongRunKeepsEveryOtherRowAndSaysSo) {
    addPair();
    openWindow();
    const long long ticks = static_cast<long long>(StatsRows::kMostRows) + 1001;
    runTicks(ticks);
    const StatsRows& rows = energy()->recorder().rows();
    EXPECT_LE(rows.rows().size(), StatsRows::kMostRows);
    EXPECT_EQ(rows.stride(), 2);
    EXPECT_LE(energy()->recorder().plot().buckets().size(), PlotSeries::kMostBuckets);
    {
        DataRowsDialog dialog(rows, energy());
        EXPECT_EQ(dialog.everyBox()->minimum(), 2);
        EXPECT_EQ(dialog.everyBox()->singleStep(), 2);
        EXPECT_EQ(dialog.every(), 2);
        auto* kept = dialog.findChild<QLabel*>(QStringLiteral("Kept"));
        ASSERT_NE(kept, nullptr);
        EXPECT_TRUE(kept->text().contains(QStringLiteral("každý 2. krok")))
            << kept->text().toStdString();
    }
    const QString path = QString::fromStdString((folder / "long.csv").string());
    EXPECT_FALSE(energy()->saveDataTo(path, 3));
    const auto seen = messages();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].text.contains(QStringLiteral("každý 2. krok")))
        << seen[0].text.toStdString();
    EXPECT_FALSE(fs::exists(folder / "long.csv"));
    ASSERT_TRUE(energy()->saveDataTo(path, 2));
    const std::vector<std::string> saved = lines(testing::TempFolder::read(folder / "long.csv"));
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(ticks / 2 + 1 + (ticks % 2) + 1));
    EXPECT_EQ(saved[1].substr(0, 2), "0,");
    EXPECT_EQ(saved[2].substr(0, 2), "2,");
    EXPECT_EQ(saved.back().substr(0, saved.back().find(',')), std::to_string(ticks));
}

// The changed windows in both languages: the energy window after a run, the two dialogs
// before a save, "Zobrazit" with "Čas" and "Vynulovat čas", the view with the time.
TEST_F(EnergyRunTest, TheChangedWindowsSpeakBothLanguages) {
    addPair();
    w().menuAction("toggleClock")->trigger();
    openWindow();
    runTicks(300);
    const struct {
        Language language;
        const char* suffix;
        const char* view;
        const char* clock;
        const char* reset;
        const char* dataTitle;
        const char* plotTitle;
    } cases[] = {
        {Language::Czech, "cs", "Zobrazit", "Čas", "Vynulovat čas", "Uložit data", "Uložit graf"},
        {Language::English, "en", "View", "Time", "Reset time", "Save data", "Save plot"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suffix);
        LanguageSwitch language;
        ASSERT_TRUE(language.use(c.language));
        QCoreApplication::processEvents();
        const QString suffix = QString::fromLatin1(c.suffix);
        energy()->grab().save(
            testing::artifactPath(QStringLiteral("energy_window_%1.png").arg(suffix)));
        DataRowsDialog rows(energy()->recorder().rows(), energy());
        rows.show();
        EXPECT_EQ(rows.windowTitle(), QString::fromUtf8(c.dataTitle));
        rows.grab().save(
            testing::artifactPath(QStringLiteral("energy_data_dialog_%1.png").arg(suffix)));
        PlotSizeDialog size(energy());
        size.show();
        EXPECT_EQ(size.windowTitle(), QString::fromUtf8(c.plotTitle));
        size.grab().save(
            testing::artifactPath(QStringLiteral("energy_plot_size_dialog_%1.png").arg(suffix)));
        QMenu* view = nullptr;
        for (QAction* a : w().menuBar()->actions()) {
            if (a->text() == QString::fromUtf8(c.view)) {
                view = a->menu();
            }
        }
        ASSERT_NE(view, nullptr);
        QStringList items;
        for (const QAction* a : view->actions()) {
            items << a->text();
        }
        EXPECT_TRUE(items.contains(QString::fromUtf8(c.clock))) << items.join(',').toStdString();
        EXPECT_TRUE(items.contains(QString::fromUtf8(c.reset))) << items.join(',').toStdString();
        view->grab().save(testing::artifactPath(QStringLiteral("view_menu_%1.png").arg(suffix)));
        w().grab().save(
            testing::artifactPath(QStringLiteral("main_window_clock_%1.png").arg(suffix)));
    }
}

// A target that cannot take the file: a message in the interface's language, no file under
// the name and nothing else left in the folder, and the run goes on.
TEST_F(EnergyRunTest, ABadTargetLeavesNothingAndTheRunGoesOn) {
    addPair();
    openWindow();
    runForTicks(3);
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
        const long long ticks = energy()->recorder().ticks();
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
        QTRY_VERIFY(energy()->recorder().ticks() > ticks);
    }
    EXPECT_TRUE(energy()->isVisible());
    w().SpeedButton1Click();
}

}  // namespace
}  // namespace sidereon
