// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/frame_renderer.h"

#include <QPainter>
#include <QPalette>
#include <QThread>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "commands/classroom.h"
#include "commands/model.h"
#include "core/number_text.h"
#include "core/system_stats.h"
#include "render/classroom_painter.h"
#include "render/color_resolve.h"
#include "render/picture.h"
#include "view/trails.h"
#include "view/view_transform.h"

namespace sidereon {

namespace {

// The desktop's scheme colours from the window's palette.
class PaletteScheme : public ColorScheme {
  public:
    explicit PaletteScheme(const QPalette& palette) : palette_(palette) {}
    Rgb schemeColor(std::uint32_t index) const override {
        return toQColor(Color::system(index), palette_).rgb();
    }

  private:
    const QPalette& palette_;
};

}  // namespace

std::shared_ptr<const FrameSnapshot> takeSnapshot(const Model& model, QSize size,
                                                  const QPalette& palette, const QFont& font,
                                                  qreal devicePixelRatio,
                                                  TrailStorage* trailStorage,
                                                  const PreviewPath* preview, int bottomInset) {
    auto frame = std::make_shared<FrameSnapshot>();
    describeFrame(*frame, model, size.width(), size.height(), PaletteScheme(palette), trailStorage,
                  preview, bottomInset);
    frame->size = size;
    frame->devicePixelRatio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    frame->font = scaledFont(font, frame->classroom.textScale);
    return frame;
}

namespace {

bool meets(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
           const QRect& area) {
    return left + width > area.left() && left <= area.right() && top + height > area.top() &&
           top <= area.bottom();
}

void paintOps(QPainter& painter, const FrameSnapshot& frame, std::size_t from, std::size_t to) {
    const QRect area(QPoint(0, 0), frame.size);
    const QFontMetrics metrics(frame.font);
    const int ascent = metrics.ascent();
    const int lineHeight = metrics.height();
    for (std::size_t i = from; i < to; ++i) {
        const FrameSnapshot::Op& op = frame.ops[i];
        if (op.line) {
            if (frame.devicePixelRatio == 1.0) {
                painter.setPen(QPen(QColor::fromRgb(op.color), 0));
                painter.drawLine(op.x1, op.y1, op.x2, op.y2);
            } else {
                // A line one logical pixel wide through the pixels' centres: on a denser
                // screen it covers the device pixels of the logical ones it passes.
                painter.setPen(QPen(QColor::fromRgb(op.color), 1));
                painter.drawLine(QPointF(op.x1 + 0.5, op.y1 + 0.5),
                                 QPointF(op.x2 + 0.5, op.y2 + 0.5));
            }
            continue;
        }
        if (op.x1 > area.right() || op.y1 > area.bottom() ||
            std::int64_t{op.y1} + lineHeight < area.top()) {
            continue;  // a label that starts beyond the surface cannot show
        }
        const QString text = QString::fromUtf8(op.text, op.textLength);
        const QRect box(op.x1, op.y1, metrics.horizontalAdvance(text), lineHeight);
        if (!box.intersects(area)) {
            continue;
        }
        painter.fillRect(box, QColor::fromRgb(op.background));
        painter.setPen(QColor::fromRgb(op.color));
        painter.drawText(op.x1, op.y1 + ascent, text);
    }
}

void paintDiscs(QPainter& painter, const FrameSnapshot& frame) {
    const QRect area(QPoint(0, 0), frame.size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1));
    for (const FrameSnapshot::DiscShape& d : frame.discs) {
        if (!meets(d.left, d.top, d.width, d.height, area)) {
            continue;
        }
        painter.setBrush(QColor::fromRgb(d.color));
        // The outline lies inside the disc's box, as a circle control draws it.
        painter.drawEllipse(QRectF(d.left + 0.5, d.top + 0.5, d.width - 1.0, d.height - 1.0));
    }
    painter.restore();
}

// A point far off the surface is held at a distance the rasteriser still handles; a segment
// between two such points lies off the surface either way.
QPointF screenPoint(const ViewState& view, const WorldPoint& w) {
    const WorldPoint p = WorldToScreenExact(view, w.x, w.y);
    return QPointF(p.x, p.y);
}

// Cuts the segment a–b to the part inside `r` (Liang–Barsky); false where none of it is.
// Clamping the ends one coordinate at a time instead would tilt a segment whose far end
// lies beyond the clamp, so it would cross the screen at the wrong place.
bool clipSegment(const QRectF& r, QPointF& a, QPointF& b) {
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        return false;  // an end not a number, or too far out to tell where the segment runs
    }
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() - a.x(), a.y() - r.top(), r.bottom() - a.y()};
    double enter = 0.0;
    double leave = 1.0;
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;  // parallel to this edge and outside it
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            enter = std::max(enter, t);
        } else {
            leave = std::min(leave, t);
        }
    }
    if (enter > leave) {
        return false;
    }
    const QPointF from = a;
    if (enter > 0.0) {
        a = QPointF(from.x() + enter * dx, from.y() + enter * dy);
    }
    if (leave < 1.0) {
        b = QPointF(from.x() + leave * dx, from.y() + leave * dy);
    }
    return true;
}

