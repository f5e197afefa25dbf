// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

namespace sidereon {

// The tool bar's small pictures, drawn here rather than shipped as files.
enum class ToolIcon {
    StartStop,
    Reverse,
    VelocityVectors,
    AccelerationVectors,
    ResetView,
    FullScreen,
    ClearBodies,
    Help,
    Step,  // "Krok": one tick
};

QIcon makeToolIcon(ToolIcon kind);

}  // namespace sidereon
