// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sidereon {
struct Model;
}

namespace sidereon::testing {

// The step and the collision pass written as plainly as they can be: 100 x 100 slot
// scans that call BodyDistance for every ordered pair. It is the yardstick for the project's
// faster arrangement, which must give the same bits, and the benchmark's baseline.
void literalSimulationStep(Model& model);
void literalHandleCollisions(Model& model);
void literalTick(Model& model);  // step, then collisions

}  // namespace sidereon::testing
