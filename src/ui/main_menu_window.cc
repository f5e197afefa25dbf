// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_menu_window.h"

#include <QLabel>
#include <QPushButton>

#include "ui/window_font.h"

namespace sidereon {

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Hlavní Nabídka"));
    // Modal to the main window only: the presets, settings and help it opens stay usable.
    setWindowModality(Qt::WindowModal);
    setFont(windowFont());
    setFixedSize(217, 311);
    struct Entry {
        int number;
        const char* caption;
        const char* hint;
        std::function<void()> TForm3::*callback;
    };
    const Entry entries[] = {
        {7, "Hotové systémy", "Typy planetárních systémů", &TForm3::onPresets},
        {6, "Nastavení", "Vzhled, funkce, možnosti ...", &TForm3::onSettings},
        {5, "Nahrát ze souboru", "Nahrát", &TForm3::onLoad},
        {4, "Uložit do souboru", "Uložit", &TForm3::onSave},
        {3, "O programu", "O výtvoru autora", &TForm3::onAbout},
        {2, "Pomoc", "Rady ohledně programu", &TForm3::onHelp},
        {1, "Konec ", "Opravdu?", &TForm3::onExit},
    };
    int y = 8;
    for (const Entry& s : entries) {
        auto* b = new QPushButton(QString::fromUtf8(s.caption), this);
        b->setObjectName(QStringLiteral("Button%1").arg(s.number));
        b->setToolTip(QString::fromUtf8(s.hint));
        b->setGeometry(40, y, 137, 33);
        b->setAutoDefault(false);
        auto callback = s.callback;
        connect(b, &QPushButton::clicked, this, [this, callback] {
            if (this->*callback) {
                (this->*callback)();
            }
        });
        buttons_[s.number] = b;
        y += 35;
    }
    auto* back = new QPushButton(QStringLiteral("Zpět"), this);
    back->setObjectName(QStringLiteral("Button8"));
    back->setGeometry(40, 266, 137, 33);
    back->setAutoDefault(false);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    buttons_[8] = back;
    auto* version = new QLabel(QStringLiteral("v1.1"), this);
    version->setGeometry(185, 294, 30, 14);
    QPalette pal = version->palette();
    pal.setColor(QPalette::WindowText, QColor(128, 128, 128));
    version->setPalette(pal);
}

QPushButton* TForm3::button(int number) const {
    return buttons_[number];
}

}  // namespace sidereon
