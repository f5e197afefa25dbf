// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/file_dialog_types.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace sidereon {

namespace {

// Types and icons from the name and the kind of entry; the file itself is never opened.
// The dialog's model calls this on a thread of its own, so it keeps no state.
class NameOnlyIconProvider : public QFileIconProvider {
  public:
    NameOnlyIconProvider() { setOptions(DontUseCustomDirectoryIcons); }

    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        return QFileIconProvider::icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override {
        const QMimeDatabase mimes;
        if (info.isDir()) {
            return mimes.mimeTypeForName(QStringLiteral("inode/directory")).comment();
        }
        return mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
    }
};

}  // namespace

void tellTypesByName(QFileDialog* dialog) {
    // One for the whole program, never destroyed: the dialogs' models may ask it from their
    // own threads until they are gone.
    static auto* provider = new NameOnlyIconProvider;
    dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    dialog->setIconProvider(provider);
}

}  // namespace sidereon
