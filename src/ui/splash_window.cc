// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/splash_window.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>

#include "render/color_resolve.h"

namespace sidereon {

// Later drawing covers earlier drawing, so the order is background, stars, orbit, bodies, text.
// The result is a fixed 321 by 241 picture.
QPixmap makeSplashPicture() {
    QPixmap pixmap(321, 241);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 241);
    sky.setColorAt(0, QColor(8, 10, 40));
    sky.setColorAt(1, QColor(30, 20, 70));
    p.fillRect(pixmap.rect(), sky);
    // A few stars, always the same.
    unsigned seed = 7;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 70; ++i) {
        // Unsigned arithmetic wraps, and the constant seed repeats the same pattern on each call.
        // The shift drops the low bits, which vary least in such a generator. The first seed
        // becomes 3429651764, which gives x = 13397077 % 321 = 142.
        seed = seed * 1103515245u + 12345u;
        int x = static_cast<int>((seed >> 8) % 321);
        seed = seed * 1103515245u + 12345u;
        int y = static_cast<int>((seed >> 8) % 241);
        // The opacity runs from 90 to 249, so stars differ in brightness but none vanishes.
        p.setBrush(QColor(255, 255, 255, 90 + static_cast<int>(seed % 160)));
        p.drawEllipse(QPointF(x, y), 0.8, 0.8);
    }
    // An orbit with a sun and a planet.
    p.setPen(QPen(QColor(120, 140, 220, 160), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(160, 110), 110, 45);
    QRadialGradient sun(160, 110, 26);
    sun.setColorAt(0, QColor(255, 250, 200));
    sun.setColorAt(1, QColor(255, 150, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(160, 110), 22, 22);
    p.setBrush(QColor(80, 170, 255));
    // Lies almost on the orbit: (95/110)² + (22/45)² is about 0.98, where 1 is the curve itself.
    p.drawEllipse(QPointF(255, 132), 8, 8);
    p.setBrush(QColor(230, 80, 60));
    p.drawEllipse(QPointF(78, 84), 5, 5);
    QFont title(QStringLiteral("Sans Serif"));
    title.setStyleHint(QFont::SansSerif);
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(235, 235, 255));
    p.drawText(QRect(0, 170, 321, 36), Qt::AlignCenter, QStringLiteral("Sidereon"));
    QFont small = title;
    small.setPixelSize(12);
    small.setBold(false);
    p.setFont(small);
    p.setPen(QColor(180, 180, 220));
    // A free function has no tr(), so the context is named outright. The text becomes pixels here;
    // another language needs a new picture.
    p.drawText(QRect(0, 206, 321, 20), Qt::AlignCenter,
               QCoreApplication::translate("sidereon::TForm8", "verze 1.1"));
    return pixmap;
}

TForm8::TForm8(int tickMs, QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("Logo"));
    setFixedSize(325, 237);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(Color::system(system_color::kInfoText), pal));
    setPalette(pal);
    setAutoFillBackground(true);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 321, 241);
    Image1->setPixmap(makeSplashPicture());
    Image1->installEventFilter(this);
    // Without a screen the position is left to the window system.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    Timer1.setInterval(tickMs);
    connect(&Timer1, &QTimer::timeout, this, &TForm8::Timer1Timer);
    // The countdown runs from construction, not from the first show.
    Timer1.start();
}

// From 2, the first tick leaves 1 and the second reaches 0 and closes. The check above zero keeps
// the unsigned counter from wrapping to 255.
void TForm8::Timer1Timer() {
    if (SplashTicksLeft > 0) {
        --SplashTicksLeft;
    }
    if (SplashTicksLeft == 0) {
        Timer1.stop();
        close();
    }
}

void TForm8::Image1Click() {
    // Stopped first so that no later tick closes the window again.
    Timer1.stop();
    close();
}

bool TForm8::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonPress) {
        Image1Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace sidereon
