// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace sidereon {

// A stored colour: 0x00BBGGRR for an RGB colour (red in the low byte), or 0x80000000 plus an
// index for one of the desktop's scheme colours, which the window resolves when it paints.
struct Color {
    std::uint32_t value = 0;

    static constexpr std::uint32_t kSystemFlag = 0x80000000u;

    static constexpr Color rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return Color{static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
                     (static_cast<std::uint32_t>(blue) << 16)};
    }
    static constexpr Color system(std::uint32_t index) { return Color{kSystemFlag | index}; }

    constexpr bool isSystem() const { return (value & kSystemFlag) != 0; }
    constexpr std::uint32_t systemIndex() const { return value & ~kSystemFlag; }
    constexpr std::uint8_t red() const { return static_cast<std::uint8_t>(value & 0xFF); }
    constexpr std::uint8_t green() const { return static_cast<std::uint8_t>((value >> 8) & 0xFF); }
    constexpr std::uint8_t blue() const { return static_cast<std::uint8_t>((value >> 16) & 0xFF); }

    friend constexpr bool operator==(Color, Color) = default;
};

// Scheme colour indices the program uses.
namespace system_color {
inline constexpr std::uint32_t kWindow = 5;
inline constexpr std::uint32_t kWindowText = 8;
inline constexpr std::uint32_t kButtonFace = 15;
inline constexpr std::uint32_t kButtonShadow = 16;
inline constexpr std::uint32_t kInactiveCaptionText = 19;
inline constexpr std::uint32_t kInfoText = 23;
inline constexpr std::uint32_t kInfoBackground = 24;
}  // namespace system_color

inline constexpr Color kSilver{0x00C0C0C0u};
inline constexpr Color kBlack{0x00000000u};
inline constexpr Color kBlue{0x00FF0000u};
inline constexpr Color kRed{0x000000FFu};
inline constexpr Color kWhite{0x00FFFFFFu};

}  // namespace sidereon
