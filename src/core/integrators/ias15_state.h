#pragma once

#include "core/body_table.h"

namespace sidereon {

// What IAS15 carries from one tick to the next, for 2 coordinates of up to 100 bodies: its
// next substep's length and the polynomial of the last substep's accelerations, from which the
// next one is predicted. ias15.cc says what each array holds.
struct Ias15State {
    static constexpr int kCoordinates = 2 * kMaxBodies;
    double dt = 0.0;      // the next substep's length; 0 before the first
    double dtDone = 0.0;  // the length of the last accepted substep
    double b[7][kCoordinates] = {};
    double e[7][kCoordinates] = {};
    double csx[kCoordinates] = {};  // compensated sums' carries of the positions
    double csv[kCoordinates] = {};  // and of the velocities
};

}  // namespace sidereon
