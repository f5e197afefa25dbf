// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/energy_window.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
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
constexpr const char* kNames[EnergyWindow::kFields] = {
    "Kinetic", "Potential", "Total",    "Method", "Drift",
    "Px",      "Py",        "Momentum", "Centre", "CentreVelocity",
};
constexpr const char* kDriftHint =
    QT_TRANSLATE_NOOP("sidereon::EnergyWindow",
                      "Změna celkové energie od spuštění simulace (nebo od změny metody za běhu) "
                      "dělená velikostí energie na jejím začátku.");
constexpr const char* kCurveNames[EnergyPlot::kCurves] = {
    QT_TRANSLATE_NOOP("sidereon::EnergyPlot", "Celková energie"),
    QT_TRANSLATE_NOOP("sidereon::EnergyPlot", "Kinetická energie"),
    QT_TRANSLATE_NOOP("sidereon::EnergyPlot", "Potenciální energie"),
};

QString general(double v, int digits, char separator) {
    return fromUtf8(formatGeneral(v, digits, separator));
}

QString pair(double x, double y, char separator) {
    return QStringLiteral("X=") + general(x, EnergyWindow::kDigits, separator) +
           QStringLiteral("  Y=") + general(y, EnergyWindow::kDigits, separator);
}

QString plotText(const char* source) {
    return QCoreApplication::translate("sidereon::EnergyPlot", source);
}

double curveValue(const EnergySample& s, int curve) {
    switch (curve) {
        case EnergyPlot::Kinetic:
            return s.shown.kinetic;
        case EnergyPlot::Potential:
            return s.shown.potential;
        default:
            return s.shown.total;
    }
}

// The ticks of a panel's values and the range it shows: the values with a little air above
// and below, a range without width around its one value.
void fitPanel(EnergyPlot::Panel& panel, double lo, double hi, int most) {
    panel.hasData = lo <= hi;
    if (!panel.hasData) {
        panel.lo = -1.0;
        panel.hi = 1.0;
        panel.ticks = {};
        return;
    }
    panel.ticks = RoundTicks(lo, hi, most);
    const double pad = hi > lo ? (hi - lo) * 0.05
                               : std::max(std::fabs(hi) * 1e-9, std::numeric_limits<double>::min());
    panel.lo = lo - pad;
    panel.hi = hi + pad;
}

QString tickText(const AxisTicks& ticks, double v, char separator) {
    return fromUtf8(TickLabel(ticks, v, separator));
}

}  // namespace

double EnergyPlot::Panel::rowOf(double value) const {
    return area.bottom() - (value - lo) / (hi - lo) * (area.height() - 1);
}

double EnergyPlot::Layout::columnOf(double x) const {
    const QRect& a = energy.area;
    return a.left() + (x - x0) / (x1 - x0) * (a.width() - 1);
}

QColor EnergyPlot::curveColor(Curve curve) {
    switch (curve) {
        case Kinetic:
            return QColor(0, 140, 60);
        case Potential:
            return QColor(150, 50, 180);
        default:
            return QColor(0, 90, 200);
    }
}

QColor EnergyPlot::driftColor() {
    return QColor(200, 60, 0);
}

EnergyPlot::EnergyPlot(QWidget* parent)
    : QWidget(parent), series_(EnergyWindow::kSampleMs / 1000.0) {
    setMinimumSize(360, 260);
}

void EnergyPlot::add(const EnergySample& sample) {
    series_.add(sample);
    update();
}

void EnergyPlot::setDecimalSeparator(char separator) {
    if (separator != separator_) {
        separator_ = separator;
        update();
    }
}

void EnergyPlot::setAxis(Axis axis) {
    axis_ = axis;
    update();
}

void EnergyPlot::setCurveShown(Curve curve, bool shown) {
    shown_[static_cast<std::size_t>(curve)] = shown;
    update();
}

double EnergyPlot::xOf(const EnergySample& s) const {
    return axis_ == Axis::Steps ? static_cast<double>(s.step) : s.time;
}

