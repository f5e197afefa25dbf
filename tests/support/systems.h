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

}  // namespace sidereon::testing
