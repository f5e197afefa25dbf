// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_file_dialogs.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>

#include "render/picture.h"
#include "ui/file_dialog_types.h"

namespace sidereon {

namespace {

// What the list shows, and the patterns behind it: "*" lists every file, also those without
// a dot in their name, which "*.*" would hide here.
// Translated at each use, so that a change of language reaches the next dialog.
// A picture is a PNG and nothing else, so its dialog lists PNG files alone.
enum class Kind { System, Picture };

QStringList captions(Kind kind) {
    if (kind == Kind::Picture) {
        return {QCoreApplication::translate("sidereon::QtFileDialogs", "Obrázky PNG (*.png)")};
    }
    return {QCoreApplication::translate("sidereon::QtFileDialogs", "Soubory s planetami  (*.pla)"),
            QCoreApplication::translate("sidereon::QtFileDialogs", "Všechny soubory  (*.*)")};
}
QStringList filters(Kind kind) {
    if (kind == Kind::Picture) {
        return captions(kind);
    }
    return {QCoreApplication::translate("sidereon::QtFileDialogs", "Soubory s planetami  (*.pla)"),
            QCoreApplication::translate("sidereon::QtFileDialogs", "Všechny soubory  (*)")};
}

class FileDialog : public QFileDialog {
  public:
    FileDialog(QWidget* parent, const char* title, Kind kind)
        : QFileDialog(parent), title_(title), kind_(kind) {}

    Kind kind() const { return kind_; }

    // The title and the file types in the language in use; the program may have changed it
    // since the last opening.
    void showTexts() {
        setWindowTitle(QCoreApplication::translate("sidereon::QtFileDialogs", title_));
        setNameFilters(filters(kind_));
        // QFileDialog collapses the double blank of the captions; the list shows them as
        // written.
        if (auto* combo = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            const QStringList texts = captions(kind_);
            for (int i = 0; i < combo->count() && i < texts.size(); ++i) {
                combo->setItemText(i, texts.at(i));
            }
        }
    }

    // The file chosen by the last accepted opening.
    QString chosen;

    void accept() override {
        chosen.clear();
        // A name typed into the open dialog that names a file is that file: the default
        // suffix is only for names that do not exist as typed.
        if (acceptMode() == AcceptOpen) {
            const QString typed = nameEdit() != nullptr ? nameEdit()->text().trimmed() : QString();
            if (!typed.isEmpty() && !typed.contains(QLatin1Char('"'))) {
                const QFileInfo info(directory().filePath(typed));
                if (info.isFile()) {
                    chosen = info.absoluteFilePath();
                    QDialog::accept();
                    return;
                }
            }
        }
        // A picture's name gets ".png" also where it has another suffix ("orbit.v2"), and
        // before the dialog asks about replacing a file, so that it asks about the right one.
        if (kind_ == Kind::Picture && nameEdit() != nullptr) {
            const QString typed = nameEdit()->text().trimmed();
            if (!typed.isEmpty() && !typed.contains(QLatin1Char('"')) &&
                !typed.endsWith(QLatin1Char('/'))) {
                nameEdit()->setText(QString::fromStdString(pngFileName(typed.toStdString())));
            }
        }
        QFileDialog::accept();
        if (result() == Accepted && !selectedFiles().isEmpty()) {
            chosen = selectedFiles().front();
        }
    }

    void done(int r) override {
        // The completer's list is a window of its own; it must not outlive the dialog.
        if (QLineEdit* edit = nameEdit(); edit != nullptr && edit->completer() != nullptr) {
            edit->completer()->popup()->hide();
        }
        QFileDialog::done(r);
    }

    QLineEdit* nameEdit() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

  private:
    const char* title_;
    Kind kind_;
};

QFileDialog* makeDialog(QWidget* parent, const char* title, Kind kind = Kind::System) {
    auto* dialog = new FileDialog(parent, title, kind);
    // Qt's own dialog looks and behaves the same on every desktop, and tests can drive it.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    tellTypesByName(dialog);
    dialog->showTexts();
    dialog->selectNameFilter(captions(kind).front());
    dialog->setDefaultSuffix(kind == Kind::Picture ? QStringLiteral("png") : QStringLiteral("pla"));
    dialog->setSizeGripEnabled(true);
    return dialog;
}

std::optional<std::string> run(QFileDialog* dialog) {
    auto* d = static_cast<FileDialog*>(dialog);
    d->showTexts();
    // Each opening starts with the first filter, whatever was chosen last time.
    d->selectNameFilter(captions(d->kind()).front());
    d->chosen.clear();
    if (d->exec() != QDialog::Accepted || d->chosen.isEmpty()) {
        return std::nullopt;
    }
    return d->chosen.toStdString();
}

}  // namespace

QtFileDialogs::QtFileDialogs(QWidget* parent) {
    SaveDialog1 =
        makeDialog(parent, QT_TRANSLATE_NOOP("sidereon::QtFileDialogs", "Uložit do souboru"));
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);  // asks before overwriting

    OpenDialog1 =
        makeDialog(parent, QT_TRANSLATE_NOOP("sidereon::QtFileDialogs", "Nahrát ze souboru"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);  // folder and file must exist

    SavePictureDialog1 = makeDialog(
        parent, QT_TRANSLATE_NOOP("sidereon::QtFileDialogs", "Uložit obrázek"), Kind::Picture);
    SavePictureDialog1->setObjectName(QStringLiteral("SavePictureDialog1"));
    SavePictureDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SavePictureDialog1->setFileMode(QFileDialog::AnyFile);
}

std::optional<std::string> QtFileDialogs::SavePictureDialog1Execute() {
    return run(SavePictureDialog1);
}

std::optional<std::string> QtFileDialogs::SaveDialog1Execute() {
    return run(SaveDialog1);
}

std::optional<std::string> QtFileDialogs::OpenDialog1Execute() {
    return run(OpenDialog1);
}

}  // namespace sidereon
