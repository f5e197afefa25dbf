// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/energy_window.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <limits>

#include "commands/method_choice.h"
#include "commands/model.h"
#include "core/number_text.h"
#include "core/stats_rounding.h"
#include "files/atomic_file.h"
#include "render/window_font.h"
#include "ui/file_dialog_types.h"
#include "ui/model_texts.h"
#include "ui/retranslate.h"
#include "ui/text.h"

namespace sidereon {

namespace {

// Shows a model's energies, momentum and centre of mass as text above a plot, and writes the
// recorded rows or the plot to a file. The window installs its recorder as the model's tick
// listener; while the window is shown, a timer refreshes the labels and has the plot redrawn when
// ticks came. Both saves take the same path: a dialog for the row step or picture size, a file
// dialog, then bytes built in memory and handed to writeBytes. The tables of captions, names and
// texts are all indexed by EnergyWindow::Field, so a new field needs its place in each.
constexpr const char* kCaptions[EnergyWindow::kFields] = {
    QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Kinetická energie:"),
    QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Potenciální energie:"),
    QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Celková energie:"),
    QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Metoda výpočtu:"),
    QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Relativní chyba energie:"),
    QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Hybnost ve směru X:"),
    QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Hybnost ve směru Y:"),
    QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Velikost hybnosti:"),
    QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Těžiště:"),
    QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Rychlost těžiště:"),
};
// Object names of the value labels, in the order of Field. They are not translated, so a label is
// found by the same name in every language.
constexpr const char* kNames[EnergyWindow::kFields] = {
    "Kinetic", "Potential", "Total",    "Method", "Drift",
    "Px",      "Py",        "Momentum", "Centre", "CentreVelocity",
};
constexpr const char* kDriftHint =
    QT_TRANSLATE_NOOP("sidereon::EnergyWindow",
                      "Změna celkové energie od spuštění simulace (nebo od změny metody za běhu) "
                      "dělená velikostí energie na jejím začátku.");
QString general(double v, int digits, char separator) {
    return fromUtf8(formatGeneral(v, digits, separator));
}

// The two spaces and the X= and Y= marks are also in the sample text the constructor measures for
// the labels' least width; change both together.
QString pair(double x, double y, char separator) {
    return QStringLiteral("X=") + general(x, EnergyWindow::kDigits, separator) +
           QStringLiteral("  Y=") + general(y, EnergyWindow::kDigits, separator);
}

}  // namespace

namespace {

// The file dialogs of the window, Qt's own as the main window's are, their title and types
// translated at each opening.
class SaveDialog : public QFileDialog {
  public:
    // The suffix goes to a name typed without one. Several types may share it: "all files" of the
    // data dialog also gives csv.
    struct Type {
        const char* caption;
        const char* suffix;
    };
    // The types must not be empty, as ask() takes the first. Title and captions are kept as
    // untranslated sources, and their pointers must stay valid as long as the dialog, which string
    // literals do.
    SaveDialog(QWidget* parent, const char* title, std::vector<Type> types)
        : QFileDialog(parent), title_(title), types_(std::move(types)) {
        // Set before the other properties, as Qt asks for this option, since it decides which kind
        // of dialog they apply to.
        setOption(QFileDialog::DontUseNativeDialog, true);
        tellTypesByName(this);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);  // asks before overwriting
        setSizeGripEnabled(true);
        // The dialog reports the chosen filter as its translated text, so the type is found by its
        // place in the list translated again; filters() keeps the order of types_.
        connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
            for (const QString& shown : filters()) {
                if (shown == filter) {
                    setDefaultSuffix(QString::fromLatin1(
                        types_[static_cast<std::size_t>(filters().indexOf(shown))].suffix));
                }
            }
        });
    }

    // Translated under the window's context by name: the class has no Q_OBJECT, so its own tr()
    // would look under QFileDialog.
    QStringList filters() const {
        QStringList out;
        for (const Type& t : types_) {
            out << QCoreApplication::translate("sidereon::EnergyWindow", t.caption);
        }
        return out;
    }

    // Blocks until the dialog closes and gives nothing when the user cancels. Each opening starts
    // again from the first type, while the dialog object, and with it the folder last visited,
    // stays.
    std::optional<QString> ask() {
        setWindowTitle(QCoreApplication::translate("sidereon::EnergyWindow", title_));
        setNameFilters(filters());
        selectNameFilter(filters().front());
        // Set here as well as in the handler above, because filterSelected reports a choice made
        // by the user, not one made by selectNameFilter.
        setDefaultSuffix(QString::fromLatin1(types_.front().suffix));
        if (exec() != QDialog::Accepted || selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return selectedFiles().front();
    }

  private:
    const char* title_;
    std::vector<Type> types_;
};