EnergyPlot::Layout EnergyPlot::layout(QSize size) const {
    const QFontMetrics fm(font());
    const int margin = 6;
    const int title = fm.height() + 2;
    const int below = 2 * fm.height() + 4;  // the axis' labels and its name
    const int panelHeight = std::max(2, (size.height() - 3 * margin - 2 * title - below) / 2);
    Layout l;
    const auto& samples = series_.samples();
    // The energy panel holds every curve shown on one scale; the drift panel holds zero.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    double dlo = 0.0;
    double dhi = 0.0;
    bool drift = false;
    for (const EnergySample& s : samples) {
        for (int c = 0; c < kCurves; ++c) {
            const double v = curveValue(s, c);
            if (shown_[static_cast<std::size_t>(c)] && std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        if (s.shownDrift && std::isfinite(*s.shownDrift)) {
            dlo = std::min(dlo, *s.shownDrift);
            dhi = std::max(dhi, *s.shownDrift);
            drift = true;
        }
    }
    const int most = std::clamp(panelHeight / (3 * fm.height()), 2, 6);
    fitPanel(l.energy, lo, hi, most);
    fitPanel(l.drift, drift ? dlo : 1.0, drift ? dhi : 0.0, most);
    // The value axis is as wide as its longest label.
    int axis = fm.horizontalAdvance(QStringLiteral("-8,8E-8"));
    for (const Panel* p : {&l.energy, &l.drift}) {
        for (double v : p->ticks.values) {
            axis = std::max(axis, fm.horizontalAdvance(tickText(p->ticks, v, separator_)));
        }
    }
    axis += 2 * margin;
    const int width = std::max(2, size.width() - axis - margin);
    l.energy.area = QRect(axis, margin + title, width, panelHeight);
    l.drift.area = QRect(axis, 2 * margin + 2 * title + panelHeight, width, panelHeight);
    if (samples.size() >= 2 && xOf(samples.back()) > xOf(samples.front())) {
        l.enoughData = true;
        l.x0 = xOf(samples.front());
        l.x1 = xOf(samples.back());
        // As many ticks as their labels leave room for.
        for (int most = 8; most >= 1; --most) {
            l.xTicks = RoundTicks(l.x0, l.x1, most, axis_ == Axis::Steps);
            int widest = 0;
            for (double v : l.xTicks.values) {
                widest = std::max(widest, fm.horizontalAdvance(tickText(l.xTicks, v, separator_)));
            }
            if (l.xTicks.step <= 0.0 ||
                l.xTicks.step / (l.x1 - l.x0) * (width - 1) >= widest + 16) {
                break;
            }
        }
    }
    return l;
}

void EnergyPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, size());
}

// Within one run the drift is the total rescaled; a change of method while running measures
// from a new energy, and then the two panels part.
void EnergyPlot::paint(QPainter& p, QSize size) const {
    p.setFont(font());
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    const QFontMetrics fm(font());
    const int margin = 6;
    const Layout l = layout(size);
    const auto& samples = series_.samples();

    // Legends: each curve's colour and name above its panel.
    auto legend = [&](const Panel& panel, const std::vector<std::pair<QColor, QString>>& items) {
        int x = panel.area.left();
        const int y = panel.area.top() - 4;
        for (const auto& [color, name] : items) {
            p.setPen(QPen(color, 2));
            p.drawLine(x, y - fm.ascent() / 2 + 1, x + 14, y - fm.ascent() / 2 + 1);
            x += 18;
            p.setPen(color);
            p.drawText(x, y, name);
            x += fm.horizontalAdvance(name) + 14;
        }
    };
    std::vector<std::pair<QColor, QString>> energyItems;
    for (int c = 0; c < kCurves; ++c) {
        if (shown_[static_cast<std::size_t>(c)]) {
            energyItems.emplace_back(curveColor(static_cast<Curve>(c)), plotText(kCurveNames[c]));
        }
    }
    legend(l.energy, energyItems);
    legend(l.drift, {{driftColor(), tr("Relativní chyba energie")}});

    for (const Panel* panel : {&l.energy, &l.drift}) {
        if (!l.enoughData || !panel->hasData) {
            p.setPen(frameColor());
            p.drawRect(panel->area.adjusted(0, 0, -1, -1));
            p.setPen(Qt::black);
            p.drawText(panel->area, Qt::AlignCenter, tr("Zatím málo údajů"));
        }
    }
    const QRect& lowest = l.drift.area;
    const int labelRow = lowest.bottom() + 2 + fm.ascent();
    p.setPen(Qt::black);
    const QString axisName = axis_ == Axis::Steps ? tr("Kroky") : tr("Simulovaný čas");
    p.drawText(QRect(lowest.left(), labelRow + fm.descent() + 1, lowest.width(), fm.height()),
               Qt::AlignHCenter | Qt::AlignTop, axisName);
    if (!l.enoughData) {
        return;
    }

    // Faint lines at the time axis' ticks through both panels, its labels below.
    for (double x : l.xTicks.values) {
        const int column = static_cast<int>(std::lround(l.columnOf(x)));
        p.setPen(gridColor());
        for (const Panel* panel : {&l.energy, &l.drift}) {
            p.drawLine(column, panel->area.top(), column, panel->area.bottom());
        }
        const QString text = tickText(l.xTicks, x, separator_);
        const int w = fm.horizontalAdvance(text);
        const int left = std::clamp(column - w / 2, 0, std::max(0, size.width() - w));
        p.setPen(Qt::black);
        p.drawText(left, labelRow, text);
    }

    auto drawPanel = [&](const Panel& panel, bool zeroLine) {
        if (!panel.hasData) {
            return;
        }
        for (double v : panel.ticks.values) {
            const int row = static_cast<int>(std::lround(panel.rowOf(v)));
            p.setPen(gridColor());
            p.drawLine(panel.area.left(), row, panel.area.right(), row);
            const QString text = tickText(panel.ticks, v, separator_);
            p.setPen(Qt::black);
            p.drawText(panel.area.left() - margin - fm.horizontalAdvance(text),
                       row + fm.ascent() / 2 - 1, text);
        }
        if (zeroLine && panel.lo <= 0.0 && panel.hi >= 0.0) {
            const int row = static_cast<int>(std::lround(panel.rowOf(0.0)));
            p.setPen(zeroColor());
            p.drawLine(panel.area.left(), row, panel.area.right(), row);
        }
    };
    drawPanel(l.energy, false);
    drawPanel(l.drift, true);

    // One line a curve; samples further apart than the series' gap are not joined.
    auto curve = [&](const Panel& panel, auto value, const QColor& color) {
        QPainterPath path;
        bool open = false;
        double last = 0.0;
        for (const EnergySample& s : samples) {
            const std::optional<double> v = value(s);
            if (!v || !std::isfinite(*v)) {
                open = false;
                continue;
            }
            const QPointF pt(l.columnOf(xOf(s)), panel.rowOf(*v));
            if (open && s.seconds - last <= series_.gap()) {
                path.lineTo(pt);
            } else {
                path.moveTo(pt);
                path.lineTo(pt);
                open = true;
            }
            last = s.seconds;
        }
        p.save();
        p.setClipRect(panel.area);
        p.setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawPath(path);
        p.restore();
    };
    for (int c = kCurves - 1; c >= 0; --c) {
        if (shown_[static_cast<std::size_t>(c)] && l.energy.hasData) {
            curve(
                l.energy,
                [c](const EnergySample& s) { return std::optional<double>(curveValue(s, c)); },
                curveColor(static_cast<Curve>(c)));
        }
    }
    curve(
        l.drift, [](const EnergySample& s) { return s.shownDrift; }, driftColor());
    p.setPen(frameColor());
    for (const Panel* panel : {&l.energy, &l.drift}) {
        p.drawRect(panel->area.adjusted(0, 0, -1, -1));
    }
}

