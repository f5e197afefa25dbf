// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/systems.h"

#include "commands/model.h"
#include "core/integrators/euler.h"
#include "files/settings_apply.h"

namespace sidereon::testing {

// Prepares models for tests: the default settings are applied and the step state reset, or bodies
// drawn from a seeded generator are added through AddBody. The order of the draws is part of each
// system's definition, so adding, dropping or moving one changes the values drawn after it.
// Neither body function clears the model first.
void useDefaultSettings(Model& model) {
    ApplySettingsRecord(model, defaultSettings(PlatformFamily::NT), nullptr);
    resetStepState(model);
}

void addRandomSystem(Model& model, int count, std::uint32_t seed, double spread) {
    // The generator starts afresh on each call, so a second call with the same seed repeats the
    // same draws.
    SplitMix rng{seed};
    for (int i = 0; i < count; ++i) {
        double x = rng.range(-spread, spread);
        double y = rng.range(-spread, spread);
        double vx = rng.range(-50, 50);
        double vy = rng.range(-50, 50);
        double mass = rng.range(0.1, 10);
        // One draw per statement: the order of evaluation of arguments differs by compiler.
        const auto red = static_cast<std::uint8_t>(rng.next() & 0xFF);
        const auto green = static_cast<std::uint8_t>(rng.next() & 0xFF);
        const auto blue = static_cast<std::uint8_t>(rng.next() & 0xFF);
        Color c = Color::rgb(red, green, blue);
        AddBody(model, c, x, y, vx, vy, mass);
    }
}

void addEdgeSystem(Model& model, int count, std::uint32_t seed) {
    SplitMix rng{seed};
    // A coordinate on a grid of 40 units, a signed zero now and then.
    auto coordinate = [&rng] {
        const std::uint64_t pick = rng.next() % 16;
        if (pick == 0) {
            return 0.0;
        }
        if (pick == 1) {
            return -0.0;
        }
        // The remainder 0 to 20 becomes -10 to 10, so places run from -400 to 400; a remainder of
        // 3 gives -280. The cast to int comes before the subtraction, which would wrap around in
        // unsigned arithmetic.
        return 40.0 * static_cast<double>(static_cast<int>(rng.next() % 21) - 10);
    };
    // One pick in four gives +0.0, one gives -0.0, and the other two draw a speed.
    auto velocity = [&rng] {
        const std::uint64_t pick = rng.next() % 4;
        if (pick == 0) {
            return 0.0;
        }
        if (pick == 1) {
            return -0.0;
        }
        return rng.range(-5, 5);
    };
    for (int i = 0; i < count; ++i) {
        const double x = coordinate();
        const double y = coordinate();
        const double vx = velocity();
        const double vy = velocity();
        const std::uint64_t kind = rng.next() % 5;
        // Of five kinds, one is massless, one heavy and three light. A massless body takes no draw
        // for its mass, so bodies use up different numbers of draws.
        const double mass = kind == 0 ? 0.0 : (kind == 1 ? rng.range(20, 60) : rng.range(0.01, 2));
        const auto red = static_cast<std::uint8_t>(rng.next() & 0xFF);
        const auto blue = static_cast<std::uint8_t>(rng.next() & 0xFF);
        AddBody(model, Color::rgb(red, 0x40, blue), x, y, vx, vy, mass);
    }
}

}  // namespace sidereon::testing
