// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QFileDialog;

namespace sidereon {

// Makes Qt's own file dialog tell each listed file's type and icon by its name alone. By
// default it reads a file's first bytes to tell its type, and a read of some files never
// returns (/proc/kmsg): the dialog, and with it the window, would hang for good. Every file
// dialog of the program calls this.
void tellTypesByName(QFileDialog* dialog);

}  // namespace sidereon
