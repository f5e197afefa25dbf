// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/body_table.h"

namespace sidereon {

// What IAS15 carries from one tick to the next, for 2 coordinates of up to 100 bodies: the
// length its next substep wants, the polynomial of the last substep's accelerations from which
// the next one is predicted, and the low parts of the compensated sums. A coordinate's index
// is the body's place among the active ones, plus kMaxBodies for y.
struct Ias15State {
    static constexpr int kCoordinates = 2 * kMaxBodies;
    double dt = 0.0;                 // the next full substep's length (a magnitude)
    double dtDone = 0.0;             // the last accepted substep's length; 0: none to predict from
    double b[7][kCoordinates] = {};  // the last substep's a(h) = a0 + b_0 h + ... + b_6 h^7
    double e[7][kCoordinates] = {};  // what the prediction gave for it
    double csx[kCoordinates] = {};   // the positions' low parts: x = table's X + csx
    double csv[kCoordinates] = {};   // and the velocities'
};

}  // namespace sidereon
