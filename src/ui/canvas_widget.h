#pragma once

#include <QWidget>

namespace sidereon {

struct Model;

// The main window's drawing surface: paints the background, the retained drawing operations
// and the visible discs, and finds the disc under a point.
class CanvasWidget : public QWidget {
    Q_OBJECT
  public:
    explicit CanvasWidget(Model& model, QWidget* parent = nullptr);

    // The highest active slot whose disc covers the point, or 0.
    int discAt(QPoint point) const;

  signals:
    void resized();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    Model& model_;
};

}  // namespace sidereon
