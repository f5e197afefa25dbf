// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace sidereon {

struct OsVersion {
    std::int32_t OsPlatformId = 2;  // 2 NT family, 1 9x family
    std::int32_t OsMajorVersion = 0;
    std::int32_t OsMinorVersion = 0;
    std::int32_t OsBuildNumber = 0;
};

// "6.1.0-28-amd64" gives 6, 1 and 0: the leading dot-separated numbers, missing ones 0. The
// platform is always 2, so the NT family's defaults apply.
OsVersion parseKernelRelease(std::string_view release);

}  // namespace sidereon
