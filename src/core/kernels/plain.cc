// SPDX-License-Identifier: GPL-3.0-or-later
// The kernels one double at a time, for processors without the vector paths.
#include "core/kernels/lanes.h"

namespace sidereon::kernels {
namespace {

// Supplies the lane operations for a width of one and builds the plain kernel set from them. A
// vector is a single double and a mask a bool, so each operation is one scalar expression. The
// member names match those of the two-lane type, which lets the same kernelSetOf template take
// either.
struct OneLane {
    using V = double;
    using M = bool;
    static constexpr int kWidth = 1;

    static V load(const double* p) { return *p; }
    static void store(double* p, V v) { *p = v; }
    static V set1(double v) { return v; }
    static V add(V a, V b) { return a + b; }
    static V sub(V a, V b) { return a - b; }
    static V mul(V a, V b) { return a * b; }
    static V div(V a, V b) { return a / b; }
    static V sqrt(V a) { return __builtin_sqrt(a); }
    static V min(V a, V b) { return b < a ? b : a; }
    static double smallest(V a) { return a; }
    static M greater(V a, V b) { return a > b; }
    static M greaterEqual(V a, V b) { return a >= b; }
    static M less(V a, V b) { return a < b; }
    static M notEqual(V a, V b) { return a != b; }
    static M both(M a, M b) { return a && b; }
    static M either(M a, M b) { return a || b; }
    static M butNot(M a, M b) { return a && !b; }
    // The only lane has index 0, so it counts as below `count` from 1 upwards; a count of 0 gives
    // false.
    static M lanesBelow(int count) { return count > 0; }
    static bool any(M m) { return m; }
    static V select(M m, V a, V b) { return m ? a : b; }
    static void addInOrder(double& sum, V term) { sum += term; }
};

}  // namespace

const KernelSet kPlainKernels = kernelSetOf<OneLane>();

}  // namespace sidereon::kernels