// Draws the polyline through points[begin..end) with every segment cut to `area`; where a
// segment leaves the area or one is left out, the line starts again.
void drawClippedPolyline(QPainter& painter, const QRectF& area, const std::vector<QPointF>& points,
                         int begin, int end, std::vector<QPointF>& run) {
    run.clear();
    for (int i = begin; i + 1 < end; ++i) {
        QPointF a = points[static_cast<std::size_t>(i)];
        QPointF b = points[static_cast<std::size_t>(i) + 1];
        if (!clipSegment(area, a, b)) {
            continue;
        }
        if (run.empty() || run.back() != a) {
            if (run.size() > 1) {
                painter.drawPolyline(run.data(), static_cast<int>(run.size()));
            }
            run.clear();
            run.push_back(a);
        }
        run.push_back(b);
    }
    if (run.size() > 1) {
        painter.drawPolyline(run.data(), static_cast<int>(run.size()));
    }
}

// Each trail fades with age: drawn in bands of points, the newest band in the body's own
// colour and every older one more transparent.
void paintTrails(QPainter& painter, const FrameSnapshot& frame) {
    constexpr int kBand = kTrailBand;
    std::vector<QPointF> points;
    std::vector<QPointF> run;
    // A margin wider than any pen, so no cut end shows.
    const QRectF area = QRectF(QPointF(0, 0), QSizeF(frame.size)).adjusted(-16, -16, 16, 16);
    for (const FrameSnapshot::Trail& t : frame.trails) {
        points.resize(t.count);
        for (std::size_t i = 0; i < t.count; ++i) {
            points[i] = screenPoint(frame.view, (*frame.trailPoints)[t.first + i]);
        }
        const int n = static_cast<int>(t.count);
        QColor color = QColor::fromRgb(t.color);
        // Band 0 holds the newest points; the oldest band is painted first, so that where a
        // trail crosses itself the newer part lies on top.
        const int bands = (n - 1 + kBand - 1) / kBand;
        for (int band = bands - 1; band >= 0; --band) {
            const int end = n - band * kBand;
            const int begin = std::max(0, end - kBand - 1);  // shares a point with the next band
            color.setAlpha(trailBandAlpha(band, frame.trailLength));
            painter.setPen(QPen(color, 0));
            drawClippedPolyline(painter, area, points, begin, end, run);
        }
    }
}

// A faint line every spacing, under everything else.
void paintGrid(QPainter& painter, const FrameSnapshot& frame) {
    if (frame.gridX.empty() && frame.gridY.empty()) {
        return;
    }
    QColor color = QColor::fromRgb(frame.overlay);
    color.setAlpha(40);
    painter.setPen(QPen(color, 0));
    const qreal w = frame.size.width();
    const qreal h = frame.size.height();
    for (double x : frame.gridX) {
        painter.drawLine(QPointF(x, 0), QPointF(x, h));
    }
    for (double y : frame.gridY) {
        painter.drawLine(QPointF(0, y), QPointF(w, y));
    }
}

// Each body's coming path as a thin dotted line in its colour.
void paintPreview(QPainter& painter, const FrameSnapshot& frame) {
    if (frame.previewLines.empty()) {
        return;
    }
    std::vector<QPointF> points;
    std::vector<QPointF> run;
    const QRectF area = QRectF(QPointF(0, 0), QSizeF(frame.size)).adjusted(-16, -16, 16, 16);
    for (const FrameSnapshot::PreviewLine& line : frame.previewLines) {
        points.resize(line.count);
        for (std::size_t i = 0; i < line.count; ++i) {
            points[i] = screenPoint(frame.view, frame.previewPoints[line.first + i]);
        }
        painter.setPen(QPen(QColor::fromRgb(line.color), 0, Qt::DotLine));
        drawClippedPolyline(painter, area, points, 0, static_cast<int>(line.count), run);
    }
}