namespace {

// The file dialogs of the window, Qt's own as the main window's are, their title and types
// translated at each opening.
class SaveDialog : public QFileDialog {
  public:
    struct Type {
        const char* caption;
        const char* suffix;
    };
    SaveDialog(QWidget* parent, const char* title, std::vector<Type> types)
        : QFileDialog(parent), title_(title), types_(std::move(types)) {
        setOption(QFileDialog::DontUseNativeDialog, true);
        tellTypesByName(this);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);  // asks before overwriting
        setSizeGripEnabled(true);
        connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
            for (const QString& shown : filters()) {
                if (shown == filter) {
                    setDefaultSuffix(QString::fromLatin1(
                        types_[static_cast<std::size_t>(filters().indexOf(shown))].suffix));
                }
            }
        });
    }

    QStringList filters() const {
        QStringList out;
        for (const Type& t : types_) {
            out << QCoreApplication::translate("sidereon::EnergyWindow", t.caption);
        }
        return out;
    }

    std::optional<QString> ask() {
        setWindowTitle(QCoreApplication::translate("sidereon::EnergyWindow", title_));
        setNameFilters(filters());
        selectNameFilter(filters().front());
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

}  // namespace

EnergyWindow::EnergyWindow(Model& model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model), clock_(model) {
    setObjectName(QStringLiteral("EnergyWindow"));
    rememberText(this, QT_TR_NOOP("Energie a hybnost"));
    setFont(windowFont());
    model_.bodies.addListener(&clock_);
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
        v->setMinimumWidth(v->fontMetrics().horizontalAdvance(
            QStringLiteral("X=-8,888888888E-888  Y=-8,888888888E-888")));
        grid->addWidget(v, i, 1);
        values_[static_cast<std::size_t>(i)] = v;
    }
    layout->addLayout(grid);
    plot_ = new EnergyPlot(this);
    plot_->setObjectName(QStringLiteral("EnergyPlot"));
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
    timeAxis_->setChecked(true);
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
    since_.start();
    retranslateTexts(this);
}

EnergyWindow::~EnergyWindow() {
    model_.bodies.removeListener(&clock_);
}

QCheckBox* EnergyWindow::curveBox(EnergyPlot::Curve curve) const {
    return curve == EnergyPlot::Kinetic     ? kinetic_
           : curve == EnergyPlot::Potential ? potential_
                                            : nullptr;
}

