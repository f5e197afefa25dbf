#include "ui/main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "core/model.h"
#include "ui/canvas_widget.h"

namespace sidereon {

TForm1::TForm1(Model& model, QWidget* parent) : QMainWindow(parent), model_(model) {
    setWindowTitle(QStringLiteral("Sidereon v1.1 "));
    QFont windowFont(QStringLiteral("Sans Serif"));
    windowFont.setStyleHint(QFont::SansSerif);
    windowFont.setPixelSize(11);
    setFont(windowFont);
    createCanvas();
    resize(kClientWidth, kClientHeight);
    applyOuterSize();
}

void TForm1::createCanvas() {
    canvas_ = new CanvasWidget(model_, this);
    setCentralWidget(canvas_);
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
