#include "ui/energy_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "commands/model.h"
#include "core/number_text.h"
#include "ui/text.h"
#include "ui/window_font.h"

namespace sidereon {

namespace {

constexpr const char* kCaptions[EnergyWindow::kFields] = {
    "Kinetická energie:",  "Potenciální energie:",
    "Celková energie:",    "Relativní změna energie od spuštění:",
    "Hybnost ve směru X:", "Hybnost ve směru Y:",
    "Velikost hybnosti:",  "Těžiště:",
    "Rychlost těžiště:",
};
constexpr const char* kNames[EnergyWindow::kFields] = {
    "Kinetic", "Potential", "Total", "Drift", "Px", "Py", "Momentum", "Centre", "CentreVelocity",
};
const QColor kTotalColor(0, 90, 200);
const QColor kDriftColor(200, 60, 0);

QString general(double v, int digits, char separator) {
    return fromUtf8(formatGeneral(v, digits, separator));
}

QString pair(double x, double y, char separator) {
    return QStringLiteral("X=") + general(x, EnergyWindow::kDigits, separator) +
           QStringLiteral("  Y=") + general(y, EnergyWindow::kDigits, separator);
}

}  // namespace

EnergyPlot::EnergyPlot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 160);
}

void EnergyPlot::add(const Sample& sample) {
    samples_.push_back(sample);
    while (!samples_.empty() && samples_.front().seconds < sample.seconds - kSpanSeconds) {
        samples_.pop_front();
    }
    update();
}

void EnergyPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics fm(font());
    const int margin = 6;
    const int axis = fm.horizontalAdvance(QStringLiteral("-8,88888E-88")) + margin;
    const QRect area(axis, fm.height() + margin, width() - 2 * axis,
                     height() - 2 * fm.height() - 3 * margin);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(area.adjusted(0, 0, -1, -1));
    // The legend above the plot, each name in its line's colour.
    p.setPen(kTotalColor);
    const QString total = QStringLiteral("Celková energie");
    p.drawText(area.left(), fm.ascent() + 2, total);
    p.setPen(kDriftColor);
    const QString drift = QStringLiteral("Relativní změna");
    p.drawText(area.right() - fm.horizontalAdvance(drift), fm.ascent() + 2, drift);
    p.setPen(Qt::black);
    const int bottomText = area.bottom() + margin + fm.ascent();
    p.drawText(area.left(), bottomText, QStringLiteral("před 5 min"));
    const QString now = QStringLiteral("teď");
    p.drawText(area.right() - fm.horizontalAdvance(now), bottomText, now);
    if (samples_.size() < 2 || area.width() < 2 || area.height() < 2) {
        p.drawText(area, Qt::AlignCenter, QStringLiteral("Zatím málo údajů"));
        return;
    }
    const double end = samples_.back().seconds;
    auto xOf = [&](double s) {
        return area.left() + (s - (end - kSpanSeconds)) / kSpanSeconds * (area.width() - 1);
    };
    // One line on its own scale, with its extremes written beside the plot.
    auto line = [&](auto value, auto has, const QColor& color, bool leftSide) {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (const Sample& s : samples_) {
            if (has(s) && std::isfinite(value(s))) {
                lo = std::min(lo, value(s));
                hi = std::max(hi, value(s));
            }
        }
        if (!(lo <= hi)) {
            return;
        }
        const double pad = hi > lo ? (hi - lo) * 0.05 : std::max(std::fabs(hi) * 1e-9, 1e-300);
        lo -= pad;
        hi += pad;
        auto yOf = [&](double v) {
            return area.bottom() - (v - lo) / (hi - lo) * (area.height() - 1);
        };
        QPainterPath path;
        bool open = false;
        for (const Sample& s : samples_) {
            if (!has(s) || !std::isfinite(value(s))) {
                open = false;
                continue;
            }
            const QPointF pt(xOf(s.seconds), yOf(value(s)));
            if (open) {
                path.lineTo(pt);
            } else {
                path.moveTo(pt);
                open = true;
            }
        }
        p.setPen(QPen(color, 1.5));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawPath(path);
        p.setRenderHint(QPainter::Antialiasing, false);
        const QString top = fromUtf8(formatGeneral(hi, 5, separator_));
        const QString bottom = fromUtf8(formatGeneral(lo, 5, separator_));
        const int x = leftSide ? margin : area.right() + margin;
        p.drawText(x, area.top() + fm.ascent(), top);
        p.drawText(x, area.bottom(), bottom);
    };
    line([](const Sample& s) { return s.total; }, [](const Sample&) { return true; }, kTotalColor,
         true);
    line([](const Sample& s) { return s.drift; }, [](const Sample& s) { return s.hasDrift; },
         kDriftColor, false);
}

EnergyWindow::EnergyWindow(Model& model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model) {
    setObjectName(QStringLiteral("EnergyWindow"));
    setWindowTitle(QStringLiteral("Energie a hybnost"));
    setFont(windowFont());
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kFields; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(kCaptions[i]), this), i, 0);
        auto* v = new QLabel(this);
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
    refreshClock_.setInterval(kRefreshMs);
    connect(&refreshClock_, &QTimer::timeout, this, &EnergyWindow::refresh);
    since_.start();
}

std::array<QString, EnergyWindow::kFields> EnergyWindow::texts(const SystemStats& s,
                                                               std::optional<double> drift,
                                                               char separator) {
    return {general(s.kinetic, kDigits, separator),
            general(s.potential, kDigits, separator),
            general(s.total, kDigits, separator),
            drift ? general(*drift, kDriftDigits, separator) : QStringLiteral("—"),
            general(s.px, kDigits, separator),
            general(s.py, kDigits, separator),
            general(s.momentum, kDigits, separator),
            pair(s.cx, s.cy, separator),
            pair(s.cvx, s.cvy, separator)};
}

void EnergyWindow::refresh() {
    const SystemStats stats = ComputeSystemStats(model_.bodies, model_.settings.Kappa);
    std::optional<double> drift;
    if (model_.run.startEnergy) {
        drift = RelativeDrift(*model_.run.startEnergy, stats.total);
    }
    const auto shown = texts(stats, drift, model_.decimalSeparator);
    for (int i = 0; i < kFields; ++i) {
        QLabel* label = values_[static_cast<std::size_t>(i)];
        if (label->text() != shown[static_cast<std::size_t>(i)]) {
            label->setText(shown[static_cast<std::size_t>(i)]);
        }
    }
    plot_->setDecimalSeparator(model_.decimalSeparator);
    const qint64 now = since_.elapsed();
    if (lastSampleMs_ < 0 || now - lastSampleMs_ >= kSampleMs) {
        lastSampleMs_ = now;
        plot_->add({static_cast<double>(now) / 1000.0, stats.total, drift.value_or(0.0),
                    drift.has_value()});
    }
}

void EnergyWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
    refreshClock_.start();
}

void EnergyWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    refreshClock_.stop();
}

}  // namespace sidereon
