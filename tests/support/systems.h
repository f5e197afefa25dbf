// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace sidereon {
struct Model;
}

namespace sidereon::testing {

// A small generator whose sequence is fixed by its definition (no library distributions).
struct SplitMix {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
};

// The NT-family default settings, as start-up puts them into effect.
void useDefaultSettings(Model& model);

// `count` bodies at seeded pseudo-random places, velocities, masses and colours, the same on
// every machine. `spread` is the half-width of the square they are scattered over; a small
// one makes them collide.
void addRandomSystem(Model& model, int count, std::uint32_t seed, double spread = 2000.0);

// `count` bodies that stress the step's special cases, the same on every machine: places on a
// coarse grid (many pairs share an x or a y; some pairs coincide), coordinates and
// velocities of +0.0 and -0.0, bodies of mass 0 beside light and heavy ones. Close enough
// that some of them collide.
void addEdgeSystem(Model& model, int count, std::uint32_t seed);

}  // namespace sidereon::testing
