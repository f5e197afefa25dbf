// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include "core/color.h"

namespace sidereon {

// The six ready-made systems, named after the preset window's buttons.
enum class Preset {
    OneBody,         // SpeedButton1
    TwoOrbiting,     // SpeedButton2
    Lagrange,        // SpeedButton3
    FourOrbiting,    // SpeedButton4
    OneAroundHeavy,  // SpeedButton5
    TwoAroundHeavy,  // SpeedButton6
};

struct PresetBody {
    Color color;
    double X, Y, VX, VY, Mass;
};

// The bodies of a preset in the order they are added.
std::span<const PresetBody> presetBodies(Preset preset);

}  // namespace sidereon
