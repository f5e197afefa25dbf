// SPDX-License-Identifier: GPL-3.0-or-later
#include "renderer/progress_bar.h"

#include <algorithm>
#include <cstdio>

namespace sidereon::render_tool {

// Builds the progress text in memory and leaves printing to the caller; done is first clamped to
// 0..total, so the bar and the percentage cannot overrun.
std::string progressLine(long long done, long long total, int width) {
    done = std::clamp(done, 0LL, std::max(total, 0LL));
    const double part = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
    width = std::max(width, 0);
    // The cast rounds down: 1 of 3 at width 40 fills 13 cells, and the last cell waits for the
    // final frame.
    const int filled = std::clamp(static_cast<int>(part * width), 0, width);
    std::string line;
    line.reserve(static_cast<std::size_t>(width) + 40);
    line.push_back('[');
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(width - filled), '-');
    line.push_back(']');
    char tail[64];
    std::snprintf(tail, sizeof tail, " %3d%% %lld/%lld frames", static_cast<int>(part * 100), done,
                  total);
    line.append(tail);
    return line;
}

}  // namespace sidereon::render_tool
