#pragma once

#include "core/color.h"

namespace sidereon {

struct Model;

// Per colour byte: r * A + (1 - r) * B, rounded half-even; bits 24-31 are zero.
Color MixColor(Color a, Color b, double r);

// Touching bodies (centres closer than the sum of their radii) merge at their centre of mass,
// or vanish, or both passes run (merging first), as the settings say.
void HandleCollisions(Model& model);

// The contact test itself, exactly as the ordered scans define it.
bool inContact(const Model& model, int i, int j);

}  // namespace sidereon
