// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/exit_window.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "render/window_font.h"
#include "ui/retranslate.h"

namespace sidereon {

// Asks whether to leave the program. The constructor lays out a fixed-size dialog whose Ne button
// just rejects it, while Ano goes through Button1Click and the two callbacks the owner may set.
TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm4"));
    rememberText(this, QT_TR_NOOP("Odejít..."));
    setFont(windowFont());
    setFixedSize(243, 83);
    auto* text = withText(new QLabel(this), QT_TR_NOOP("Chcete opravdu odejít z Sidereonu?"));
    text->setGeometry(10, 12, 223, 18);
    text->setAlignment(Qt::AlignCenter);
    Button1 = withText(new QPushButton(this), QT_TR_NOOP("Ano"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(30, 46, 75, 25);
    Button1->setDefault(true);
    Button2 = withText(new QPushButton(this), QT_TR_NOOP("Ne"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(138, 46, 75, 25);
    // Keeps Ne from becoming the default button when it gets the focus, so Ano stays the default.
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    retranslateTexts(this);
}

// A change of language shows every text anew.
void TForm4::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts(this);
    }
    QDialog::changeEvent(event);
}

void TForm4::Button1Click() {
    // Saving comes before endProgram, which may not return. An unset callback is skipped.
    if (saveSettings) {
        saveSettings();
    }
    if (endProgram) {
        endProgram(1);
    }
    // Reached if endProgram is unset or returns; the dialog then closes as accepted.
    accept();
}

}  // namespace sidereon
