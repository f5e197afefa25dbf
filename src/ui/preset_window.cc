// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preset_window.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "render/color_resolve.h"
#include "ui/retranslate.h"

namespace sidereon {

// Draws a small picture of each ready-made system and lays out the buttons that choose one. The
// constructor walks kButtons, makes a tool button per entry with makePresetPicture() as its icon
// and ties its click to SpeedButtonClick(), which passes the preset to loader_. The back button
// hides the window and then calls onBack_. Both callbacks are set from outside and are skipped
// while empty.
QIcon makePresetPicture(Preset preset) {
    QPixmap pixmap(36, 36);
    pixmap.fill(QColor(10, 12, 40));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    auto bodies = presetBodies(preset);
    // Starting at 1 keeps the division below defined for a lone body at the origin.
    double extent = 1;
    for (const PresetBody& b : bodies) {
        extent = std::max({extent, std::fabs(b.X), std::fabs(b.Y)});
    }
    // The farthest coordinate lands 13 pixels from the centre at 18: with an extent of 100, X =
    // 100 is drawn at 31 of 36, which leaves room for the dot.
    const double scale = 13.0 / extent;
    for (const PresetBody& b : bodies) {
        QPointF centre(18 + b.X * scale, 18 + b.Y * scale);
        // A short trail along the velocity shows which way each body goes.
        double speed = std::hypot(b.VX, b.VY);
        // A body at rest has no direction, and its speed of 0 would be the divisor below.
        // Otherwise 7 / speed makes the trail 7 pixels long at any speed: a velocity of 3 and 4
        // has speed 5 and gives an offset of 4.2 and 5.6.
        if (speed > 0) {
            p.setPen(QPen(QColor(120, 140, 220), 1));
            p.drawLine(centre, centre - QPointF(b.VX, b.VY) * (7.0 / speed));
        }
        // The root keeps heavy bodies from filling the picture: mass 1 gives radius 2.8, mass 4
        // gives 4.1.
        double r = 1.5 + std::sqrt(b.Mass) * 1.3;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(b.color.red(), b.color.green(), b.color.blue()));
        p.drawEllipse(centre, r, r);
    }
    p.end();
    return QIcon(pixmap);
}

namespace {
struct ButtonSpec {
    const char* name;
    const char* hint;
    Preset preset;
    int column, row;
};
const ButtonSpec kButtons[] = {
    {"SpeedButton1", QT_TRANSLATE_NOOP("sidereon::Teditor", "Jedna samotné těleso"),
     Preset::OneBody, 0, 0},
    {"SpeedButton6", QT_TRANSLATE_NOOP("sidereon::Teditor", "Dvě menší okolo většho"),
     Preset::TwoAroundHeavy, 1, 0},
    {"SpeedButton5", QT_TRANSLATE_NOOP("sidereon::Teditor", "Jedno menší okolo většho"),
     Preset::OneAroundHeavy, 2, 0},
    {"SpeedButton2", QT_TRANSLATE_NOOP("sidereon::Teditor", "Dvě obíhající tělesa"),
     Preset::TwoOrbiting, 0, 1},
    {"SpeedButton3",
     QT_TRANSLATE_NOOP("sidereon::Teditor", "Lagrange:\"Essai sur le probléme des trois corps\""),
     Preset::Lagrange, 1, 1},
    {"SpeedButton4", QT_TRANSLATE_NOOP("sidereon::Teditor", "Čtyři obíhající tělesa"),
     Preset::FourOrbiting, 2, 1},
};
}  // namespace

Teditor::Teditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Teditor"));
    rememberText(this, QT_TR_NOOP("Nabídka systémů"));
    setFixedSize(234, 217);
    for (const ButtonSpec& entry : kButtons) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(entry.name));
        rememberToolTip(b, entry.hint);
        b->setIcon(makePresetPicture(entry.preset));
        b->setIconSize(QSize(36, 36));
        b->setGeometry(30 + entry.column * 63, 14 + entry.row * 56, 41, 41);
        const Preset preset = entry.preset;
        connect(b, &QToolButton::clicked, this, [this, preset] { SpeedButtonClick(preset); });
        // Indexed by the preset's enum value and not by its place in the table, so that button()
        // finds it; a value outside 0 to 5 would overrun the array.
        buttons_[static_cast<int>(preset)] = b;
    }
    auto* label3 = withText(new QLabel(this), QT_TR_NOOP("Stačí jen kliknout."));
    label3->setGeometry(10, 128, 214, 16);
    label3->setAlignment(Qt::AlignCenter);
    auto* label2 = withText(new QLabel(this), QT_TR_NOOP("Navolte systém a můžete začít..."));
    label2->setGeometry(10, 146, 214, 16);
    label2->setAlignment(Qt::AlignCenter);
    auto* back = withText(new QPushButton(this), QT_TR_NOOP("Zpět"));
    back->setObjectName(QStringLiteral("Button1"));
    back->setGeometry(80, 178, 75, 25);
    connect(back, &QPushButton::clicked, this, &Teditor::Button1Click);
    retranslateTexts(this);
}

// A change of language shows every text anew.
void Teditor::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts(this);
    }
    QDialog::changeEvent(event);
}

QToolButton* Teditor::button(Preset preset) const {
    return buttons_[static_cast<int>(preset)];
}

void Teditor::SpeedButtonClick(Preset preset) {
    if (loader_) {
        loader_(preset);
    }
}

void Teditor::Button1Click() {
    hide();
    if (onBack_) {
        onBack_();
    }
}

}  // namespace sidereon