// For the dialogs below, which have no Q_OBJECT and so no translation context of their own. A
// source text passed here needs QT_TRANSLATE_NOOP with the same context to be found by the
// translation tools.
QString windowText(const char* source) {
    return QCoreApplication::translate("sidereon::EnergyWindow", source);
}

}  // namespace

// The rows are held by reference and must outlive the dialog; askAndSaveData passes those of the
// window's own recorder. The texts are translated once, which is enough for a dialog made anew at
// each opening.
DataRowsDialog::DataRowsDialog(const StatsRows& rows, QWidget* parent)
    : QDialog(parent), rows_(rows) {
    setObjectName(QStringLiteral("DataRowsDialog"));
    setWindowTitle(windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Uložit data")));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    every_ = new QSpinBox(this);
    every_->setObjectName(QStringLiteral("Every"));
    const long long stride = rows.stride();
    // Without any row yet the last step counts as 0, and the clamp below raises it to the stride,
    // so the range holds that one value. The upper cap of 1 << 30 keeps the cast to int from
    // overflowing.
    const long long lastStep = rows.last() ? rows.last()->step : 0;
    every_->setRange(static_cast<int>(stride),
                     static_cast<int>(std::clamp<long long>(lastStep, stride, 1 << 30)));
    every_->setSingleStep(static_cast<int>(stride));
    every_->setValue(static_cast<int>(stride));
    form->addRow(windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Každý K-tý krok, K:")),
                 every_);
    layout->addLayout(form);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("Summary"));
    layout->addWidget(summary_);
    if (stride > 1) {
        // The store is bounded: say what it kept rather than offer what it has not.
        auto* kept = new QLabel(
            windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow",
                                         "Okno uchovává každý krok jen do %1 řádků; z tohoto "
                                         "běhu zbyl každý %2. krok."))
                .arg(static_cast<qulonglong>(StatsRows::kMostRows))
                .arg(stride),
            this);
        kept->setObjectName(QStringLiteral("Kept"));
        kept->setWordWrap(true);
        layout->addWidget(kept);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)
        ->setText(windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Uložit…")));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Zrušit")));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Connected after the first setValue, so the constructor has to fill the summary itself once.
    connect(every_, &QSpinBox::valueChanged, this, [this] { showSummary(); });
    showSummary();
}

// The stride is read at each call, not remembered from the constructor. With a stride of 4, a
// typed 10 gives 10 / 4 * 4 = 8; a value of 2, below the stride, gives 0 and is raised to 4 by the
// max.
long long DataRowsDialog::every() const {
    // A value between the stride's multiples (typed) goes down to one.
    const long long stride = rows_.stride();
    return std::max(stride, every_->value() / stride * stride);
}

void DataRowsDialog::showSummary() {
    const long long k = every();
    // Builds the whole CSV text only to measure it, so the size shown is that of the very bytes
    // saveDataTo would write for these rows. The cost grows with the number of rows and comes at
    // every change of the box.
    const std::size_t bytes = rows_.csvEvery(k).size();
    summary_->setText(summaryText(rows_.countEvery(k), bytes));
}

