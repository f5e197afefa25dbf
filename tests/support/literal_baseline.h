// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sidereon {
struct Model;
}

namespace sidereon::testing {

// The standard tick (step, then the collision passes) as fast as its own order of
// operations allows: the same ordered scans and the same formulas as literalTick, each
// ordered pair worked out on its own, but plain loops over the active slots, the distance
// inlined, the panels formatted on the stack and the range rules checked once per body.
// It is the benchmark's baseline, and it gives the bits of literalTick.
void baselineTick(Model& model);

}  // namespace sidereon::testing
