// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QString>
#include <cstdlib>

namespace sidereon::testing {

#ifndef SIDEREON_ARTIFACTS_DIR
#define SIDEREON_ARTIFACTS_DIR "."
#endif

// Where tests keep pictures for a person to look at: build/artifacts, or SIDEREON_ARTIFACTS.
inline QString artifactPath(const QString& fileName) {
    const char* dir = std::getenv("SIDEREON_ARTIFACTS");
    QString base = QString::fromLocal8Bit(dir != nullptr ? dir : SIDEREON_ARTIFACTS_DIR);
    QDir().mkpath(base);
    return QDir(base).filePath(fileName);
}

}  // namespace sidereon::testing
