// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace sidereon::render_tool {

// One line of progress: "[#####-----]  50% 5/10 frames", the bar `width` characters inside
// its brackets; a total of 0 counts as done.
std::string progressLine(long long done, long long total, int width);

}  // namespace sidereon::render_tool
