// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/energy_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "commands/method_choice.h"
#include "commands/model.h"
#include "core/number_text.h"
#include "ui/model_texts.h"
#include "ui/retranslate.h"
#include "ui/text.h"
#include "ui/window_font.h"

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
const QColor kTotalColor(0, 90, 200);
const QColor kDriftColor(200, 60, 0);

QString general(double v, int digits, char separator) {
    return fromUtf8(formatGeneral(v, digits, separator));
}

QString pair(double x, double y, char separator) {
    return QStringLiteral("X=") + general(x, EnergyWindow::kDigits, separator) +
           QStringLiteral("  Y=") + general(y, EnergyWindow::kDigits, separator);
}

// How long ago the left edge of the plot is: "před 40 s", "před 3 min".
QString spanText(double seconds) {
    const int s = static_cast<int>(std::lround(seconds));
    return s < 60 ? EnergyPlot::tr("před %1 s").arg(s) : EnergyPlot::tr("před %1 min").arg(s / 60);
}

double plottedSpan(const std::deque<EnergyPlot::Sample>& samples) {
    return std::clamp(samples.back().seconds - samples.front().seconds, 1.0,
                      EnergyPlot::kSpanSeconds);
}

}  // namespace

QString EnergyPlot::axisStartText() const {
    return samples_.size() < 2 ? QString() : spanText(plottedSpan(samples_));
}

EnergyPlot::EnergyPlot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 220);
}

void EnergyPlot::add(const Sample& sample) {
    samples_.push_back(sample);
    while (!samples_.empty() && samples_.front().seconds < sample.seconds - kSpanSeconds) {
        samples_.pop_front();
    }
    update();
}

// Two panels over one time axis: the total energy above, its relative change below. (Within
// one run the second is the first rescaled; a new start, or a change of method while running,
// measures from a new energy, and then they part.)
void EnergyPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics fm(font());
    const int margin = 6;
    const int axis = fm.horizontalAdvance(QStringLiteral("-8,8888E-88")) + 2 * margin;
    const int title = fm.height() + 2;
    const int panelHeight = (height() - 3 * margin - fm.height() - 2 * title) / 2;
    const QRect panels[2] = {
        QRect(axis, margin + title, width() - axis - margin, panelHeight),
        QRect(axis, 2 * margin + 2 * title + panelHeight, width() - axis - margin, panelHeight),
    };
    const QString titles[2] = {tr("Celková energie"), tr("Relativní chyba energie")};
    const QColor colors[2] = {kTotalColor, kDriftColor};
    for (int i = 0; i < 2; ++i) {
        p.setPen(QColor(160, 160, 160));
        p.drawRect(panels[i].adjusted(0, 0, -1, -1));
        p.setPen(colors[i]);
        p.drawText(panels[i].left(), panels[i].top() - 4, titles[i]);
    }
    const QRect& lowest = panels[1];
    p.setPen(Qt::black);
    const int bottomText = lowest.bottom() + margin + fm.ascent();
    const QString now = tr("teď");
    p.drawText(lowest.right() - fm.horizontalAdvance(now), bottomText, now);
    if (samples_.size() < 2 || lowest.width() < 2 || panelHeight < 2) {
        for (const QRect& area : panels) {
            p.drawText(area, Qt::AlignCenter, tr("Zatím málo údajů"));
        }
        return;
    }
    // The width holds what has been gathered, up to the span: a young history fills it too.
    const double end = samples_.back().seconds;
    const double span = plottedSpan(samples_);
    p.drawText(lowest.left(), bottomText, axisStartText());
    // One line in its panel on its own scale, its extremes written to the left.
    auto line = [&](const QRect& area, auto value, auto has, const QColor& color) {
        auto xOf = [&](double s) {
            return area.left() + (s - (end - span)) / span * (area.width() - 1);
        };
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (const Sample& s : samples_) {
            if (has(s) && std::isfinite(value(s))) {
                lo = std::min(lo, value(s));
                hi = std::max(hi, value(s));
            }
        }
        if (!(lo <= hi)) {
            p.setPen(Qt::black);
            p.drawText(area, Qt::AlignCenter, tr("Zatím málo údajů"));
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
        double last = 0.0;
        for (const Sample& s : samples_) {
            if (!has(s) || !std::isfinite(value(s))) {
                open = false;
                continue;
            }
            const QPointF pt(xOf(s.seconds), yOf(value(s)));
            if (open && s.seconds - last <= kGapSeconds) {
                path.lineTo(pt);
            } else {
                path.moveTo(pt);
                open = true;
            }
            last = s.seconds;
        }
        p.setPen(QPen(color, 1.5));
        p.setRenderHint(QPainter::Antialiasing, true);
        p.drawPath(path);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::black);
        p.drawText(margin, area.top() + fm.ascent(), fromUtf8(formatGeneral(hi, 5, separator_)));
        p.drawText(margin, area.bottom(), fromUtf8(formatGeneral(lo, 5, separator_)));
    };
    line(
        panels[0], [](const Sample& s) { return s.total; }, [](const Sample&) { return true; },
        kTotalColor);
    line(
        panels[1], [](const Sample& s) { return s.drift; },
        [](const Sample& s) { return s.hasDrift; }, kDriftColor);
}

EnergyWindow::EnergyWindow(Model& model, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(model) {
    setObjectName(QStringLiteral("EnergyWindow"));
    rememberText(this, QT_TR_NOOP("Energie a hybnost"));
    setFont(windowFont());
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kFields; ++i) {
        auto* caption = withText(new QLabel(this), kCaptions[i]);
        grid->addWidget(caption, i, 0);
        auto* v = new QLabel(this);
        if (i == Drift) {
            const QString hint = QStringLiteral(
                "Změna celkové energie od spuštění simulace (nebo od změny metody za běhu) "
                "dělená velikostí energie na jejím začátku.");
            caption->setToolTip(hint);
            v->setToolTip(hint);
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
    refreshClock_.setInterval(kRefreshMs);
    connect(&refreshClock_, &QTimer::timeout, this, &EnergyWindow::refresh);
    since_.start();
    retranslateTexts(this);
}

// A change of language shows every text anew.
void EnergyWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts(this);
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
    const SystemStats stats = ComputeSystemStats(model_.bodies, model_.settings.Kappa);
    std::optional<double> drift;
    if (model_.run.startEnergy) {
        drift = RelativeDrift(*model_.run.startEnergy, stats.total);
    }
    const auto shown = texts(stats, model_.method, drift, model_.decimalSeparator);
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
