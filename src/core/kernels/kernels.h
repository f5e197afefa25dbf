// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The inner loops of the step and of the contact screen, one set per instruction set. Their
// files are built with their own target flags, so this header holds plain data and
// declarations only: an inline function compiled for AVX2 in one of them could otherwise be
// the copy the linker keeps for the whole program.

namespace sidereon::kernels {

// Room for one widest vector past the last body, so that a row's last vector loads and
// stores inside the arrays; the slack holds zeros and is never read back.
inline constexpr int kLaneSlack = 4;
inline constexpr int kPackedCapacity = 100 + kLaneSlack;  // kMaxBodies (stages.h checks it)

// The active bodies of one step, in ascending slot order, with kLaneSlack zeros past the
// last one; every method keeps its bodies' phase in it. For addForces `vx` and `vy` come in
// as the velocities before the forces and go out as each body's sum of its partners' terms.
struct PackedBodies {
    alignas(32) double x[kPackedCapacity];
    alignas(32) double y[kPackedCapacity];
    alignas(32) double mass[kPackedCapacity];
    alignas(32) double vx[kPackedCapacity];
    alignas(32) double vy[kPackedCapacity];
    int count = 0;
};

// The active bodies for the contact test, in ascending slot order, with the same slack.
struct PackedDiscs {
    alignas(32) double x[kPackedCapacity];
    alignas(32) double y[kPackedCapacity];
    alignas(32) double size[kPackedCapacity];
    int count;
};

struct KernelSet {
    // The smallest squared distance of any pair; +infinity for fewer than two bodies.
    double (*closestSquare)(const PackedBodies& bodies);
    // Adds every pair's velocity changes to both bodies' sums, each sum in ascending order of
    // the partners' slots, with the written formula; a pair at distance 0 and a body of mass 0
    // add nothing.
    void (*addForces)(PackedBodies& bodies, double kappa, double timeStep, double factor);
    // False only when the square test proves that no pair can be in contact.
    bool (*mayTouch)(const PackedDiscs& discs);
    // The accelerations of `n` bodies, Kappa m r / |r|^3 summed over the partners in
    // ascending order (a body of mass 0 feels them too, and exerts nothing; a pair at
    // distance 0, or with a distance squared beyond a double, adds nothing). `x`, `y` and
    // `mass` hold kLaneSlack zeros past the last body; `ax` and `ay` have room for them and
    // are written whole.
    void (*accelerations)(const double* x, const double* y, const double* mass, int n, double kappa,
                          double* ax, double* ay);
    // The same at x + ox, y + oy, for offsets from a common start: a pair's difference is
    // (x_b - x_a) + (ox_b - ox_a), whose parts each round relative to themselves, so that a
    // close pair far from the origin is not blurred by its positions' rounding. `ox` and `oy`
    // hold kLaneSlack zeros past the last body too.
    void (*offsetAccelerations)(const double* x, const double* y, const double* ox,
                                const double* oy, const double* mass, int n, double kappa,
                                double* ax, double* ay);
};

// The kernels of the path in use (paths.h chooses it).
const KernelSet& activeKernels();

extern const KernelSet kPlainKernels;
#if defined(__x86_64__)
extern const KernelSet kSse2Kernels;
extern const KernelSet kAvx2Kernels;
#endif

}  // namespace sidereon::kernels
