// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/os_version.h"

#include <QOperatingSystemVersion>
#include <QSysInfo>

#include "core/os_version.h"

namespace sidereon {

OsVersion queryOsVersion() {
    // Linux and the BSDs report their kernel release ("6.1.0-28-amd64"); elsewhere the
    // platform's own version query answers.
    std::string release = QSysInfo::kernelVersion().toStdString();
    OsVersion v = parseKernelRelease(release);
    if (v.OsMajorVersion == 0 && v.OsMinorVersion == 0) {
        QOperatingSystemVersion os = QOperatingSystemVersion::current();
        v.OsMajorVersion = os.majorVersion() < 0 ? 0 : os.majorVersion();
        v.OsMinorVersion = os.minorVersion() < 0 ? 0 : os.minorVersion();
        v.OsBuildNumber = os.microVersion() < 0 ? 0 : os.microVersion();
    }
    return v;
}

}  // namespace sidereon
