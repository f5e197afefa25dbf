#include "ui/canvas_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "core/model.h"
#include "ui/color_resolve.h"

namespace sidereon {

CanvasWidget::CanvasWidget(Model& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void CanvasWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit resized();
}

namespace {

bool discCovers(const Disc& disc, QPoint p) {
    std::int64_t x = p.x();
    std::int64_t y = p.y();
    return x >= disc.left && x < std::int64_t{disc.left} + disc.width && y >= disc.top &&
           y < std::int64_t{disc.top} + disc.height;
}

bool discMeets(const Disc& disc, const QRect& area) {
    return std::int64_t{disc.left} + disc.width > area.left() && disc.left <= area.right() &&
           std::int64_t{disc.top} + disc.height > area.top() && disc.top <= area.bottom();
}

}  // namespace

int CanvasWidget::discAt(QPoint point) const {
    for (int n = kMaxBodies; n >= 1; --n) {
        const Body& body = model_.bodies.at(n);
        if (body.Active && body.Shape.visible && discCovers(body.Shape, point)) {
            return n;
        }
    }
    return 0;
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    model_.canvas.markPainted();
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(event->rect(), toQColor(model_.settings.BackgroundColor, pal));

    painter.setFont(font());
    for (const DrawOp& op : model_.canvas.ops()) {
        if (op.kind == DrawOp::Kind::Line) {
            painter.setPen(QPen(toQColor(op.color, pal), 0));
            painter.drawLine(op.x1, op.y1, op.x2, op.y2);
        } else {
            QString text = QString::fromUtf8(op.text, op.textLength);
            QRect box = painter.fontMetrics().boundingRect(QRect(op.x1, op.y1, 0, 0),
                                                           Qt::AlignLeft | Qt::AlignTop, text);
            painter.fillRect(box, toQColor(op.background, pal));
            painter.setPen(toQColor(op.color, pal));
            painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, text);
        }
    }

    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1));
    const QRect area = rect();
    for (int n = 1; n <= kMaxBodies; ++n) {
        const Body& body = model_.bodies.at(n);
        const Disc& disc = body.Shape;
        if (!body.Active || !disc.visible || !discMeets(disc, area)) {
            continue;
        }
        painter.setBrush(toQColor(disc.color, pal));
        // The outline lies inside the disc's box, as a circle control draws it.
        painter.drawEllipse(
            QRectF(disc.left + 0.5, disc.top + 0.5, disc.width - 1.0, disc.height - 1.0));
    }
}

}  // namespace sidereon
