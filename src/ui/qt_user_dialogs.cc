// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_user_dialogs.h"
#include "ui/model_texts.h"
#include "ui/text.h"

#include <QMessageBox>
#include <QString>

namespace sidereon {

// The exec call runs a nested event loop, so timers and other events are still handled while the
// caller waits for the box to close.
void QtUserDialogs::showMessage(std::string_view text, std::string_view caption) {
    QMessageBox box(QMessageBox::NoIcon, modelText(caption), modelText(text), QMessageBox::Ok,
                    parent_);
    box.exec();
}

// Escape or closing the box counts as No, because Qt takes a lone No button as the escape button.
bool QtUserDialogs::askYesNo(std::string_view text, std::string_view caption) {
    QMessageBox box(QMessageBox::NoIcon, modelText(caption), modelText(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    return box.exec() == QMessageBox::Yes;
}

}  // namespace sidereon
