// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <deque>

#include "core/integrators/method.h"
#include "core/system_stats.h"

class QLabel;

namespace sidereon {

struct Model;

// The history of the total energy and of its relative change over the last minutes, in two
// panels over one time axis, each on a scale of its own.
class EnergyPlot : public QWidget {
    Q_OBJECT
  public:
    static constexpr double kSpanSeconds = 300.0;
    // Samples further apart are not joined: the window was closed between them.
    static constexpr double kGapSeconds = 1.0;

    struct Sample {
        double seconds;  // since the window first showed
        double total;
        double drift;
        bool hasDrift;
    };

    explicit EnergyPlot(QWidget* parent = nullptr);
    // Adds a sample and forgets those older than the span.
    void add(const Sample& sample);
    const std::deque<Sample>& samples() const { return samples_; }
    void setDecimalSeparator(char separator) { separator_ = separator; }
    // The text under the left end of the time axis, how long ago it is ("před 40 s", "před
    // 3 min"); empty while there are too few samples for a plot.
    QString axisStartText() const;

    QSize sizeHint() const override { return QSize(460, 300); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::deque<Sample> samples_;
    char separator_ = '.';
};

// "Energie a hybnost": the energies, the method in use and its relative energy error since
// the run last started (or the method changed while it ran), the total momentum and the
// centre of mass, read from the model at the frame rate while the window is shown; hidden, it
// reads nothing and the tick never knows of it.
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

    // Reads the model now: the numbers, and a sample for the plot once kSampleMs have passed.
    void refresh();

    QLabel* value(Field field) const { return values_[static_cast<std::size_t>(field)]; }
    EnergyPlot* plot() const { return plot_; }
    // The texts the window shows for a state of the model.
    static std::array<QString, kFields> texts(const SystemStats& stats, IntegrationMethod method,
                                              std::optional<double> drift, char separator);

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    Model& model_;
    std::array<QLabel*, kFields> values_{};
    EnergyPlot* plot_ = nullptr;
    QTimer refreshClock_;
    QElapsedTimer since_;
    qint64 lastSampleMs_ = -1;
};

}  // namespace sidereon
