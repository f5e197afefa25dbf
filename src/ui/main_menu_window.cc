// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_menu_window.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>

#include "render/window_font.h"
#include "ui/retranslate.h"

namespace sidereon {

// Builds the main menu from a table: each row becomes a button with a caption, a hint and the
// callback it runs. A click looks the callback up in the dialog at that moment, so the owner can
// set callbacks after construction, and an unset one does nothing. The click handler doesn't close
// the menu itself; Zpět rejects it.
TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm3"));
    rememberText(this, QT_TR_NOOP("Hlavní Nabídka"));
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
    // Rows run from top to bottom on screen; the number names the button and is its index in
    // buttons_.
    const Entry entries[] = {
        {7, QT_TRANSLATE_NOOP("sidereon::TForm3", "Hotové systémy"),
         QT_TRANSLATE_NOOP("sidereon::TForm3", "Typy planetárních systémů"), &TForm3::onPresets},
        {6, QT_TRANSLATE_NOOP("sidereon::TForm3", "Nastavení"),
         QT_TRANSLATE_NOOP("sidereon::TForm3", "Vzhled, funkce, možnosti ..."),
         &TForm3::onSettings},
        {5, QT_TRANSLATE_NOOP("sidereon::TForm3", "Nahrát ze souboru"),
         QT_TRANSLATE_NOOP("sidereon::TForm3", "Nahrát"), &TForm3::onLoad},
        {4, QT_TRANSLATE_NOOP("sidereon::TForm3", "Uložit do souboru"),
         QT_TRANSLATE_NOOP("sidereon::TForm3", "Uložit"), &TForm3::onSave},
        {3, QT_TRANSLATE_NOOP("sidereon::TForm3", "O programu"),
         QT_TRANSLATE_NOOP("sidereon::TForm3", "O výtvoru autora"), &TForm3::onAbout},
        {2, QT_TRANSLATE_NOOP("sidereon::TForm3", "Pomoc"),
         QT_TRANSLATE_NOOP("sidereon::TForm3", "Rady ohledně programu"), &TForm3::onHelp},
        {1, QT_TRANSLATE_NOOP("sidereon::TForm3", "Konec "),
         QT_TRANSLATE_NOOP("sidereon::TForm3", "Opravdu?"), &TForm3::onExit},
    };
    // Buttons 33 high at a step of 35 leave gaps of 2: the seventh starts at 8 + 6 * 35 = 218 and
    // ends at 251, above Zpět at 266.
    int y = 8;
    for (const Entry& s : entries) {
        auto* b = withText(new QPushButton(this), s.caption);
        b->setObjectName(QStringLiteral("Button%1").arg(s.number));
        rememberToolTip(b, s.hint);
        b->setGeometry(40, y, 137, 33);
        // With this off for all eight buttons, the dialog has no default button for Enter to
        // press.
        b->setAutoDefault(false);
        // Copied because the table and s are gone once the constructor returns, while the lambda
        // lives on with the connection.
        auto callback = s.callback;
        connect(b, &QPushButton::clicked, this, [this, callback] {
            if (this->*callback) {
                (this->*callback)();
            }
        });
        buttons_[s.number] = b;
        y += 35;
    }
    auto* back = withText(new QPushButton(this), QT_TR_NOOP("Zpět"));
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
    retranslateTexts(this);
}

// A change of language shows every text anew.
void TForm3::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts(this);
    }
    QDialog::changeEvent(event);
}

// The number must be within 0 to 8, as it indexes the array unchecked; 0 gives null, since
// numbering starts at 1.
QPushButton* TForm3::button(int number) const {
    return buttons_[number];
}

}  // namespace sidereon
