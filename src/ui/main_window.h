#pragma once

#include <QMainWindow>
#include <QTimer>
#include <array>

#include "core/repaint_listener.h"
#include "ui/qt_file_dialogs.h"

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

namespace sidereon {

struct Model;
class CanvasWidget;
class TickSource;

// The main window. Its client area is the drawing surface, and the tool bar and status bar
// lie over it; the view centre is half of the window's outer size, measured from the client
// area's corner. Model changes are painted on a frame clock at display rate, never per tick.
class TForm1 : public QMainWindow, public RepaintListener {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 686;
    static constexpr int kClientHeight = 478;
    static constexpr int kMinOuterWidth = 600;
    static constexpr int kMinOuterHeight = 350;
    static constexpr int kToolBarHeight = 28;
    static constexpr int kStatusBarHeight = 22;
    static constexpr int kFrameIntervalMs = 16;
    static constexpr std::array<int, 4> kPanelWidths{115, 70, 50, 50};

    explicit TForm1(Model& model, QWidget* parent = nullptr);
    ~TForm1() override;

    CanvasWidget* canvas() const { return canvas_; }
    QToolBar* toolBar() const { return ToolBar1; }
    QStatusBar* statusBar1() const { return StatusBar1; }
    QLabel* statusPanel(int index) const { return panels_[static_cast<std::size_t>(index)]; }
    QAction* start1() const { return Start1; }
    TickSource* timer1() const { return Timer1; }
    QtFileDialogs& fileDialogs() { return fileDialogs_; }

    void repaintRequested() override;
    // Brings the status bar, the pop-up caption and the canvas up to date at once.
    void refreshNow();

    // Tool-bar and pop-up handlers.
    void SpeedButton1Click();
    void SpeedButton5Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void Start1Click();
    void Button3Click();

    // The system-file commands; each leaves the simulation stopped.
    void saveSystem();
    void loadSystem();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void createCanvas();
    void createToolBar();
    void createStatusBar();
    void createPopupMenu1();
    void createTimer();
    void layoutBars();
    void applyOuterSize();
    void centreOnDesktop();
    void onTimer1();
    void syncTimerWithRunState();

    Model& model_;
    CanvasWidget* canvas_ = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 4> panels_{};
    QMenu* PopupMenu1 = nullptr;
    QAction* Start1 = nullptr;
    TickSource* Timer1 = nullptr;
    QTimer frameClock_;
    QtFileDialogs fileDialogs_{this};
    bool shownOnce_ = false;
};

}  // namespace sidereon
