// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

// Declares a dialog that shows operating system version numbers, and the function that formats
// them as one line.
class QLabel;

namespace sidereon {

struct OsVersion;

// "Verze vašeho operačního systému".
class TOSverze : public QDialog {
    Q_OBJECT
  public:
    // `version` is read during construction only.
    TOSverze(const OsVersion& version, QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;

  protected:
    void changeEvent(QEvent* event) override;
};

QString versionText(const OsVersion& version);

// The running system's version: platform 2 (the NT family's defaults apply on every current
// system), and the major, minor and build numbers of the kernel release.
OsVersion queryOsVersion();

}  // namespace sidereon
