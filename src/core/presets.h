// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string_view>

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

inline constexpr Preset kAllPresets[] = {Preset::OneBody,        Preset::TwoOrbiting,
                                         Preset::Lagrange,       Preset::FourOrbiting,
                                         Preset::OneAroundHeavy, Preset::TwoAroundHeavy};

// The preset's name outside the window: its example file's stem ("two-orbiting"), the name
// scripts ask for.
std::string_view presetName(Preset preset);
// A name as presetName gives it; nothing for any other text.
std::optional<Preset> presetFromName(std::string_view name);

}  // namespace sidereon
