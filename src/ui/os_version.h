// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sidereon {

struct OsVersion;

// The running system's version: platform 2 (the NT family's defaults apply on every current
// system), and the major, minor and build numbers of the kernel release.
OsVersion queryOsVersion();

}  // namespace sidereon
