// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/canvas_widget.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

#include "commands/classroom.h"
#include "commands/model.h"
#include "commands/mouse.h"
#include "render/color_resolve.h"
#include "render/frame_renderer.h"
#include "render/picture.h"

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

// The logical pixel under the pointer. On a scaled screen the pointer's device pixel falls
// inside a logical one (x.5 at twice the density); rounding would hand a disc's last device
// column and row to the pixel after it, so the position is floored as the frame is drawn.
QPoint pixelUnder(const QPointF& position) {
    return QPoint(qFloor(position.x()), qFloor(position.y()));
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
    const QPoint pos = pixelUnder(event->position());
    if (childAt(pos) != nullptr) {
        // A bar, a label or a button lets a press through to its parent; it is not the
        // surface's, even where a disc lies beneath.
        event->ignore();
        return;
    }
    const unsigned buttons = buttonSet(event->buttons() | event->button());
    // With "Pravítko" on, a left press on a disc starts a tape there instead.
    if (int slot = tapeTakesPress(model_, buttonSet(event->button())) ? 0 : discAt(pos)) {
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
    const QPoint pos = pixelUnder(event->position());
    // A hand over the discs, a cross-hair over the empty surface.
    const Qt::CursorShape shape = discAt(pos) != 0 ? Qt::PointingHandCursor : Qt::CrossCursor;
    if (cursor().shape() != shape) {
        setCursor(shape);
    }
    if (capture_ == Capture::Disc) {
        return;  // the disc has the pointer and does nothing with movements
    }
    if (capture_ == Capture::Surface || overEmptySurface(pos)) {
        emit surfaceMoved(pos, buttonSet(event->buttons()));
    }
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = pixelUnder(event->position());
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
    if (childAt(event->pos()) != nullptr) {
        event->ignore();  // the pop-up menu belongs to the surface, not to the bars over it
        return;
    }
    emit popupRequested(event->globalPos());
}

void CanvasWidget::requestFrame() {
    if (renderBusy_) {
        frameWanted_ = true;
        return;
    }
    if (size().isEmpty()) {
        update();
        return;
    }
    renderBusy_ = true;
    model_.canvas.markPainted();
    renderer_.render(takeSnapshot(model_, size(), palette(), font(), devicePixelRatioF(),
                                  &trailStorage_, preview_, bottomInset()),
                     this, [this](QImage image) { frameRendered(std::move(image)); });
}

void CanvasWidget::frameRendered(QImage image) {
    renderBusy_ = false;
    frame_ = std::move(image);
    ++framesRendered_;
    if (frameTap_) {
        frameTap_(frame_);
    }
    showFrame_ = true;
    repaint();
    if (frameWanted_) {
        frameWanted_ = false;
        requestFrame();
    }
}

QImage CanvasWidget::picture() const {
    // What the window shows, the preview and the scale bar's place included.
    return paintFrame(*takeSnapshot(model_, size(), palette(), font(), devicePixelRatioF(), nullptr,
                                    preview_, bottomInset()));
}

// isHidden, not isVisible: a picture taken while the window itself is hidden keeps the bar's place.
int CanvasWidget::bottomInset() const {
    return bottomBar_ != nullptr && !bottomBar_->isHidden() ? bottomBar_->height() : 0;
}

bool CanvasWidget::frameFits() const {
    // The frame is drawn at its own ratio; one for another screen or an old size waits for
    // the next.
    return sidereon::frameFits(frame_, size(), devicePixelRatioF());
}

void CanvasWidget::paintEvent(QPaintEvent*) {
    ++framesPainted_;
    QPainter painter(this);
    if (showFrame_ && frameFits()) {
        // A frame the renderer has just finished: show it as it is.
        showFrame_ = false;
        painter.drawImage(0, 0, frame_);
        return;
    }
    // Any other repaint (uncovering, resizing, a grab) paints the model as it stands now.
    model_.canvas.markPainted();
    paintSnapshot(painter, *takeSnapshot(model_, size(), palette(), font(), devicePixelRatioF(),
                                         &trailStorage_, preview_, bottomInset()));
}

}  // namespace sidereon