// A change of language shows every text anew.
void EnergyWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts(this);
        plot_->update();
    }
    QWidget::changeEvent(event);
}

std::array<QString, EnergyWindow::kFields> EnergyWindow::texts(const SystemStats& s,
                                                               IntegrationMethod method,
                                                               std::optional<double> drift,
                                                               char separator) {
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
    clock_.catchUp();
    const qint64 now = since_.elapsed();
    const EnergySample sample =
        ReadEnergySample(model_, clock_.ticks(), clock_.time(), static_cast<double>(now) / 1000.0);
    const auto shown =
        texts(sample.shown, model_.method, sample.shownDrift, model_.decimalSeparator);
    for (int i = 0; i < kFields; ++i) {
        QLabel* label = values_[static_cast<std::size_t>(i)];
        if (label->text() != shown[static_cast<std::size_t>(i)]) {
            label->setText(shown[static_cast<std::size_t>(i)]);
        }
    }
    plot_->setDecimalSeparator(model_.decimalSeparator);
    // The plot follows a run: a new one starts it afresh, from the system at its start when
    // the window saw it.
    if (!model_.run.Running()) {
        return;
    }
    EnergySeries& series = plot_->series();
    if (series.run() != clock_.run()) {
        series.restart(clock_.run());
        if (const auto& start = clock_.startStats()) {
            EnergySample first;
            first.seconds = sample.seconds;
            first.stats = *start;
            const StatsRounding rounding = StatsRoundingOf(model_.bodies, *start);
            first.shown = WithRoundingZeros(*start, rounding);
            if (model_.run.startEnergy) {
                first.drift = RelativeDrift(*model_.run.startEnergy, start->total);
                if (first.drift) {
                    first.shownDrift =
                        ShownDrift(*first.drift, *model_.run.startEnergy, start->total, rounding);
                }
            }
            plot_->add(first);
        }
        lastSampleMs_ = -1;
    }
    if (lastSampleMs_ < 0 || now - lastSampleMs_ >= std::llround(series.interval() * 1000.0)) {
        lastSampleMs_ = now;
        plot_->add(sample);
    }
}

void EnergyWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    clock_.setWatching(true);
    refresh();
    refreshClock_.start();
}

void EnergyWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    clock_.setWatching(false);
    refreshClock_.stop();
}

// The dialogs are made at their first opening and kept, so each opens where the user last was.
void EnergyWindow::makeDialogs() {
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
    if (auto path = static_cast<SaveDialog*>(dataDialog_)->ask()) {
        saveDataTo(*path);
    }
}

void EnergyWindow::askAndSavePlot() {
    makeDialogs();
    if (auto path = static_cast<SaveDialog*>(plotDialog_)->ask()) {
        savePlotTo(*path);
    }
}

bool EnergyWindow::saveDataTo(const QString& path) {
    const std::string csv = EnergySeriesCsv(plot_->samples());
    return writeBytes(path, QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
}

// The picture as the window shows it: PNG at the screen's pixel density, or SVG; the type
// follows the name's extension.
bool EnergyWindow::savePlotTo(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    QByteArray bytes;
    if (suffix == QLatin1String("png")) {
        const qreal ratio = plot_->devicePixelRatioF();
        QImage image(plot_->size() * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        {
            QPainter p(&image);
            plot_->paint(p, plot_->size());
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            showFailure(path, tr("obrázek se nepodařilo vytvořit."));
            return false;
        }
    } else if (suffix == QLatin1String("svg")) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(plot_->size());
        svg.setViewBox(QRect(QPoint(0, 0), plot_->size()));
        // Its width and height in the CSS pixels a browser or a slide program shows.
        svg.setResolution(96);
        svg.setTitle(windowTitle());
        {
            QPainter p(&svg);
            plot_->paint(p, plot_->size());
        }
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
    if (!QFileInfo(info.absolutePath()).isDir()) {
        showFailure(path, tr("složka „%1“ neexistuje.").arg(folder));
        return false;
    }
    if (info.isDir()) {
        showFailure(path, tr("je to složka."));
        return false;
    }
    errno = 0;
    const bool ok = writeFileAtomically(QFile::encodeName(info.absoluteFilePath()).toStdString(),
                                        reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                        static_cast<std::size_t>(bytes.size()));
    if (ok) {
        return true;
    }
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

void EnergyWindow::showFailure(const QString& path, const QString& reason) {
    // Without an icon, as every other message box of the program.
    QMessageBox box(QMessageBox::NoIcon, tr("Uložení se nezdařilo"),
                    tr("Soubor „%1“ nelze uložit: %2")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).fileName()), reason),
                    QMessageBox::Ok, this);
    box.exec();
}

}  // namespace sidereon
