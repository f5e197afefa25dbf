#include "ui/canvas_widget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "core/model.h"
#include "ui/color_resolve.h"
#include "view/mouse.h"

namespace sidereon {

CanvasWidget::CanvasWidget(Model& model, QWidget* parent) : QWidget(parent), model_(model) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    setMouseTracking(true);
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

namespace {
unsigned buttonSet(Qt::MouseButtons b) {
    unsigned set = 0;
    set |= (b & Qt::LeftButton) ? kLeftButton : 0u;
    set |= (b & Qt::RightButton) ? kRightButton : 0u;
    set |= (b & Qt::MiddleButton) ? kMiddleButton : 0u;
    return set;
}
}  // namespace

bool CanvasWidget::overEmptySurface(QPoint pos) const {
    return rect().contains(pos) && childAt(pos) == nullptr && discAt(pos) == 0;
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const unsigned buttons = buttonSet(event->buttons() | event->button());
    if (int slot = discAt(pos)) {
        if (event->button() == Qt::LeftButton) {
            capture_ = Capture::Disc;
        }
        emit discPressed(slot, buttons);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        capture_ = Capture::Surface;
    }
    emit surfacePressed(pos, buttons);
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (capture_ == Capture::Disc) {
        return;  // the disc has the pointer and does nothing with movements
    }
    if (capture_ == Capture::Surface || overEmptySurface(pos)) {
        emit surfaceMoved(pos, buttonSet(event->buttons()));
    }
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const Capture capture = capture_;
    if (event->button() == Qt::LeftButton) {
        capture_ = Capture::None;
    }
    if (capture == Capture::Disc && event->button() == Qt::LeftButton) {
        return;
    }
    if ((capture == Capture::Surface && event->button() == Qt::LeftButton) ||
        overEmptySurface(pos)) {
        emit surfaceReleased(pos, buttonSet(event->buttons() | event->button()));
    }
}

void CanvasWidget::contextMenuEvent(QContextMenuEvent* event) {
    emit popupRequested(event->globalPos());
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    ++framesPainted_;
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
