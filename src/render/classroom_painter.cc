// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/classroom_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <cmath>

namespace sidereon {

// Draws the classroom overlay with the caller's painter: first the tape with its ticks, rings and
// label, then the remaining labels in list order, so a later one covers an earlier one. Tape ends
// are bounded before drawing, and every label goes through one helper that fills a box and writes
// text on it. The painter's state is saved first and restored at the end. Font scaling stands
// apart, and the overlay is painted in the font it is given.
QFont scaledFont(const QFont& font, int scale) {
    if (scale <= 1) {
        return font;
    }
    QFont out = font;
    // A font sized in points reports a pixel size of -1, so the unit it was set in is the one
    // scaled.
    if (font.pixelSize() > 0) {
        out.setPixelSize(font.pixelSize() * scale);
    } else {
        out.setPointSizeF(font.pointSizeF() * scale);
    }
    return out;
}

namespace {

QColor argb(std::uint32_t c) {
    return QColor::fromRgba(c);
}

void paintLabel(QPainter& painter, const QFontMetrics& metrics, const ClassroomOverlay& overlay,
                const ClassroomOverlay::Label& label) {
    const QString text = QString::fromStdString(label.text);
    const int height = metrics.height();
    const QRectF box(label.at.x, label.at.y + label.line * height,
                     metrics.horizontalAdvance(text) + 4, height);
    painter.fillRect(box, argb(overlay.boxColor));
    painter.setPen(argb(overlay.textColor));
    // drawText takes the baseline, hence the ascent.
    painter.drawText(QPointF(box.left() + 2, box.top() + metrics.ascent()), text);
}

// A point far off the surface is held where the rasteriser still draws a line towards it.
QPointF held(const ClassroomOverlay::Point& p) {
    constexpr double kFar = 1e6;
    auto clamp = [](double v) {
        // NaN and infinities become 0.
        return std::isfinite(v) ? std::fmax(-kFar, std::fmin(kFar, v)) : 0.0;
    };
    return QPointF(clamp(p.x), clamp(p.y));
}

}  // namespace

void paintClassroomOverlay(QPainter& painter, const QFont& font, const ClassroomOverlay& overlay) {
    if (overlay.empty()) {
        return;
    }
    painter.save();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    if (overlay.tape) {
        const QPointF a = held(overlay.tapeFrom);
        const QPointF b = held(overlay.tapeTo);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(argb(overlay.tapeColor), 2));
        painter.drawLine(a, b);
        // A short tick across each end, and a ring round an end that holds a body's centre.
        const QPointF d = b - a;
        const double length = std::hypot(d.x(), d.y());
        // Coinciding ends give no direction and would divide by zero.
        if (length > 0) {
            // The tape's direction turned a quarter and cut to 5: d (30, 40), length 50, gives
            // (-4, 3), so a tick is 10 long.
            const QPointF across(-d.y() / length * 5, d.x() / length * 5);
            painter.drawLine(a - across, a + across);
            painter.drawLine(b - across, b + across);
        }
        painter.setBrush(Qt::NoBrush);
        if (overlay.fromSnapped) {
            painter.drawEllipse(a, 4.0, 4.0);
        }
        if (overlay.toSnapped) {
            painter.drawEllipse(b, 4.0, 4.0);
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
        paintLabel(painter, metrics, overlay, overlay.tapeLabel);
    }
    for (const ClassroomOverlay::Label& label : overlay.labels) {
        paintLabel(painter, metrics, overlay, label);
    }
    painter.restore();
}

}  // namespace sidereon
