#include "ui/main_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>

#include "core/model.h"
#include "core/run_control.h"
#include "files/system_commands.h"
#include "ui/canvas_widget.h"
#include "ui/tick_source.h"
#include "ui/tool_icons.h"
#include "view/vector_overlay.h"

namespace sidereon {

namespace {
QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
}  // namespace

TForm1::TForm1(Model& model, QWidget* parent) : QMainWindow(parent), model_(model) {
    setWindowTitle(QStringLiteral("Sidereon v1.1 "));
    QFont windowFont(QStringLiteral("Sans Serif"));
    windowFont.setStyleHint(QFont::SansSerif);
    windowFont.setPixelSize(11);
    setFont(windowFont);

    createCanvas();
    createToolBar();
    createStatusBar();
    createPopupMenu1();
    createTimer();

    frameClock_.setSingleShot(true);
    frameClock_.setInterval(kFrameIntervalMs);
    connect(&frameClock_, &QTimer::timeout, this, &TForm1::refreshNow);
    model_.canvas.setListener(this);
    model_.status.setListener(this);

    resize(kClientWidth, kClientHeight);
    applyOuterSize();
}

TForm1::~TForm1() {
    model_.canvas.setListener(nullptr);
    model_.status.setListener(nullptr);
}

void TForm1::createCanvas() {
    canvas_ = new CanvasWidget(model_, this);
    setCentralWidget(canvas_);
    connect(canvas_, &CanvasWidget::resized, this, &TForm1::layoutBars);
}

void TForm1::createToolBar() {
    // A child of the canvas, not a QMainWindow tool bar: it lies over the drawing surface and
    // does not move the view centre.
    ToolBar1 = new QToolBar(canvas_);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(20, 20));
    ToolBar1->setAutoFillBackground(true);
    struct Button {
        const char* name;
        const char* hint;
        ToolIcon icon;
        void (TForm1::*handler)();
    };
    const Button buttons[] = {
        {"SpeedButton1", "Start(Stop)", ToolIcon::StartStop, &TForm1::SpeedButton1Click},
        {"SpeedButton5", "Opačná rychlost", ToolIcon::Reverse, &TForm1::SpeedButton5Click},
        {"SpeedButton7", "Vek. rychlosti", ToolIcon::VelocityVectors, &TForm1::SpeedButton7Click},
        {"SpeedButton8", "Vek. Zrychlení", ToolIcon::AccelerationVectors,
         &TForm1::SpeedButton8Click},
    };
    for (const Button& b : buttons) {
        QAction* action = ToolBar1->addAction(makeToolIcon(b.icon), QString::fromUtf8(b.hint));
        action->setObjectName(QString::fromLatin1(b.name));
        action->setToolTip(QString::fromUtf8(b.hint));
        connect(action, &QAction::triggered, this, b.handler);
    }
}

void TForm1::createStatusBar() {
    StatusBar1 = new QStatusBar(canvas_);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setAutoFillBackground(true);
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        auto* label = new QLabel(StatusBar1);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setMinimumWidth(kPanelWidths[i]);
        const bool last = i + 1 == panels_.size();
        if (!last) {
            label->setFixedWidth(kPanelWidths[i]);
        }
        // The last panel reaches to the bar's right end, as a status bar's last part does.
        StatusBar1->addWidget(label, last ? 1 : 0);
        panels_[i] = label;
    }
}

void TForm1::createPopupMenu1() {
    PopupMenu1 = new QMenu(this);
    Start1 = PopupMenu1->addAction(fromUtf8(model_.status.start1Caption()));
    Start1->setObjectName(QStringLiteral("Start1"));
    connect(Start1, &QAction::triggered, this, &TForm1::Start1Click);
}

void TForm1::createTimer() {
    Timer1 = new TickSource(1, this);
    connect(Timer1, &TickSource::tick, this, &TForm1::onTimer1);
}

void TForm1::layoutBars() {
    const int w = canvas_->width();
    const int h = canvas_->height();
    ToolBar1->setGeometry(0, 0, w, kToolBarHeight);
    StatusBar1->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
}

void TForm1::repaintRequested() {
    if (!frameClock_.isActive()) {
        frameClock_.start();
    }
}

void TForm1::refreshNow() {
    frameClock_.stop();
    for (int i = 0; i < StatusTexts::kPanels; ++i) {
        QString text = fromUtf8(model_.status.panel(i));
        if (panels_[static_cast<std::size_t>(i)]->text() != text) {
            panels_[static_cast<std::size_t>(i)]->setText(text);
        }
    }
    QString caption = fromUtf8(model_.status.start1Caption());
    if (Start1->text() != caption) {
        Start1->setText(caption);
    }
    canvas_->update();
}

void TForm1::onTimer1() {
    Timer1Timer(model_);
    syncTimerWithRunState();
}

// The clock runs only while the simulation does: a stopped tick changes nothing, and a
// standing program should cost no CPU.
void TForm1::syncTimerWithRunState() {
    if (model_.run.Running && !Timer1->isActive()) {
        Timer1->start();
    } else if (!model_.run.Running && Timer1->isActive()) {
        Timer1->stop();
    }
}

void TForm1::SpeedButton1Click() {
    ToggleRun(model_);
    syncTimerWithRunState();
}

void TForm1::SpeedButton5Click() {
    ReverseVelocities(model_);
    syncTimerWithRunState();
}

void TForm1::SpeedButton7Click() {
    sidereon::SpeedButton7Click(model_);
}

void TForm1::SpeedButton8Click() {
    sidereon::SpeedButton8Click(model_);
}

void TForm1::Start1Click() {
    sidereon::Start1Click(model_);
    syncTimerWithRunState();
}

void TForm1::Button3Click() {
    ClearBodies(model_);
}

void TForm1::saveSystem() {
    SaveSystem(model_, fileDialogs_);
    syncTimerWithRunState();
}

void TForm1::loadSystem() {
    LoadSystem(model_, fileDialogs_);
    syncTimerWithRunState();
}

void TForm1::applyOuterSize() {
    QSize outer = frameGeometry().size();
    if (model_.view.Width != outer.width() || model_.view.Height != outer.height()) {
        model_.view.Width = outer.width();
        model_.view.Height = outer.height();
        PlaceDiscs(model_);
    }
}

void TForm1::centreOnDesktop() {
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        // The frame is known only once the window is shown; the minimum is an outer size.
        QSize frameExtra = frameGeometry().size() - geometry().size();
        setMinimumSize(QSize(kMinOuterWidth, kMinOuterHeight) - frameExtra);
        centreOnDesktop();
    }
    applyOuterSize();
    layoutBars();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    applyOuterSize();
}

void TForm1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    applyOuterSize();  // a window manager may add its frame after the first show
}

}  // namespace sidereon
