// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/color.h"

namespace sidereon {

// One body of a system file: 88 bytes, little-endian, built field by field.
struct SystemRecord {
    static constexpr std::size_t kSize = 88;
    using Bytes = std::array<std::uint8_t, kSize>;

    double X = 0, Y = 0, VX = 0, VY = 0;
    double PrevVX = 0, PrevVY = 0, DVX = 0, DVY = 0;
    double Mass = 0, Size = 0;
    Color color{};
};

// The settings file's one record: 80 bytes, little-endian.
struct SettingsRecord {
    static constexpr std::size_t kSize = 80;
    using Bytes = std::array<std::uint8_t, kSize>;

    std::int32_t Accuracy = 0;
    double Kappa = 0;
    double Zoom = 0;
    Color BackgroundColor{};
    std::int32_t CorrectionInterval = 0;
    double StepDetail = 0;
    std::int32_t StepThreshold = 0;
    bool MomentumCorrection = false;
    bool ShowVelocityVectors = false;
    bool ShowAccelerationVectors = false;
    double VelocityVectorScale = 0;
    double AccelerationVectorScale = 0;
    bool MergeOnCollision = false;
    bool AnnihilateOnCollision = false;
    double ReservedValue = 0;
};

SystemRecord::Bytes encode(const SystemRecord& record);
SystemRecord decodeSystemRecord(const std::uint8_t* bytes);  // kSize bytes
SettingsRecord::Bytes encode(const SettingsRecord& record);
SettingsRecord decodeSettingsRecord(const std::uint8_t* bytes);  // kSize bytes

enum class PlatformFamily { NT, Win9x };

// The two default sets; they differ only in the accuracy and the background colour.
SettingsRecord defaultSettings(PlatformFamily family);

}  // namespace sidereon