// A small ring where a coming path meets another body, above the discs: a body falling into a
// larger one meets it under that disc. A ring of the background's colour beneath it shows it
// on a disc of nearly its own colour (a merge takes the heavier body's colour).
void paintPreviewRings(QPainter& painter, const FrameSnapshot& frame) {
    if (frame.rings.empty()) {
        return;
    }
    const QRectF area = QRectF(QPointF(0, 0), QSizeF(frame.size)).adjusted(-16, -16, 16, 16);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    for (const FrameSnapshot::Ring& ring : frame.rings) {
        const QPointF c = screenPoint(frame.view, ring.at);
        if (!area.contains(c)) {
            continue;
        }
        painter.setPen(QPen(QColor::fromRgb(frame.background), 3.5));
        painter.drawEllipse(c, 6.0, 6.0);
        painter.setPen(QPen(QColor::fromRgb(ring.color), 1.5));
        painter.drawEllipse(c, 6.0, 6.0);
    }
    painter.restore();
}

void paintCross(QPainter& painter, const FrameSnapshot& frame) {
    if (!frame.cross) {
        return;
    }
    const PixelPoint c = WorldToScreen(frame.view, frame.crossAt.x, frame.crossAt.y);
    painter.setPen(QPen(QColor::fromRgb(frame.overlay), 0));
    painter.drawLine(c.x - 6, c.y, c.x + 6, c.y);
    painter.drawLine(c.x, c.y - 6, c.x, c.y + 6);
}

// The bar with a tick at each end, its length above it and the time to its right; without
// the bar, the time where the bar would begin.
void paintScaleBar(QPainter& painter, const FrameSnapshot& frame) {
    const int y = scaleBarY(frame.size.height(), frame.bottomInset);
    const int x0 = kScaleBarMargin;
    if (!frame.scaleBar) {
        if (!frame.timeLabel.empty()) {
            painter.setPen(QPen(QColor::fromRgb(frame.overlay), 0));
            painter.drawText(x0, y, QString::fromStdString(frame.timeLabel));
        }
        return;
    }
    const int x1 = x0 + static_cast<int>(std::lround(frame.barPixels));
    painter.setPen(QPen(QColor::fromRgb(frame.overlay), 0));
    painter.drawLine(x0, y, x1, y);
    painter.drawLine(x0, y - 4, x0, y);
    painter.drawLine(x1, y - 4, x1, y);
    const QFontMetrics metrics(frame.font);
    painter.drawText(x0, y - 6 - metrics.descent(), QString::fromStdString(frame.barLabel));
    if (!frame.timeLabel.empty()) {
        painter.drawText(x1 + 10, y, QString::fromStdString(frame.timeLabel));
    }
}

}  // namespace

void paintSnapshot(QPainter& painter, const FrameSnapshot& frame) {
    const QRect area(QPoint(0, 0), frame.size);
    painter.fillRect(area, QColor::fromRgb(frame.background));
    paintGrid(painter, frame);
    paintTrails(painter, frame);
    paintPreview(painter, frame);
    painter.setFont(frame.font);
    const std::size_t split = std::min(frame.discsAt, frame.ops.size());
    paintOps(painter, frame, 0, split);
    paintDiscs(painter, frame);
    paintPreviewRings(painter, frame);
    paintOps(painter, frame, split, frame.ops.size());
    paintCross(painter, frame);
    paintScaleBar(painter, frame);
    paintClassroomOverlay(painter, frame.font, frame.classroom);
}

FrameRenderer::FrameRenderer(QObject* parent)
    : QObject(parent), thread_(new QThread), worker_(new QObject) {
    worker_->moveToThread(thread_);
    thread_->start();
}

FrameRenderer::~FrameRenderer() {
    thread_->quit();
    thread_->wait();
    delete worker_;
    delete thread_;
}

namespace {

QSize deviceSize(QSize size, qreal ratio) {
    return QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio));
}

}  // namespace

bool frameFits(const QImage& image, QSize size, qreal devicePixelRatio) {
    // Compared in device pixels: at a fractional ratio the rounded-up device size divided
    // back is no whole logical size (5 at 1.25 is 7 device pixels, 5.6 logical ones).
    return image.devicePixelRatio() == devicePixelRatio &&
           image.size() == deviceSize(size, devicePixelRatio);
}

QImage frameImage(const FrameSnapshot& frame) {
    const qreal ratio = frame.devicePixelRatio;
    QImage image(deviceSize(frame.size, ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

void FrameRenderer::render(std::shared_ptr<const FrameSnapshot> frame, QObject* receiver,
                           std::function<void(QImage)> done) {
    QMetaObject::invokeMethod(
        worker_,
        [frame = std::move(frame), receiver, done = std::move(done)] {
            QImage image = paintFrame(*frame);
            // Dropped if the receiver has gone meanwhile.
            QMetaObject::invokeMethod(
                receiver, [done, image = std::move(image)] { done(image); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

}  // namespace sidereon