QString DataRowsDialog::summaryText(long long rows, std::size_t bytes) {
    // The plural form of %n is chosen by an int, so a greater count is shown as INT_MAX rather
    // than wrapped to a negative number.
    const int n = static_cast<int>(std::min<long long>(rows, INT_MAX));
    return QCoreApplication::translate("sidereon::EnergyWindow", "%n řádků", nullptr, n) +
           QStringLiteral(", ") +
           windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "velikost souboru: %1"))
               .arg(QLocale().formattedDataSize(static_cast<qint64>(bytes)));
}

PlotSizeDialog::PlotSizeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PlotSizeDialog"));
    setWindowTitle(windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Uložit graf")));
    auto* layout = new QVBoxLayout(this);
    pixels_ = new QRadioButton(
        windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Velikost v pixelech")), this);
    pixels_->setObjectName(QStringLiteral("InPixels"));
    centimetres_ = new QRadioButton(
        windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Velikost v centimetrech")), this);
    centimetres_->setObjectName(QStringLiteral("InCentimetres"));
    pixels_->setChecked(true);
    layout->addWidget(pixels_);
    layout->addWidget(centimetres_);
    auto* form = new QFormLayout;
    width_ = new QDoubleSpinBox(this);
    width_->setObjectName(QStringLiteral("PictureWidth"));
    height_ = new QDoubleSpinBox(this);
    height_->setObjectName(QStringLiteral("PictureHeight"));
    dpi_ = new QSpinBox(this);
    dpi_->setObjectName(QStringLiteral("Dpi"));
    dpi_->setRange(30, 2400);
    dpi_->setValue(300);
    form->addRow(windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Šířka:")), width_);
    form->addRow(windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Výška:")), height_);
    form->addRow(windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Rozlišení (dpi):")), dpi_);
    layout->addLayout(form);
    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("PictureSize"));
    layout->addWidget(result_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)
        ->setText(windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Uložit…")));
    buttons->button(QDialogButtonBox::Cancel)
        ->setText(windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Zrušit")));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Fills the boxes before any signal is connected. The resolution must already have its value,
    // as showUnits divides by it.
    showUnits(false, QSize(EnergyWindow::kPictureWidth, EnergyWindow::kPictureHeight));
    // One connection serves both directions, as the two buttons exclude each other. pixelSize() is
    // evaluated before showUnits changes anything, so it still reads the numbers in the old unit.
    connect(centimetres_, &QRadioButton::toggled, this,
            [this](bool cm) { showUnits(cm, pixelSize()); });
    for (QDoubleSpinBox* box : {width_, height_}) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { showResult(); });
    }
    connect(dpi_, &QSpinBox::valueChanged, this, [this] { showResult(); });
}

// Each unit keeps the picture's size: a change of unit converts the numbers.
void PlotSizeDialog::showUnits(bool centimetres, QSize pixels) {
    for (QDoubleSpinBox* box : {width_, height_}) {
        // Changing decimals or range can round or clamp the old number, which would send
        // valueChanged while the boxes are half converted. The signals stay blocked until both
        // hold their new values, and showResult is then called once.
        const QSignalBlocker quiet(box);
        box->setDecimals(centimetres ? 2 : 0);
        box->setRange(centimetres ? 0.5 : 100.0, centimetres ? 200.0 : 20000.0);
        box->setSingleStep(centimetres ? 0.5 : 100.0);
        box->setSuffix(centimetres ? QStringLiteral(" cm") : QStringLiteral(" px"));
    }
    // Centimetres per pixel: at 300 dpi 2.54 / 300 = 0.008467, so 1600 px become 13.55 cm after
    // rounding to two decimals, and pixelSize() turns these back into 1600.
    const double cm = 2.54 / dpi_->value();
    const QSignalBlocker quietW(width_);
    const QSignalBlocker quietH(height_);
    width_->setValue(centimetres ? pixels.width() * cm : pixels.width());
    height_->setValue(centimetres ? pixels.height() * cm : pixels.height());
    // Last of the changes, because pixelSize() takes the enabled state as the unit of the numbers
    // in the boxes; showResult below already needs the new one.
    dpi_->setEnabled(centimetres);
    showResult();
}

QSize PlotSizeDialog::pixelSize() const {
    // Asks the resolution box and not the radio button: while a toggle is handled, the button has
    // already changed but the boxes still hold the old unit. Reading 1600 px as centimetres at 300
    // dpi would give 188976 px.
    if (!dpi_->isEnabled()) {
        return QSize(static_cast<int>(std::lround(width_->value())),
                     static_cast<int>(std::lround(height_->value())));
    }
    const double perCm = dpi_->value() / 2.54;
    return QSize(static_cast<int>(std::lround(width_->value() * perCm)),
                 static_cast<int>(std::lround(height_->value() * perCm)));
}

// The 0 for pixels makes pngBytes leave the image's resolution as it is and svgBytes use 96.
int PlotSizeDialog::dpi() const {
    return centimetres_->isChecked() ? dpi_->value() : 0;
}

void PlotSizeDialog::showResult() {
    const QSize size = pixelSize();
    result_->setText(windowText(QT_TRANSLATE_NOOP("sidereon::EnergyWindow", "Obrázek %1 × %2 px"))
                         .arg(size.width())
                         .arg(size.height()));
}

// The model is held by reference and must outlive the window, whose destructor still reads it.
// Child widgets belong to the window through their Qt parent, so the raw pointers kept here are
// never deleted by hand.
EnergyWindow::EnergyWindow(Model& model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model) {
    setObjectName(QStringLiteral("EnergyWindow"));
    rememberText(this, QT_TR_NOOP("Energie a hybnost"));
    setFont(windowFont());
    // The model has a single listener slot, so this replaces whatever was there. The recorder is a
    // member, which is why the destructor has to take the pointer back.
    model_.tickListener = &recorder_;
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kFields; ++i) {
        auto* caption = withText(new QLabel(this), kCaptions[i]);
        grid->addWidget(caption, i, 0);
        auto* v = new QLabel(this);
        if (i == Drift) {
            rememberToolTip(caption, kDriftHint);
            rememberToolTip(v, kDriftHint);
        }
        v->setObjectName(QString::fromLatin1(kNames[i]));
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Room for the widest text expected: two negative numbers of kDigits digits with
        // three-digit exponents. The column thus keeps its width while the numbers change.
        v->setMinimumWidth(v->fontMetrics().horizontalAdvance(
            QStringLiteral("X=-8,888888888E-888  Y=-8,888888888E-888")));
        grid->addWidget(v, i, 1);
        values_[static_cast<std::size_t>(i)] = v;
    }
    layout->addLayout(grid);
    plot_ = new EnergyPlot(this);
    plot_->setObjectName(QStringLiteral("EnergyPlot"));
    // The plot keeps only a pointer to the series. It stays valid because the recorder is a member
    // of the window that also owns the plot.
    plot_->setSeries(&recorder_.plot());
    layout->addWidget(plot_, 1);

    // The plot's choices: its time axis (simulated time unless steps are chosen), the two
    // energies beside the total; they stay as chosen while the program runs.
    auto* choices = new QHBoxLayout;
    choices->addWidget(withText(new QLabel(this), QT_TR_NOOP("Časová osa:")));
    timeAxis_ = withText(new QRadioButton(this), QT_TR_NOOP("Simulovaný čas"));
    timeAxis_->setObjectName(QStringLiteral("TimeAxis"));
    stepsAxis_ = withText(new QRadioButton(this), QT_TR_NOOP("Kroky"));
    stepsAxis_->setObjectName(QStringLiteral("StepsAxis"));
    auto* axes = new QButtonGroup(this);
    axes->addButton(timeAxis_);
    axes->addButton(stepsAxis_);
    // Matches the plot's initial Axis::Time, and so needs no call to setAxis; the unchecked curve
    // boxes below likewise match its initial shown curves.
    timeAxis_->setChecked(true);
    // Listening to one button is enough: choosing the time axis unchecks this one, which arrives
    // here as false.
    connect(stepsAxis_, &QRadioButton::toggled, this, [this](bool steps) {
        plot_->setAxis(steps ? EnergyPlot::Axis::Steps : EnergyPlot::Axis::Time);
    });
    choices->addWidget(timeAxis_);
    choices->addWidget(stepsAxis_);
    choices->addSpacing(12);
    kinetic_ = withText(new QCheckBox(this), QT_TR_NOOP("Kinetická energie"));
    kinetic_->setObjectName(QStringLiteral("ShowKinetic"));
    potential_ = withText(new QCheckBox(this), QT_TR_NOOP("Potenciální energie"));
    potential_->setObjectName(QStringLiteral("ShowPotential"));
    connect(kinetic_, &QCheckBox::toggled, this,
            [this](bool on) { plot_->setCurveShown(EnergyPlot::Kinetic, on); });
    connect(potential_, &QCheckBox::toggled, this,
            [this](bool on) { plot_->setCurveShown(EnergyPlot::Potential, on); });
    choices->addWidget(kinetic_);
    choices->addWidget(potential_);
    choices->addStretch(1);
    layout->addLayout(choices);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    saveData_ = withText(new QPushButton(this), QT_TR_NOOP("Uložit data…"));
    saveData_->setObjectName(QStringLiteral("SaveData"));
    savePlot_ = withText(new QPushButton(this), QT_TR_NOOP("Uložit graf…"));
    savePlot_->setObjectName(QStringLiteral("SavePlot"));
    connect(saveData_, &QPushButton::clicked, this, &EnergyWindow::askAndSaveData);
    connect(savePlot_, &QPushButton::clicked, this, &EnergyWindow::askAndSavePlot);
    buttons->addWidget(saveData_);
    buttons->addWidget(savePlot_);
    layout->addLayout(buttons);

    refreshClock_.setInterval(kRefreshMs);
    connect(&refreshClock_, &QTimer::timeout, this, &EnergyWindow::refresh);
    retranslateTexts(this);
}

// Clears the slot only while it still points to this recorder, so that a listener installed later
// by someone else is left in place.
EnergyWindow::~EnergyWindow() {
    if (model_.tickListener == &recorder_) {
        model_.tickListener = nullptr;
    }
}

// The total has no box, so the caller gets null for it.
QCheckBox* EnergyWindow::curveBox(EnergyPlot::Curve curve) const {
    return curve == EnergyPlot::Kinetic     ? kinetic_
           : curve == EnergyPlot::Potential ? potential_
                                            : nullptr;
}

// A change of language shows every text anew.
void EnergyWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts(this);
        // The plot paints its axis titles itself, so it needs a repaint of its own. The method's
        // name in the labels is translated by the next refresh().
        plot_->update();
    }
    QWidget::changeEvent(event);
}

std::array<QString, EnergyWindow::kFields> EnergyWindow::texts(const SystemStats& s,
                                                               IntegrationMethod method,
                                                               std::optional<double> drift,
                                                               char separator) {
    // The order is that of Field, since refresh() pairs texts and labels by index alone. A drift
    // that is not available shows as a dash, distinct from a drift of 0.
    return {general(s.kinetic, kDigits, separator),
            general(s.potential, kDigits, separator),
            general(s.total, kDigits, separator),
            modelText(methodCaption(method)),
            drift ? general(*drift, kDriftDigits, separator) : QStringLiteral("—"),
            general(s.px, kDigits, separator),
            general(s.py, kDigits, separator),
            general(s.momentum, kDigits, separator),
            pair(s.cx, s.cy, separator),
            pair(s.cvx, s.cvy, separator)};
}

void EnergyWindow::refresh() {
    const EnergySample sample = ReadEnergySample(model_);
    const auto shown =
        texts(sample.shown, model_.method, sample.shownDrift, model_.decimalSeparator);
    for (int i = 0; i < kFields; ++i) {
        QLabel* label = values_[static_cast<std::size_t>(i)];
        // Setting an equal text again would drop a selection the user is making with the mouse, up
        // to sixty times a second.
        if (label->text() != shown[static_cast<std::size_t>(i)]) {
            label->setText(shown[static_cast<std::size_t>(i)]);
        }
    }
    plot_->setDecimalSeparator(model_.decimalSeparator);
    // The recorder took the ticks as they came; the plot shows them at the frame rate.
    if (recorder_.plot().ticks() != drawnTicks_ || recorder_.run() != drawnRun_) {
        // The run is compared besides the count because a new run may have reached the same number
        // of ticks as the one drawn: 500 ticks of run 3 and 500 of run 4 are different curves. The
        // initial count of -1 makes the first refresh draw.
        drawnTicks_ = recorder_.plot().ticks();
        drawnRun_ = recorder_.run();
        plot_->update();
    }
}

void EnergyWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Watching starts before the first refresh, so the values read there already belong to a
    // watched run. The labels are filled at once instead of one timer interval later.
    recorder_.setWatching(true);
    refresh();
    refreshClock_.start();
}

void EnergyWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    recorder_.setWatching(false);
    refreshClock_.stop();
}

// The dialogs are made at their first opening and kept, so each opens where the user last was.
void EnergyWindow::makeDialogs() {
    // One pointer stands for both dialogs, as they are always made together. The window is their
    // parent and deletes them.
    if (dataDialog_ != nullptr) {
        return;
    }
    dataDialog_ = new SaveDialog(this, QT_TR_NOOP("Uložit data"),
                                 {{QT_TR_NOOP("Data oddělená čárkami (*.csv)"), "csv"},
                                  {QT_TR_NOOP("Všechny soubory (*)"), "csv"}});
    dataDialog_->setObjectName(QStringLiteral("SaveDataDialog"));
    plotDialog_ = new SaveDialog(
        this, QT_TR_NOOP("Uložit graf"),
        {{QT_TR_NOOP("Obrázek PNG (*.png)"), "png"}, {QT_TR_NOOP("Obrázek SVG (*.svg)"), "svg"}});
    plotDialog_->setObjectName(QStringLiteral("SavePlotDialog"));
}

void EnergyWindow::askAndSaveData() {
    makeDialogs();
    DataRowsDialog rows(recorder_.rows(), this);
    if (rows.exec() != QDialog::Accepted) {
        return;
    }
    // Read after the dialog was accepted, when the value is final. Cancelling either dialog ends
    // the save without a message.
    const long long every = rows.every();
    // The header knows only QFileDialog, as SaveDialog is local to this file. The cast holds
    // because makeDialogs alone sets the pointer, and it has run above.
    if (auto path = static_cast<SaveDialog*>(dataDialog_)->ask()) {
        saveDataTo(*path, every);
    }
}

