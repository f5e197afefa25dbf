#pragma once

#include <cstdint>

namespace sidereon {
struct Model;
}

namespace sidereon::testing {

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
