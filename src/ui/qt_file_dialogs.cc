#include "ui/qt_file_dialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QStringList>

namespace sidereon {

namespace {

const QStringList& filters() {
    static const QStringList list = {QStringLiteral("Soubory s planetami  (*.pla)"),
                                     QStringLiteral("Všechny soubory  (*.*)")};
    return list;
}

QFileDialog* makeDialog(QWidget* parent, const QString& title) {
    auto* dialog = new QFileDialog(parent, title);
    dialog->setObjectName(title);
    // Qt's own dialog looks and behaves the same on every desktop, and tests can drive it.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setNameFilters(filters());
    dialog->selectNameFilter(filters().front());
    // QFileDialog collapses the double blank of the captions; the list shows them as written.
    if (auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        for (int i = 0; i < combo->count() && i < filters().size(); ++i) {
            combo->setItemText(i, filters().at(i));
        }
    }
    dialog->setDefaultSuffix(QStringLiteral("pla"));
    dialog->setSizeGripEnabled(true);
    return dialog;
}

std::optional<std::string> run(QFileDialog* dialog) {
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog->selectedFiles().front().toStdString();
}

}  // namespace

QtFileDialogs::QtFileDialogs(QWidget* parent) {
    SaveDialog1 = makeDialog(parent, QStringLiteral("Uložit do souboru"));
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);  // asks before overwriting

    OpenDialog1 = makeDialog(parent, QStringLiteral("Nahrát ze souboru"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);  // folder and file must exist
}

std::optional<std::string> QtFileDialogs::SaveDialog1Execute() {
    return run(SaveDialog1);
}

std::optional<std::string> QtFileDialogs::OpenDialog1Execute() {
    return run(OpenDialog1);
}

}  // namespace sidereon
