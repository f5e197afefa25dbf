// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about_window.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "render/window_font.h"
#include "ui/retranslate.h"
#include "ui/splash_window.h"
#include "ui/version_window.h"

namespace sidereon {

namespace {

// The pixmap has exactly the size of the label it goes into (201 by 41), so it is shown without
// scaling; change both together.
QPixmap aboutBanner() {
    QPixmap p(201, 41);
    p.fill(QColor(20, 24, 70));
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("Sans Serif"));
    f.setPixelSize(24);
    f.setBold(true);
    painter.setFont(f);
    painter.setPen(QColor(235, 235, 255));
    painter.drawText(p.rect(), Qt::AlignCenter, QStringLiteral("Sidereon"));
    return p;
}

}  // namespace

// `version` may be null: the application creates this window before the version window and hands
// that one over later through setVersionWindow.
Tabout::Tabout(int platformId, TOSverze* version, QWidget* parent)
    : QDialog(parent), version_(version) {
    setObjectName(QStringLiteral("Tabout"));
    rememberText(this, QT_TR_NOOP("O programu"));
    setFont(windowFont());
    setFixedSize(415, 294);
    // Created before the other labels because Qt stacks later siblings on top; made after them,
    // the frame would lie over the banner, picture and texts within its area.
    auto* bevel = new QLabel(this);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setGeometry(8, 8, 399, 226);
    auto* banner = new QLabel(this);
    banner->setGeometry(16, 16, 201, 41);
    banner->setPixmap(aboutBanner());
    auto* picture = new QLabel(this);
    // The splash picture is stretched to these 201 by 153 pixels without keeping its proportions,
    // so it fills the label to the edge.
    picture->setGeometry(16, 62, 201, 153);
    picture->setPixmap(
        makeSplashPicture().scaled(201, 153, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    auto* label2 = withText(new QLabel(this), QT_TR_NOOP("verze 1.1 "));
    // Starts from the window font set above, so the family stays and just the size grows from 11
    // to 16 pixels.
    QFont big = font();
    big.setPixelSize(16);
    label2->setFont(big);
    QPalette maroon = label2->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    label2->setPalette(maroon);
    label2->setGeometry(300, 16, 100, 22);
    auto* credits = withText(
        new QLabel(this),
        QT_TR_NOOP("Simulátor pohybu těles\nv rovině podle Newtonova\nzákona gravitace.\n\n"
                   "© 2026 The Sidereon\ndevelopers. Licence\nGNU GPL verze 3 nebo\n"
                   "pozdější. Program je\nBEZ JAKÉKOLI ZÁRUKY."));
    credits->setGeometry(230, 60, 170, 150);
    credits->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* label1 = withText(new QLabel(this), QT_TR_NOOP("multitasking :"));
    label1->setGeometry(300, 246, 80, 16);
    Label10 = new QLabel(QString::number(platformId), this);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->setGeometry(382, 246, 28, 16);
    // QLabel has no double-click signal, so the dialog watches the label's events itself in
    // eventFilter.
    Label10->installEventFilter(this);
    auto* label9 = new QLabel(QStringLiteral("v1.0.1.15"), this);
    label9->setGeometry(340, 270, 70, 16);
    auto* ok = withText(new QPushButton(this), QT_TR_NOOP("OK"));
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(170, 258, 75, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Comes last, when the labels and the button that were given a text exist.
    retranslateTexts(this);
}

// A change of language shows every text anew.
void Tabout::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts(this);
    }
    QDialog::changeEvent(event);
}

// Without a version window the double click does nothing; otherwise exec() holds here until that
// window is closed.
void Tabout::Label10DblClick() {
    if (version_ != nullptr) {
        version_->exec();
    }
}

bool Tabout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label10 && event->type() == QEvent::MouseButtonDblClick) {
        Label10DblClick();
        // True ends the event here, so the label does not handle the double click as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace sidereon
