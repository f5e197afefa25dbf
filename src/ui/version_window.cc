// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/version_window.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QOperatingSystemVersion>
#include <QPushButton>
#include <QSysInfo>
#include <string>

#include "core/os_version.h"
#include "render/window_font.h"
#include "ui/retranslate.h"

namespace sidereon {

// Finds the running system's version and shows it in a small dialog of fixed size. queryOsVersion
// gives the numbers, versionText puts them into one line, and TOSverze shows that line in Label1.
// The dialog's other texts are remembered by their Czech source and filled in by retranslateTexts,
// at the end of the constructor and again at each change of language.
OsVersion queryOsVersion() {
    // Linux and the BSDs report their kernel release ("6.1.0-28-amd64"); elsewhere the
    // platform's own version query answers.
    std::string release = QSysInfo::kernelVersion().toStdString();
    OsVersion v = parseKernelRelease(release);
    // 0.0 is taken to mean that the kernel release gave no version. Qt reports an unknown part as
    // a negative number, which becomes 0 here: 14, -1, -1 turns into 14, 0, 0.
    if (v.OsMajorVersion == 0 && v.OsMinorVersion == 0) {
        QOperatingSystemVersion os = QOperatingSystemVersion::current();
        v.OsMajorVersion = os.majorVersion() < 0 ? 0 : os.majorVersion();
        v.OsMinorVersion = os.minorVersion() < 0 ? 0 : os.minorVersion();
        v.OsBuildNumber = os.microVersion() < 0 ? 0 : os.microVersion();
    }
    return v;
}

QString versionText(const OsVersion& v) {
    return QStringLiteral("  Major: %1  Minor: %2 Build: %3")
        .arg(v.OsMajorVersion)
        .arg(v.OsMinorVersion)
        .arg(v.OsBuildNumber);
}

TOSverze::TOSverze(const OsVersion& version, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TOSverze"));
    rememberText(this, QT_TR_NOOP("Verze vašeho operačního systému"));
    setFont(windowFont());
    setFixedSize(278, 111);
    auto* group = withText(new QGroupBox(this), QT_TR_NOOP("OS verze je:"));
    group->setGeometry(8, 8, 262, 56);
    // Label1 is not remembered, so a change of language leaves its line alone.
    Label1 = new QLabel(versionText(version), group);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 24, 246, 18);
    auto* back = withText(new QPushButton(this), QT_TR_NOOP("Zpět"));
    back->setObjectName(QStringLiteral("Button1"));
    back->setGeometry(101, 74, 75, 25);
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
    // Must follow the last remembered text, since remembering alone does not show it.
    retranslateTexts(this);
}

// A change of language shows every text anew.
void TOSverze::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts(this);
    }
    QDialog::changeEvent(event);
}

}  // namespace sidereon
