// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/system_commands.h"

class QFileDialog;
class QWidget;

namespace sidereon {

// SaveDialog1 and OpenDialog1 of the main window, created once and kept, so each opens where
// the user last was.
class QtFileDialogs : public FileDialogs {
  public:
    explicit QtFileDialogs(QWidget* parent);

    std::optional<std::string> SaveDialog1Execute() override;
    std::optional<std::string> OpenDialog1Execute() override;
    // "Uložit obrázek…": PNG files only; a name chosen ends in ".png".
    std::optional<std::string> SavePictureDialog1Execute();

    QFileDialog* SaveDialog1 = nullptr;
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SavePictureDialog1 = nullptr;
};

}  // namespace sidereon
