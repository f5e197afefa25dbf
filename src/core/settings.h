// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "core/color.h"

namespace sidereon {

// The settings in effect. The values here are the ones that hold before the settings file is
// first read; reading it replaces every one of them. The zoom lives in the view state.
struct Settings {
    double Kappa = 0.0;
    double TimeStep = 0.01;  // 1 / accuracy
    Color BackgroundColor = kSilver;
    std::int32_t CorrectionInterval = 0;
    double StepDetail = 0.0;
    double StepThreshold = 0.0;
    bool MomentumCorrection = false;
    bool ShowVelocityVectors = false;
    bool ShowAccelerationVectors = false;
    double VelocityVectorScale = 0.0;
    double AccelerationVectorScale = 0.0;
    bool MergeOnCollision = false;
    bool AnnihilateOnCollision = false;
};

}  // namespace sidereon
