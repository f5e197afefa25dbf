// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "commands/energy_series.h"
#include "core/integrators/method.h"
#include "core/system_stats.h"
#include "view/plot_ticks.h"

class QCheckBox;
class QFileDialog;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;

namespace sidereon {

struct Model;

// The energies and the relative change of the total over one run, in two panels over one
// axis of simulated time or of steps, each on a scale of its own with round ticks.
class EnergyPlot : public QWidget {
    Q_OBJECT
  public:
    enum class Axis { Time, Steps };
    enum Curve { Total, Kinetic, Potential };
    static constexpr int kCurves = 3;

    // One panel of a picture: where it is, the values at its bottom and top, its ticks.
    struct Panel {
        QRect area;
        double lo = 0.0, hi = 1.0;
        AxisTicks ticks;
        bool hasData = false;
        // The pixel row of a value, the bottom row for lo and the top one for hi.
        double rowOf(double value) const;
    };
    struct Layout {
        Panel energy, drift;
        double x0 = 0.0, x1 = 1.0;  // the time axis' ends
        AxisTicks xTicks;
        bool enoughData = false;
        double columnOf(double x) const;
    };

    explicit EnergyPlot(QWidget* parent = nullptr);

    void add(const EnergySample& sample);
    EnergySeries& series() { return series_; }
    const std::vector<EnergySample>& samples() const { return series_.samples(); }
    void setDecimalSeparator(char separator);
    char decimalSeparator() const { return separator_; }
    void setAxis(Axis axis);
    Axis axis() const { return axis_; }
    void setCurveShown(Curve curve, bool shown);
    bool curveShown(Curve curve) const { return shown_[static_cast<std::size_t>(curve)]; }

    // Where everything goes in a picture of that size, with the font the plot paints in.
    Layout layout(QSize size) const;
    // The plot as the window shows it, into any device (the window, a PNG, an SVG).
    void paint(QPainter& p, QSize size) const;

    static QColor curveColor(Curve curve);
    static QColor driftColor();
    static QColor gridColor() { return QColor(228, 228, 228); }
    static QColor zeroColor() { return QColor(96, 96, 96); }
    static QColor frameColor() { return QColor(160, 160, 160); }

    QSize sizeHint() const override { return QSize(480, 320); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double xOf(const EnergySample& s) const;

    EnergySeries series_;
    char separator_ = '.';
    Axis axis_ = Axis::Time;
    std::array<bool, kCurves> shown_{true, false, false};
};

// "Energie a hybnost": the energies, the method in use and its relative energy error since
// the run last started (or the method changed while it ran), the total momentum and the
// centre of mass, read from the model at the frame rate while the window is shown; hidden, it
// reads nothing. Its run clock hears every tick (a few additions) so that the plot's samples
// carry their step and simulated time. "Uložit data…" and "Uložit graf…" write the plot.
class EnergyWindow : public QWidget {
    Q_OBJECT
  public:
    enum Field {
        Kinetic,
        Potential,
        Total,
        Method,
        Drift,
        Px,
        Py,
        Momentum,
        Centre,
        CentreVelocity
    };
    static constexpr int kFields = 10;
    static constexpr int kRefreshMs = 16;
    static constexpr int kSampleMs = 250;
    // Significant digits of the values and of the drift.
    static constexpr int kDigits = 10;
    static constexpr int kDriftDigits = 6;

    explicit EnergyWindow(Model& model, QWidget* parent = nullptr);
    ~EnergyWindow() override;

    // Reads the model now: the numbers, and a sample for the plot once kSampleMs have passed.
    void refresh();

    QLabel* value(Field field) const { return values_[static_cast<std::size_t>(field)]; }
    EnergyPlot* plot() const { return plot_; }
    const RunClock& runClock() const { return clock_; }
    QRadioButton* timeAxisButton() const { return timeAxis_; }
    QRadioButton* stepsAxisButton() const { return stepsAxis_; }
    QCheckBox* curveBox(EnergyPlot::Curve curve) const;
    QPushButton* saveDataButton() const { return saveData_; }
    QPushButton* savePlotButton() const { return savePlot_; }

    // The texts the window shows for a state of the model (values within rounding of zero
    // given as 0 by the caller).
    static std::array<QString, kFields> texts(const SystemStats& stats, IntegrationMethod method,
                                              std::optional<double> drift, char separator);

    // "Uložit data…" and "Uložit graf…" into a named file: false after a message box.
    bool saveDataTo(const QString& path);
    bool savePlotTo(const QString& path);

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void makeDialogs();
    void askAndSaveData();
    void askAndSavePlot();
    bool writeBytes(const QString& path, const QByteArray& bytes);
    void showFailure(const QString& path, const QString& reason);

    Model& model_;
    RunClock clock_;
    std::array<QLabel*, kFields> values_{};
    EnergyPlot* plot_ = nullptr;
    QRadioButton* timeAxis_ = nullptr;
    QRadioButton* stepsAxis_ = nullptr;
    QCheckBox* kinetic_ = nullptr;
    QCheckBox* potential_ = nullptr;
    QPushButton* saveData_ = nullptr;
    QPushButton* savePlot_ = nullptr;
    QFileDialog* dataDialog_ = nullptr;
    QFileDialog* plotDialog_ = nullptr;
    QTimer refreshClock_;
    QElapsedTimer since_;
    qint64 lastSampleMs_ = -1;
};

}  // namespace sidereon
