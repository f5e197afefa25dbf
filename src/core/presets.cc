// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/presets.h"

namespace sidereon {

namespace {

constexpr Color kLime = Color::rgb(0, 255, 0);
constexpr Color kYellow = Color::rgb(255, 255, 0);

constexpr PresetBody kOneBody[] = {{kRed, 0, 0, 0, 0, 1}};
// Equal masses with opposite velocities: the momenta 180 and -180 add to zero, so the pair's
// centre of mass stays at the origin.
constexpr PresetBody kTwoOrbiting[] = {{kLime, -80, 0, 0, 180, 1}, {kRed, 80, 0, 0, -180, 1}};
// Three equal masses 120 degrees apart on a circle of radius 150 (150 * sqrt(3) / 2 cut after
// the tenth decimal), all turning the same way at speed 300.
constexpr PresetBody kLagrange[] = {
    {kRed, 0, 150, -300, 0, 2},
    {kBlue, -129.9038105676, -75, 150, -259.8076211352, 2},
    {kYellow, 129.9038105676, -75, 150, 259.8076211352, 2},
};
// Four equal masses at distance 100 from the origin, all turning the same way: X * VY - Y * VX is
// -32000 for each. A sign changed in one row alone upsets both that and the zero total momentum.
constexpr PresetBody kFourOrbiting[] = {
    {kBlue, -100, 0, 0, 320, 1},
    {kLime, 100, 0, 0, -320, 1},
    {kYellow, 0, 100, 320, 0, 1},
    {kRed, 0, -100, -320, 0, 1},
};
// The heavy body moves too, nearly balancing the light one: 6 * 87 = 522 against -510.
constexpr PresetBody kOneAroundHeavy[] = {{kLime, 0, 0, 0, 87, 6}, {kRed, 200, 0, 0, -510, 1}};
// The light bodies mirror each other, so their pulls on the heavy one cancel and it can start at
// rest.
constexpr PresetBody kTwoAroundHeavy[] = {
    {kRed, 0, 0, 0, 0, 6},
    {kBlue, 200, 0, 0, -450, 1},
    {kYellow, -200, 0, 0, 450, 1},
};

}  // namespace

// The spans view constant arrays of static storage duration, so they stay valid for the whole run.
std::span<const PresetBody> presetBodies(Preset preset) {
    switch (preset) {
        case Preset::OneBody:
            return kOneBody;
        case Preset::TwoOrbiting:
            return kTwoOrbiting;
        case Preset::Lagrange:
            return kLagrange;
        case Preset::FourOrbiting:
            return kFourOrbiting;
        case Preset::OneAroundHeavy:
            return kOneAroundHeavy;
        case Preset::TwoAroundHeavy:
            return kTwoAroundHeavy;
    }
    // Reached only by a value that is no enumerator; the caller gets an empty span.
    return {};
}

std::string_view presetName(Preset preset) {
    switch (preset) {
        case Preset::OneBody:
            return "one-body";
        case Preset::TwoOrbiting:
            return "two-orbiting";
        case Preset::Lagrange:
            return "lagrange";
        case Preset::FourOrbiting:
            return "four-orbiting";
        case Preset::OneAroundHeavy:
            return "one-around-heavy";
        case Preset::TwoAroundHeavy:
            return "two-around-heavy";
    }
    return {};
}

// Compares exactly, case included: "lagrange" is found, "Lagrange" is not. A preset absent from
// kAllPresets could not be found by name.
std::optional<Preset> presetFromName(std::string_view name) {
    for (Preset preset : kAllPresets) {
        if (presetName(preset) == name) {
            return preset;
        }
    }
    return std::nullopt;
}

}  // namespace sidereon
