// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "commands/energy_series.h"
#include "core/integrators/method.h"
#include "core/system_stats.h"
#include "ui/energy_plot.h"

#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QFileDialog;
class QLabel;
class QPainter;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace sidereon {

struct Model;

// "Uložit data…" before the file is chosen: every K-th tick (1 unless the rows were thinned),
// and the rows and the file's size that makes.
class DataRowsDialog : public QDialog {
  public:
    DataRowsDialog(const StatsRows& rows, QWidget* parent);
    long long every() const;
    QSpinBox* everyBox() const { return every_; }
    QLabel* summary() const { return summary_; }
    // The rows and the file's size, the rows' noun in the form their number takes.
    static QString summaryText(long long rows, std::size_t bytes);

  private:
    void showSummary();

    const StatsRows& rows_;
    QSpinBox* every_ = nullptr;
    QLabel* summary_ = nullptr;
};

// "Uložit graf…" before the file is chosen: the picture's width and height in pixels, or in
// centimetres at a resolution.
class PlotSizeDialog : public QDialog {
  public:
    explicit PlotSizeDialog(QWidget* parent);
    QSize pixelSize() const;
    // The resolution chosen with centimetres; 0 with pixels.
    int dpi() const;
    QRadioButton* centimetresButton() const { return centimetres_; }
    QDoubleSpinBox* widthBox() const { return width_; }
    QDoubleSpinBox* heightBox() const { return height_; }
    QSpinBox* dpiBox() const { return dpi_; }

  private:
    void showUnits(bool centimetres, QSize pixels);
    void showResult();

    QRadioButton* pixels_ = nullptr;
    QRadioButton* centimetres_ = nullptr;
    QDoubleSpinBox* width_ = nullptr;
    QDoubleSpinBox* height_ = nullptr;
    QSpinBox* dpi_ = nullptr;
    QLabel* result_ = nullptr;
};

// "Energie a hybnost": the energies, the method in use and its relative energy error since
// the run last started (or the method changed while it ran), the total momentum and the
// centre of mass, read from the model at the frame rate while the window is shown. While it
// is shown its recorder takes every tick's values into the plot and the data rows; hidden, it
// reads nothing. "Uložit data…" writes every K-th tick's row, "Uložit graf…" the plot at a
// size asked for.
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
    // A saved plot's size unless another is asked for.
    static constexpr int kPictureWidth = 1600;
    static constexpr int kPictureHeight = 1000;
    // Significant digits of the values and of the drift.
    static constexpr int kDigits = 10;
    static constexpr int kDriftDigits = 6;

    explicit EnergyWindow(Model& model, QWidget* parent = nullptr);
    ~EnergyWindow() override;

    // Reads the model now: the numbers; the plot is drawn anew when ticks came.
    void refresh();

    QLabel* value(Field field) const { return values_[static_cast<std::size_t>(field)]; }
    EnergyPlot* plot() const { return plot_; }
    const EnergyRecorder& recorder() const { return recorder_; }
    QRadioButton* timeAxisButton() const { return timeAxis_; }
    QRadioButton* stepsAxisButton() const { return stepsAxis_; }
    QCheckBox* curveBox(EnergyPlot::Curve curve) const;
    QPushButton* saveDataButton() const { return saveData_; }
    QPushButton* savePlotButton() const { return savePlot_; }

    // The texts the window shows for a state of the model (values within rounding of zero
    // given as 0 by the caller).
    static std::array<QString, kFields> texts(const SystemStats& stats, IntegrationMethod method,
                                              std::optional<double> drift, char separator);

    // "Uložit data…" and "Uložit graf…" into a named file: false after a message box. The data
    // of every K-th tick (K a multiple of the rows' stride); the plot at a size in pixels,
    // `dpi` written into a PNG when given.
    bool saveDataTo(const QString& path, long long every = 0);
    bool savePlotTo(const QString& path, QSize size = QSize(kPictureWidth, kPictureHeight),
                    int dpi = 0);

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
    EnergyRecorder recorder_;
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
    long long drawnTicks_ = -1;
    std::uint64_t drawnRun_ = 0;
};

}  // namespace sidereon
