// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/energy_plot.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "ui/text.h"

namespace sidereon {

namespace {

// Source texts, indexed by Curve like kCurveValues below; the two tables must keep the same order,
// or a legend names the wrong curve.
constexpr const char* kCurveNames[EnergyPlot::kCurves] = {
    QT_TRANSLATE_NOOP("sidereon::EnergyPlot", "Celková energie"),
    QT_TRANSLATE_NOOP("sidereon::EnergyPlot", "Kinetická energie"),
    QT_TRANSLATE_NOOP("sidereon::EnergyPlot", "Potenciální energie"),
};
// Leads from a curve's index to its place in a bucket's values, used both for the panel's range
// and for the drawing.
constexpr PlotValue kCurveValues[EnergyPlot::kCurves] = {PlotTotal, PlotKinetic, PlotPotential};

// The context must match the one in kCurveNames for the translation to be found.
QString plotText(const char* source) {
    return QCoreApplication::translate("sidereon::EnergyPlot", source);
}

QString tickText(const AxisTicks& ticks, double v, char separator) {
    return fromUtf8(TickLabel(ticks, v, separator));
}

// Round ticks of [lo, hi] for an axis of `room` pixels whose labels need `label` each: as
// many as the room leaves space for, at least kLeastTicks where it leaves space for them.
AxisTicks ticksFor(double lo, double hi, int room, int label, bool integers = false) {
    // One tick for every three label heights, between 2 and 6. A room of 200 pixels with labels of
    // 15 gives 200 / 45 = 4.
    const int most = std::clamp(room / std::max(1, 3 * label), 2, 6);
    AxisTicks ticks = RoundTicks(lo, hi, most, integers);
    // RoundTicks() may return fewer ticks than kLeastTicks, so higher limits are tried, up to 20,
    // until there are enough or the labels get too close.
    for (int more = most + 1;
         more <= 20 && static_cast<int>(ticks.values.size()) < EnergyPlot::kLeastTicks; ++more) {
        AxisTicks denser = RoundTicks(lo, hi, more, integers);
        // Labels a line and a half apart still read as separate.
        if (static_cast<int>(denser.values.size()) * 3 * label > 2 * room) {
            // The last set that still fitted is kept. With 200 pixels and labels of 15, eight
            // ticks pass (360 against 400) and nine do not (405).
            break;
        }
        ticks = std::move(denser);
    }
    return ticks;
}

// The ticks of a panel's values and the range it shows: the values with a little air above
// and below, a range without width around its one value.
void fitPanel(EnergyPlot::Panel& panel, double lo, double hi, int label) {
    // False for the inverted range of a ValueRange that took nothing, and for the 1.0 and 0.0 that
    // layout() passes when no drift was recorded.
    panel.hasData = lo <= hi;
    if (!panel.hasData) {
        // A placeholder range with some width, so that rowOf() never divides by zero on an empty
        // panel.
        panel.lo = -1.0;
        panel.hi = 1.0;
        panel.ticks = {};
        return;
    }
    // Ticks come from the bare range, before the padding, so they are chosen for the values and
    // not for the air around them.
    panel.ticks = ticksFor(lo, hi, panel.area.height(), label);
    // Values from 0 to 100 are shown as -5 to 105. A flat series has no width to take 5 % of, so
    // it gets a billionth of its value, far above the rounding of a double; for a flat zero the
    // smallest normal double still keeps hi above lo.
    const double pad = hi > lo ? (hi - lo) * 0.05
                               : std::max(std::fabs(hi) * 1e-9, std::numeric_limits<double>::min());
    panel.lo = lo - pad;
    panel.hi = hi + pad;
}

// The range of the values a panel shows over the whole series.
struct ValueRange {
    // Starting inverted lets the first range taken set both ends, and leaves lo above hi if none
    // is taken, which fitPanel() reads as no data.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -std::numeric_limits<double>::infinity();
    void take(const PlotSeries::Range& r) {
        if (r.any) {
            lo = std::min(lo, r.lo);
            hi = std::max(hi, r.hi);
        }
    }
};

// What every step of the painting shares.
struct Painting {
    // References to objects that live in EnergyPlot::paint(); a Painting must not outlast that
    // call.
    QPainter& p;
    const EnergyPlot::Layout& l;
    QFontMetrics fm;
    double line;  // the curves' pen, wider in a large picture
    char separator;
};

void paintLegend(Painting& g, const EnergyPlot::Panel& panel,
                 const std::vector<std::pair<QColor, QString>>& items) {
    const QFontMetrics& fm = g.fm;
    int x = panel.area.left();
    // The text's baseline, 4 pixels above the panel, inside the title row that layout() leaves
    // free over each panel.
    const int y = panel.area.top() - 4;
    const int swatch = std::max(14, fm.height());
    for (const auto& [color, name] : items) {
        // With the normal curve pen of 1.5 this is 2 pixels, and it grows along with the curves in
        // a large picture.
        g.p.setPen(QPen(color, 2 * g.line / 1.5));
        // Half the ascent above the baseline, so the sample runs level with the middle of the
        // name.
        g.p.drawLine(x, y - fm.ascent() / 2 + 1, x + swatch, y - fm.ascent() / 2 + 1);
        x += swatch + 4;
        g.p.setPen(color);
        g.p.drawText(x, y, name);
        x += fm.horizontalAdvance(name) + swatch;
    }
}

void paintEmptyPanels(Painting& g) {
    for (const EnergyPlot::Panel* panel : {&g.l.energy, &g.l.drift}) {
        // The panels can differ: with every energy curve hidden, the energy panel shows the
        // message while the drift is still drawn.
        if (!g.l.enoughData || !panel->hasData) {
            g.p.setPen(EnergyPlot::frameColor());
            // drawRect() with a thin pen reaches one pixel past the rectangle's width and height,
            // so one is taken off to keep the frame inside the area.
            g.p.drawRect(panel->area.adjusted(0, 0, -1, -1));
            g.p.setPen(Qt::black);
            g.p.drawText(panel->area, Qt::AlignCenter,
                         QCoreApplication::translate("sidereon::EnergyPlot", "Zatím málo údajů"));
        }
    }
}

// Faint lines at the time axis' ticks through both panels, its labels below.
void paintTimeAxis(Painting& g, int width) {
    const EnergyPlot::Layout& l = g.l;
    for (double x : l.xTicks.values) {
        // One column serves both panels, because layout() gives them the same left edge and width.
        const int column = static_cast<int>(std::lround(l.columnOf(x)));
        g.p.setPen(EnergyPlot::gridColor());
        for (const EnergyPlot::Panel* panel : {&l.energy, &l.drift}) {
            g.p.drawLine(column, panel->area.top(), column, panel->area.bottom());
        }
        const QString text = tickText(l.xTicks, x, g.separator);
        const int w = g.fm.horizontalAdvance(text);
        // Centred under its line but kept inside the picture, so the labels at the ends are not
        // cut. The inner max keeps the upper bound from falling below 0 when a label is wider than
        // the picture.
        const int left = std::clamp(column - w / 2, 0, std::max(0, width - w));
        g.p.setPen(Qt::black);
        g.p.drawText(left, l.labelRow, text);
    }
}

// A panel's gridlines and labels at its ticks; the drift's zero line.
void paintValueAxis(Painting& g, const EnergyPlot::Panel& panel, bool zeroLine) {
    // An empty panel has a placeholder range, whose numbers would mean nothing on an axis.
    if (!panel.hasData) {
        return;
    }
    for (double v : panel.ticks.values) {
        const int row = static_cast<int>(std::lround(panel.rowOf(v)));
        g.p.setPen(EnergyPlot::gridColor());
        g.p.drawLine(panel.area.left(), row, panel.area.right(), row);
        const QString text = tickText(panel.ticks, v, g.separator);
        g.p.setPen(Qt::black);
        // Aligned right, one margin away from the panel; layout() leaves room there for the widest
        // label.
        g.p.drawText(panel.area.left() - g.l.margin - g.fm.horizontalAdvance(text),
                     row + g.fm.ascent() / 2 - 1, text);
    }
    // Drawn after the gridlines so that it covers the one at zero.
    if (zeroLine && panel.lo <= 0.0 && panel.hi >= 0.0) {
        const int row = static_cast<int>(std::lround(panel.rowOf(0.0)));
        g.p.setPen(EnergyPlot::zeroColor());
        g.p.drawLine(panel.area.left(), row, panel.area.right(), row);
    }
}

// The time axis' title below its labels; each panel's, written upwards, at the left edge.
void paintTitles(Painting& g, const QString& time) {
    g.p.setPen(Qt::black);
    g.p.drawText(g.l.timeTitle, Qt::AlignHCenter | Qt::AlignTop, time);
    const std::pair<const EnergyPlot::Panel*, QString> values[] = {
        {&g.l.energy, EnergyPlot::energyTitle()}, {&g.l.drift, EnergyPlot::driftTitle()}};
    for (const auto& [panel, title] : values) {
        const QRect a = panel->area;
        // Cut to the panel's height, not its width, since the title runs upwards.
        const QString shown = g.fm.elidedText(title, Qt::ElideRight, a.height());
        g.p.save();
        // The origin moves to the panel's bottom and the turn makes x run upwards and y to the
        // right. The rectangle below therefore spans the panel's height and starts at valueTitle.
        // Translating has to come before rotating, or the shift itself would be turned.
        g.p.translate(g.l.valueTitle, a.bottom());
        g.p.rotate(-90.0);
        g.p.drawText(QRect(0, 0, a.height(), g.fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                     shown);
        g.p.restore();
    }
}

// The values of one pixel column: the least and greatest of its ticks, the first and last.
struct Column {
    // Merged from all buckets that touch the column; bands() draws from lo, hi and last.
    PlotSeries::Range range;
    bool gapBefore = false;
};

// One curve. Where each tick has room of its own, a line through the ticks; else every
// column's band, joined to the last value of the column before so that no step is left
// open. Ticks that were not recorded leave a gap.
class CurvePainter {
  public:
    CurvePainter(Painting& g, const EnergyPlot::Panel& panel, PlotValue value, QColor color)
        : g_(g), panel_(panel), value_(value), color_(std::move(color)) {}

    // firstX and lastX give a bucket's ends in the units of the chosen axis, so this class needs
    // not know whether steps or time are shown.
    template <typename First, typename Last>
    void lineThroughTicks(const PlotSeries& series, First firstX, Last lastX) {
        QPainterPath path;
        bool open = false;
        for (const PlotSeries::Bucket& b : series.buckets()) {
            const PlotSeries::Range& r = b.values[value_];
            // A bucket without this value breaks the line; the next one with a value starts a new
            // piece.
            if (!r.any) {
                open = false;
                continue;
            }
            const QPointF first(g_.l.columnOf(firstX(b)), panel_.rowOf(r.first));
            if (open && !b.gapBefore) {
                path.lineTo(first);
            } else {
                path.moveTo(first);
                path.lineTo(first);
            }
            // Only the first and last values of a bucket are drawn, which is enough while it holds
            // at most two ticks; paint() turns to bands when span() is greater than 2.
            if (b.ticks > 1) {
                path.lineTo(QPointF(g_.l.columnOf(lastX(b)), panel_.rowOf(r.last)));
            }
            open = true;
        }
        stroke(path);
    }

    template <typename First, typename Last>
    void bands(const PlotSeries& series, First firstX, Last lastX) {
        const int left = panel_.area.left();
        const std::vector<Column> columns = columnsOf(series, firstX, lastX);
        const int last = static_cast<int>(columns.size()) - 1;
        QPainterPath path;
        std::vector<QPointF> top, bottom;
        // The last value of the column drawn before, empty at the start and after a gap.
        std::optional<double> before;
        // Turns the collected edges into one closed outline, along the top from left to right and
        // back along the bottom, then empties them for the next piece. It does nothing when no
        // column was collected, as with a gap before the very first one.
        auto close = [&] {
            if (top.empty()) {
                return;
            }
            QPolygonF outline(top.begin(), top.end());
            outline.append(QPolygonF(bottom.rbegin(), bottom.rend()));
            path.addPolygon(outline);
            path.closeSubpath();
            top.clear();
            bottom.clear();
        };
        for (int c = 0; c <= last; ++c) {
            const Column& col = columns[static_cast<std::size_t>(c)];
            // A column that no bucket reached does not end the band: the outline runs straight
            // across it to the next filled one. Only gapBefore splits the band.
            if (!col.range.any) {
                continue;
            }
            if (col.gapBefore) {
                close();
                // Without this the first column after a gap would be stretched to the value from
                // before it.
                before.reset();
            }
            double lo = col.range.lo;
            double hi = col.range.hi;
            // If the column before ended at 5 and this one spans 7 to 9, it is drawn from 5 to 9,
            // so a jump between columns shows as a solid stroke.
            if (before) {
                lo = std::min(lo, *before);
                hi = std::max(hi, *before);
            }
            // The half pixel puts the point in the column's middle.
            const double x = left + c + 0.5;
            // Rows grow downwards, so the greatest value makes the upper edge.
            top.emplace_back(x, panel_.rowOf(hi));
            bottom.emplace_back(x, panel_.rowOf(lo));
            before = col.range.last;
        }
        close();
        g_.p.save();
        g_.p.setClipRect(panel_.area);
        g_.p.setRenderHint(QPainter::Antialiasing, true);
        g_.p.setBrush(color_);
        // The outline is stroked as well as filled: where lo equals hi, or a piece is one column
        // wide, the shape has no area and the pen alone makes it visible.
        g_.p.setPen(QPen(color_, g_.line / 1.5));
        g_.p.drawPath(path);
        g_.p.restore();
    }

  private:
    // Each column's ticks: every bucket goes into the columns its ticks span.
    template <typename First, typename Last>
    std::vector<Column> columnsOf(const PlotSeries& series, First firstX, Last lastX) const {
        const int left = panel_.area.left();
        // layout() makes the width at least 2, so there is a last column and the bounds of the
        // clamps below are in order.
        std::vector<Column> columns(static_cast<std::size_t>(panel_.area.width()));
        const int last = static_cast<int>(columns.size()) - 1;
        for (const PlotSeries::Bucket& b : series.buckets()) {
            const PlotSeries::Range& r = b.values[value_];
            if (!r.any) {
                continue;
            }
            const int c0 =
                std::clamp(static_cast<int>(std::floor(g_.l.columnOf(firstX(b)))) - left, 0, last);
            // The lower bound is c0, so a bucket always fills at least one column, even when both
            // its ends fall into the same one.
            const int c1 =
                std::clamp(static_cast<int>(std::floor(g_.l.columnOf(lastX(b)))) - left, c0, last);
            for (int c = c0; c <= c1; ++c) {
                Column& col = columns[static_cast<std::size_t>(c)];
                if (!col.range.any) {
                    // The gap lies before the bucket's first column only. Marking the others would
                    // cut a bucket that spans several columns into separate pieces.
                    col.gapBefore = b.gapBefore && c == c0;
                    col.range = r;
                } else {
                    col.range.lo = std::min(col.range.lo, r.lo);
                    col.range.hi = std::max(col.range.hi, r.hi);
                    // Buckets are visited in the series' order, so the latest one sets the value
                    // to which the next column is joined.
                    col.range.last = r.last;
                }
            }
        }
        return columns;
    }

    // The clip keeps the wide pen inside the panel, and restore() removes it again before the
    // frames are drawn.
    void stroke(const QPainterPath& path) {
        g_.p.save();
        g_.p.setClipRect(panel_.area);
        g_.p.setPen(QPen(color_, g_.line, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g_.p.setRenderHint(QPainter::Antialiasing, true);
        g_.p.drawPath(path);
        g_.p.restore();
    }

    Painting& g_;
    const EnergyPlot::Panel& panel_;
    PlotValue value_;
    QColor color_;
};

}  // namespace

double EnergyPlot::Panel::rowOf(double value) const {
    // The value lo falls on the bottom row and hi on the top one. In an area with bottom 120 and
    // height 101 showing 0 to 10, the value 5 lands on 120 - 0.5 * 100 = 70. Needs hi above lo,
    // which fitPanel() provides.
    return area.bottom() - (value - lo) / (hi - lo) * (area.height() - 1);
}

double EnergyPlot::Layout::columnOf(double x) const {
    const QRect& a = energy.area;
    // Uses the energy panel for both, as the drift panel has the same left edge and width. With
    // left 80, width 201 and x from 0 to 1000, 250 falls on 80 + 0.25 * 200 = 130. Needs x1 above
    // x0, so it may be called only when enoughData is set.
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

EnergyPlot::EnergyPlot(QWidget* parent) : QWidget(parent) {
    setMinimumSize(360, 260);
}

void EnergyPlot::setSeries(const PlotSeries* series) {
    // The pointer is kept, not a copy of the series, so the series must stay alive while it is set
    // here. Null is allowed and shows empty panels.
    series_ = series;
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
    // Hiding a curve also changes the scale, since layout() measures only the curves shown.
    shown_[static_cast<std::size_t>(curve)] = shown;
    update();
}

// The layout and the curves both read a bucket's position through this and lastX(), so a switch of
// axis reaches them together.
double EnergyPlot::firstX(const PlotSeries::Bucket& b) const {
    return axis_ == Axis::Steps ? static_cast<double>(b.firstStep) : b.firstTime;
}

double EnergyPlot::lastX(const PlotSeries::Bucket& b) const {
    return axis_ == Axis::Steps ? static_cast<double>(b.lastStep) : b.lastTime;
}

QString EnergyPlot::timeTitle() const {
    return axis_ == Axis::Steps ? QCoreApplication::translate("sidereon::EnergyPlot", "Kroky")
                                : QCoreApplication::translate("sidereon::EnergyPlot",
                                                              "Simulovaný čas (jednotky modelu)");
}

QString EnergyPlot::energyTitle() {
    return QCoreApplication::translate("sidereon::EnergyPlot", "Energie (jednotky modelu)");
}

QString EnergyPlot::driftTitle() {
    return QCoreApplication::translate("sidereon::EnergyPlot", "Relativní chyba energie");
}

QFont EnergyPlot::pictureFont(QSize size) const {
    QFont f = font();
    const int window = std::max(1, QFontMetrics(f).height());
    // About 40 lines of text over the picture's height, never less than the window's.
    const int pixels = std::max(f.pixelSize() > 0 ? f.pixelSize() : window, size.height() / 40);
    f.setPixelSize(pixels);
    return f;
}

// As many ticks as their labels leave room for.
void EnergyPlot::fitTimeAxis(Layout& l, const QFontMetrics& fm) const {
    const int width = l.energy.area.width();
    // Goes from many ticks to few and stops at the first set that fits; if none does, the set for
    // one tick remains. The labels are measured anew each time, as their text depends on the
    // ticks.
    for (int most = 10; most >= 1; --most) {
        l.xTicks = RoundTicks(l.x0, l.x1, most, axis_ == Axis::Steps);
        int widest = 0;
        for (double v : l.xTicks.values) {
            widest = std::max(widest, fm.horizontalAdvance(tickText(l.xTicks, v, separator_)));
        }
        // The distance between ticks in pixels against the widest label plus 16. A step of 100 in
        // a range of 1000 over 501 columns gives 50, too little for labels 40 wide. A step of zero
        // or less has no distance to test and ends the search.
        if (l.xTicks.step <= 0.0 || l.xTicks.step / (l.x1 - l.x0) * (width - 1) >= widest + 16) {
            break;
        }
    }
}

EnergyPlot::Layout EnergyPlot::layout(QSize size, const QFont& font) const {
    const QFontMetrics fm(font);
    Layout l;
    l.margin = std::max(6, fm.height() / 2);
    const int margin = l.margin;
    const int title = fm.height() + 2;
    const int below = 2 * fm.height() + 6;  // the axis' labels and its title
    // With a font height of 16 the margin is 8, a title row 18 and the space below 38; a picture
    // 400 high leaves 302, so 151 for each panel. The least height of 2 keeps the areas valid in a
    // tiny picture.
    const int panelHeight = std::max(2, (size.height() - 3 * margin - 2 * title - below) / 2);
    // The energy panel holds every curve shown on one scale; the drift panel holds zero.
    ValueRange energy;
    ValueRange drift;
    drift.lo = drift.hi = 0.0;
    // Kept apart because the drift's range starts at 0 to 0 and so looks filled even when no drift
    // was recorded.
    bool anyDrift = false;
    // Takes the place of the buckets when no series is set, so the code below needs no separate
    // test for null.
    const std::vector<PlotSeries::Bucket> none;
    const auto& buckets = series_ != nullptr ? series_->buckets() : none;
    for (const PlotSeries::Bucket& b : buckets) {
        for (int c = 0; c < kCurves; ++c) {
            if (shown_[static_cast<std::size_t>(c)]) {
                energy.take(b.values[kCurveValues[c]]);
            }
        }
        drift.take(b.values[PlotDrift]);
        anyDrift = anyDrift || b.values[PlotDrift].any;
    }
    // The value axes are as wide as their longest label, their titles to the left of them.
    l.valueTitle = margin;
    const int titled = margin + fm.height() + margin;
    // The width of 2 is provisional. The ticks depend only on the height, the width of the axis
    // depends on the ticks' labels, and the final left edge depends on that width, so the areas
    // are set again below.
    l.energy.area = QRect(titled, margin + title, 2, panelHeight);
    l.drift.area = QRect(titled, 2 * margin + 2 * title + panelHeight, 2, panelHeight);
    fitPanel(l.energy, energy.lo, energy.hi, fm.height());
    fitPanel(l.drift, anyDrift ? drift.lo : 1.0, anyDrift ? drift.hi : 0.0, fm.height());
    // A least width for the labels, so the panels' left edge stays still as long as the labels are
    // no wider than this.
    int axis = fm.horizontalAdvance(QStringLiteral("-8,8E-8"));
    for (const Panel* p : {&l.energy, &l.drift}) {
        for (double v : p->ticks.values) {
            axis = std::max(axis, fm.horizontalAdvance(tickText(p->ticks, v, separator_)));
        }
    }
    // Of the two margins one lies between title and labels, the other between labels and panel.
    const int left = titled + axis + 2 * margin;
    const int width = std::max(2, size.width() - left - margin);
    l.energy.area = QRect(left, l.energy.area.top(), width, panelHeight);
    l.drift.area = QRect(left, l.drift.area.top(), width, panelHeight);
    l.labelRow = l.drift.area.bottom() + 2 + fm.ascent();
    l.timeTitle = QRect(left, l.labelRow + fm.descent() + 3, width, fm.height());
    // A filled bucket list means that series_ is not null, so this test has to come first. Two
    // ticks at the same position are not enough, as columnOf() would divide by zero.
    if (!buckets.empty() && series_->ticks() >= 2 &&
        lastX(buckets.back()) > firstX(buckets.front())) {
        l.enoughData = true;
        l.x0 = firstX(buckets.front());
        l.x1 = lastX(buckets.back());
        // Needs x0, x1 and the final width, so it comes last.
        fitTimeAxis(l, fm);
    }
    return l;
}

void EnergyPlot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, size());
}

// Within one run the drift is the total rescaled; a change of method while running measures
// from a new energy, and then the two panels part.
void EnergyPlot::paint(QPainter& p, QSize size, const QFont& font) const {
    p.setFont(font);
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // Measured with the same font that is set on the painter; another one would put the labels out
    // of place.
    const Layout l = layout(size, font);
    const QFontMetrics fm(font);
    // The pen is 1.5 up to a font height of 14 and grows in proportion above it: a height of 28
    // gives 3.
    Painting g{p, l, fm, 1.5 * std::max(1.0, fm.height() / 14.0), separator_};

    std::vector<std::pair<QColor, QString>> energyItems;
    for (int c = 0; c < kCurves; ++c) {
        if (shown_[static_cast<std::size_t>(c)]) {
            energyItems.emplace_back(curveColor(static_cast<Curve>(c)), plotText(kCurveNames[c]));
        }
    }
    paintLegend(g, l.energy, energyItems);
    paintLegend(g, l.drift,
                {{driftColor(),
                  QCoreApplication::translate("sidereon::EnergyPlot", "Relativní chyba energie")}});
    paintEmptyPanels(g);
    paintTitles(g, timeTitle());
    // Legends, titles and messages are done by now. Everything below calls columnOf() or reads
    // series_, and both need enough data.
    if (!l.enoughData) {
        return;
    }
    paintTimeAxis(g, size.width());
    paintValueAxis(g, l.energy, false);
    paintValueAxis(g, l.drift, true);

    // A line through the ticks while the panel has a column for each; bands beyond.
    const bool band = series_->ticks() > l.energy.area.width() || series_->span() > 2;
    auto first = [this](const PlotSeries::Bucket& b) { return firstX(b); };
    auto last = [this](const PlotSeries::Bucket& b) { return lastX(b); };
    auto draw = [&](const Panel& panel, PlotValue value, const QColor& color) {
        CurvePainter curve(g, panel, value, color);
        if (band) {
            curve.bands(*series_, first, last);
        } else {
            curve.lineThroughTicks(*series_, first, last);
        }
    };
    // Drawn from the last curve to the first, so the curve at index 0, the total, lies on top.
    for (int c = kCurves - 1; c >= 0; --c) {
        if (shown_[static_cast<std::size_t>(c)] && l.energy.hasData) {
            draw(l.energy, kCurveValues[c], curveColor(static_cast<Curve>(c)));
        }
    }
    // Needs no test of its own: buckets without a drift value are skipped while drawing, so an
    // empty panel gets no curve.
    draw(l.drift, PlotDrift, driftColor());
    // The frames come last, so that curves and gridlines do not cover them.
    p.setPen(frameColor());
    for (const Panel* panel : {&l.energy, &l.drift}) {
        p.drawRect(panel->area.adjusted(0, 0, -1, -1));
    }
}

}  // namespace sidereon
