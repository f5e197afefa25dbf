// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_user_dialogs.h"
#include "ui/model_texts.h"
#include "ui/text.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>
#include <cerrno>

namespace sidereon {

// Shows the program's messages and yes/no questions as modal boxes over parent_. Text and caption
// go through modelText before they reach the box, and exec() runs its own event loop and returns
// only once the box is closed. The errno of a failed write is turned by reasonText into a sentence
// that stands below the main text.
void QtUserDialogs::showMessage(std::string_view text, std::string_view caption) {
    QMessageBox box(QMessageBox::NoIcon, modelText(caption), modelText(text), QMessageBox::Ok,
                    parent_);
    box.exec();
}

namespace {

// What a failed write's errno means, in the user's words.
QString reasonText(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return QCoreApplication::translate("sidereon::QtUserDialogs",
                                               "Na disku není dost místa.");
        case EACCES:
        case EPERM:
            return QCoreApplication::translate("sidereon::QtUserDialogs",
                                               "Do souboru nebo jeho složky nelze zapisovat.");
        case EROFS:
            return QCoreApplication::translate("sidereon::QtUserDialogs", "Disk je jen pro čtení.");
        case ENOENT:
        case ENOTDIR:
            return QCoreApplication::translate("sidereon::QtUserDialogs",
                                               "Složka souboru neexistuje.");
        case EISDIR:
            return QCoreApplication::translate("sidereon::QtUserDialogs", "Cíl je složka.");
        case ENXIO:
            return QCoreApplication::translate("sidereon::QtUserDialogs", "Z roury nikdo nečte.");
        // Zero means that no errno is known, so the box shows the main text alone.
        case 0:
            return {};
        default:
            // An errno without a sentence of its own keeps its number in the text: error 5 gives
            // "(chyba 5)".
            return QCoreApplication::translate("sidereon::QtUserDialogs",
                                               "Zápis se nezdařil (chyba %1).")
                .arg(error);
    }
}

}  // namespace

void QtUserDialogs::showMessageWithReason(std::string_view text, std::string_view caption,
                                          int error) {
    QMessageBox box(QMessageBox::NoIcon, modelText(caption), modelText(text), QMessageBox::Ok,
                    parent_);
    box.setInformativeText(reasonText(error));
    box.exec();
}

bool QtUserDialogs::askYesNo(std::string_view text, std::string_view caption) {
    QMessageBox box(QMessageBox::NoIcon, modelText(caption), modelText(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    // Escape or closing the box counts as No, which Qt takes as the escape button here, so only
    // Yes gives true.
    return box.exec() == QMessageBox::Yes;
}

}  // namespace sidereon
