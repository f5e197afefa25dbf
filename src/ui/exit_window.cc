// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/exit_window.h"

#include <QLabel>
#include <QPushButton>

#include "ui/window_font.h"

namespace sidereon {

TForm4::TForm4(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(tr("Odejít..."));
    setFont(windowFont());
    setFixedSize(243, 83);
    auto* text = new QLabel(tr("Chcete opravdu odejít z Sidereonu?"), this);
    text->setGeometry(10, 12, 223, 18);
    text->setAlignment(Qt::AlignCenter);
    Button1 = new QPushButton(tr("Ano"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(30, 46, 75, 25);
    Button1->setDefault(true);
    Button2 = new QPushButton(tr("Ne"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(138, 46, 75, 25);
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm4::Button1Click() {
    if (saveSettings) {
        saveSettings();
    }
    if (endProgram) {
        endProgram(1);
    }
    accept();
}

}  // namespace sidereon