void EnergyWindow::askAndSavePlot() {
    makeDialogs();
    PlotSizeDialog size(this);
    if (size.exec() != QDialog::Accepted) {
        return;
    }
    if (auto path = static_cast<SaveDialog*>(plotDialog_)->ask()) {
        // The size dialog is closed but still alive here, so its boxes can be read. It is made
        // anew each time and starts from the default size again.
        savePlotTo(*path, size.pixelSize(), size.dpi());
    }
}

bool EnergyWindow::saveDataTo(const QString& path, long long every) {
    const StatsRows& rows = recorder_.rows();
    const long long stride = rows.stride();
    // Zero or less means every row kept. Otherwise k must be a multiple of the stride the rows
    // have now: with a stride of 4, 8 is written and 6 is refused, as steps 6 and 18 are not in
    // the store.
    const long long k = every <= 0 ? stride : every;
    if (k % stride != 0) {
        showFailure(path, tr("z tohoto běhu zbyl jen každý %1. krok.").arg(stride));
        return false;
    }
    const std::string csv = rows.csvEvery(k);
    return writeBytes(path, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
}

namespace {

// The plot at the picture's size, its text grown with it; a resolution, where given, in the
// file, so that a page program places it at its size in centimetres.
std::optional<QByteArray> pngBytes(const EnergyPlot& plot, QSize size, int dpi) {
    QImage image(size, QImage::Format_RGB32);
    // Qt gives a null image for an empty size or when the memory cannot be had; savePlotTo turns
    // the empty result into a message.
    if (image.isNull()) {
        return std::nullopt;
    }
    if (dpi > 0) {
        // PNG stores dots per metre: 300 dpi are 300 / 0.0254 = 11811 after rounding.
        const int perMetre = static_cast<int>(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(perMetre);
        image.setDotsPerMeterY(perMetre);
    }
    {
        // The block ends the painter before the image is encoded.
        QPainter p(&image);
        plot.paint(p, size, plot.pictureFont(size));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    return bytes;
}

// The same drawing as vectors, its text as text.
QByteArray svgBytes(const EnergyPlot& plot, QSize size, int dpi, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // Units whose length the resolution below decides: 1600 at 96 per inch are 16.67 inches, or
    // 1600 CSS pixels; at 300 per inch they are 5.33 inches, or 13.55 cm.
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // Its width and height in the CSS pixels a browser or a slide program shows, or at the
    // resolution chosen with centimetres.
    svg.setResolution(dpi > 0 ? dpi : 96);
    svg.setTitle(title);
    {
        // The generator completes the document when painting ends, so the painter must be gone
        // before the bytes are returned.
        QPainter p(&svg);
        plot.paint(p, size, plot.pictureFont(size));
    }
    return bytes;
}

}  // namespace

// The type follows the name's extension.
bool EnergyWindow::savePlotTo(const QString& path, QSize size, int dpi) {
    // Only the part after the last dot counts, in any case: "run.2.PNG" is a PNG. A name without
    // an extension is refused here; one typed in the dialog has got its default suffix before.
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    if (suffix == QLatin1String("png")) {
        const std::optional<QByteArray> png = pngBytes(*plot_, size, dpi);
        if (!png) {
            showFailure(path, tr("obrázek se nepodařilo vytvořit."));
            return false;
        }
        bytes = *png;
    } else if (suffix == QLatin1String("svg")) {
        bytes = svgBytes(*plot_, size, dpi, windowTitle());
    } else {
        showFailure(path, tr("graf lze uložit jako obrázek PNG (.png) nebo SVG (.svg)."));
        return false;
    }
    return writeBytes(path, bytes);
}

// Through a temporary file in the target's folder and a rename: a failure leaves no part of
// a file under the chosen name.
bool EnergyWindow::writeBytes(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    // These two checks come before the write to give the user an exact reason, where errno would
    // lead to a general one.
    if (!QFileInfo(info.absolutePath()).isDir()) {
        showFailure(path, tr("složka „%1“ neexistuje.").arg(folder));
        return false;
    }
    if (info.isDir()) {
        showFailure(path, tr("je to složka."));
        return false;
    }
    // Cleared so that a failure which sets no errno falls to the default message and not to one
    // for some earlier error.
    errno = 0;
    const bool ok = writeFileAtomically(QFile::encodeName(info.absoluteFilePath()).toStdString(),
                                        reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        static_cast<std::size_t>(bytes.size()));
    if (ok) {
        return true;
    }
    // Copied at once, since the translation and the message box below may change errno themselves.
    const int error = errno;
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            showFailure(path, tr("na disku není dost místa."));
            break;
        case EACCES:
        case EPERM:
        case EROFS:
            showFailure(path, tr("do složky „%1“ nelze zapisovat.").arg(folder));
            break;
        default:
            showFailure(path, tr("zápis se nezdařil."));
            break;
    }
    return false;
}

// Blocks until the user closes the box, so the callers return false only afterwards. The reason
// follows a colon and therefore starts in lower case and brings its own full stop. Both arguments
// go into one arg() call, so a "%2" within a file name is not taken for a placeholder.
void EnergyWindow::showFailure(const QString& path, const QString& reason) {
    // Without an icon, as every other message box of the program.
    QMessageBox box(QMessageBox::NoIcon, tr("Uložení se nezdařilo"),
                    tr("Soubor „%1“ nelze uložit: %2")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).fileName()), reason),
                    QMessageBox::Ok, this);
    box.exec();
}

}  // namespace sidereon
