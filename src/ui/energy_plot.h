// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QWidget>
#include <array>

#include "commands/energy_series.h"
#include "view/plot_ticks.h"

class QPainter;

namespace sidereon {

// The energies and the relative change of the total over one run, in two panels over one
// axis of simulated time or of steps, each on a scale of its own with round ticks. Every tick
// of the series is drawn: a line through the ticks where the panel has room for each, a band
// from the least to the greatest value of a pixel column's ticks where it has not.
class EnergyPlot : public QWidget {
    Q_OBJECT
  public:
    enum class Axis { Time, Steps };
    enum Curve { Total, Kinetic, Potential };
    static constexpr int kCurves = 3;
    // The fewest labelled ticks an axis gets where its length leaves room for them.
    static constexpr int kLeastTicks = 4;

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
        int margin = 6;
        int labelRow = 0;    // the baseline of the time axis' labels
        QRect timeTitle;     // below them
        int valueTitle = 0;  // the left edge of the value axes' titles, written upwards
        double columnOf(double x) const;
    };

    explicit EnergyPlot(QWidget* parent = nullptr);

    // The ticks it draws, kept by the energy window's recorder; none draws an empty plot.
    void setSeries(const PlotSeries* series);
    const PlotSeries* series() const { return series_; }
    void setDecimalSeparator(char separator);
    char decimalSeparator() const { return separator_; }
    void setAxis(Axis axis);
    Axis axis() const { return axis_; }
    void setCurveShown(Curve curve, bool shown);
    bool curveShown(Curve curve) const { return shown_[static_cast<std::size_t>(curve)]; }

    // Where everything goes in a picture of that size, in the window's font or another.
    Layout layout(QSize size) const { return layout(size, font()); }
    Layout layout(QSize size, const QFont& font) const;
    // The plot as the window shows it, into any device (the window, a PNG, an SVG).
    void paint(QPainter& p, QSize size) const { paint(p, size, font()); }
    void paint(QPainter& p, QSize size, const QFont& font) const;
    // The font of a saved picture of that size: its text grows with its height.
    QFont pictureFont(QSize size) const;

    // The axes' titles with their units, in the language in use.
    QString timeTitle() const;
    static QString energyTitle();
    static QString driftTitle();

    static QColor curveColor(Curve curve);
    static QColor driftColor();
    static QColor gridColor() { return QColor(228, 228, 228); }
    static QColor zeroColor() { return QColor(96, 96, 96); }
    static QColor frameColor() { return QColor(160, 160, 160); }

    QSize sizeHint() const override { return QSize(480, 320); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    double firstX(const PlotSeries::Bucket& b) const;
    double lastX(const PlotSeries::Bucket& b) const;
    void fitTimeAxis(Layout& l, const QFontMetrics& fm) const;

    const PlotSeries* series_ = nullptr;
    char separator_ = '.';
    Axis axis_ = Axis::Time;
    std::array<bool, kCurves> shown_{true, false, false};
};

}  // namespace sidereon
