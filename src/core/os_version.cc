// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/os_version.h"

#include <limits>

namespace sidereon {

// Walks the text once with one index shared by the three parts and stores each number as it ends,
// so stopping early leaves the later fields at their default 0.
OsVersion parseKernelRelease(std::string_view release) {
    OsVersion v;
    std::int32_t* parts[] = {&v.OsMajorVersion, &v.OsMinorVersion, &v.OsBuildNumber};
    std::size_t i = 0;
    for (std::int32_t* part : parts) {
        if (i >= release.size() || release[i] < '0' || release[i] > '9') {
            break;
        }
        std::int64_t value = 0;
        for (; i < release.size() && release[i] >= '0' && release[i] <= '9'; ++i) {
            value = value * 10 + (release[i] - '0');
            // Clamping after every digit keeps the next value * 10 + 9 within 64 bits, however
            // many digits follow.
            if (value > std::numeric_limits<std::int32_t>::max()) {
                value = std::numeric_limits<std::int32_t>::max();
            }
        }
        *part = static_cast<std::int32_t>(value);
        if (i >= release.size() || release[i] != '.') {
            break;
        }
        ++i;
    }
    return v;
}

}  // namespace sidereon
