#pragma once

#include <QMainWindow>

namespace sidereon {

struct Model;
class CanvasWidget;

// The main window. Its client area is the drawing surface; the view centre is half of the
// window's outer size, measured from the client area's corner.
class TForm1 : public QMainWindow {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 686;
    static constexpr int kClientHeight = 478;
    static constexpr int kMinOuterWidth = 600;
    static constexpr int kMinOuterHeight = 350;

    explicit TForm1(Model& model, QWidget* parent = nullptr);

    CanvasWidget* canvas() const { return canvas_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void createCanvas();
    void applyOuterSize();
    void centreOnDesktop();

    Model& model_;
    CanvasWidget* canvas_ = nullptr;
    bool shownOnce_ = false;
};

}  // namespace sidereon
