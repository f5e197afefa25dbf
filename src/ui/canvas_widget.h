#pragma once

#include <QTimer>
#include <QWidget>

#include "view/drawing_surface.h"

namespace sidereon {

struct Model;

// The main window's drawing surface: paints the background, the retained drawing operations
// and the visible discs, and finds the disc under a point. Repaints are coalesced onto a
// frame clock so that a model changing a thousand times a second is painted at display rate.
class CanvasWidget : public QWidget, public RepaintListener {
    Q_OBJECT
  public:
    static constexpr int kFrameIntervalMs = 16;

    explicit CanvasWidget(Model& model, QWidget* parent = nullptr);
    ~CanvasWidget() override;

    // The highest active slot whose disc covers the point, or 0.
    int discAt(QPoint point) const;

    void repaintRequested() override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Model& model_;
    QTimer frameClock_;
};

}  // namespace sidereon
