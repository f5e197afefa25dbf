// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The constants of IAS15's Gauss-Radau substep, worked out by the compiler from the eight
// spacings so that no long table of digits can hold a typo, and the seventh root of its
// step-size control. For ias15.cc and its tests.

#include <cmath>

namespace sidereon::integrators::ias15 {

// The fraction of the substep at which the accelerations are taken: 0 and the seven roots in
// (0, 1) of the Radau polynomial (P_7(2h - 1) + P_8(2h - 1)) / h, so that the quadrature over
// the eight is exact to degree 14.
inline constexpr int kSpacings = 8;
inline constexpr double kSpacing[kSpacings] = {
    0.0,
    0.0562625605369221464656521910318,
    0.180240691736892364987579942780,
    0.352624717113169637373907769648,
    0.547153626330555383001448554766,
    0.734210177215410531523210605558,
    0.885320946839095768090359771030,
    0.977520613561287501891174488626,
};

// Within a substep the accelerations are a0 + b_0 h + b_1 h^2 + ... + b_6 h^7 for h in
// [0, 1]. The iteration works on the Newton form a0 + g_1 h + g_2 h (h - h_1) + ... + g_7 h
// (h - h_1) ... (h - h_6), whose g_n are divided differences of the accelerations at the
// first n + 1 spacings, and converts between the two.
struct Coefficients {
    // c[n][k]: the coefficient of h^(k+1) in h (h - h_1) ... (h - h_(n-1)), n = 1..7; so
    // b_k = sum over n > k of c[n][k] g_n, and c[n][n-1] = 1.
    double c[kSpacings][7] = {};
    // d[n][k]: the share of b_k in g_n, g_n = sum over k >= n - 1 of d[n][k] b_k (c's
    // transpose inverted).
    double d[kSpacings][7] = {};
    // 1 / (h_n - h_m) for m < n: divided differences multiply rather than divide.
    double reciprocal[kSpacings][kSpacings] = {};
    // The positions at spacing n (n = 8: the substep's end, h = 1) are
    // x0 + h dt v0 + dt^2 (half[n] a0 + sum of position[n][k] b_k):
    // position[n][k] = h^(k+3) / ((k+2)(k+3)), half[n] = h^2 / 2.
    double position[kSpacings + 1][7] = {};
    double half[kSpacings + 1] = {};
    // The velocity at the end, v0 + dt (a0 + sum of velocity[k] b_k): velocity[k] = 1 / (k+2).
    double velocity[7] = {};
};

constexpr Coefficients makeCoefficients() {
    Coefficients co;
    for (int n = 1; n < kSpacings; ++n) {
        // The product, from the constant term up: p[j] is the coefficient of h^j.
        double p[kSpacings + 1] = {1.0};
        for (int m = 0; m < n; ++m) {
            for (int j = m + 1; j > 0; --j) {
                p[j] = p[j - 1] - kSpacing[m] * p[j];
            }
            p[0] = -kSpacing[m] * p[0];
        }
        for (int k = 0; k < n; ++k) {
            co.c[n][k] = p[k + 1];
        }
    }
    // b = c^T g is triangular with a unit diagonal: g_n = b_(n-1) - sum over m > n of
    // c[m][n-1] g_m, solved from g_7 down.
    for (int n = kSpacings - 1; n >= 1; --n) {
        for (int k = 0; k < 7; ++k) {
            double v = k == n - 1 ? 1.0 : 0.0;
            for (int m = n + 1; m < kSpacings; ++m) {
                v -= co.c[m][n - 1] * co.d[m][k];
            }
            co.d[n][k] = v;
        }
    }
    for (int n = 1; n < kSpacings; ++n) {
        for (int m = 0; m < n; ++m) {
            co.reciprocal[n][m] = 1.0 / (kSpacing[n] - kSpacing[m]);
        }
    }
    for (int n = 0; n <= kSpacings; ++n) {
        const double h = n < kSpacings ? kSpacing[n] : 1.0;
        double power = h * h * h;
        co.half[n] = h * h / 2.0;
        for (int k = 0; k < 7; ++k) {
            co.position[n][k] = power / ((k + 2.0) * (k + 3.0));
            power *= h;
        }
    }
    for (int k = 0; k < 7; ++k) {
        co.velocity[k] = 1.0 / (k + 2.0);
    }
    return co;
}

inline constexpr Coefficients kCoefficients = makeCoefficients();

// z^(1/7) for z >= 0, by arithmetic alone so that every machine gets the same bits: z is
// reduced to [0.5, 64) by a power of 2^7, and Newton's method for y^7 = u, started above the
// root, falls to it monotonically until rounding stops it.
inline double seventhRoot(double z) {
    if (!(z > 0.0)) {
        return 0.0;
    }
    if (z == INFINITY) {
        return z;
    }
    int exponent = 0;
    const double mantissa = std::frexp(z, &exponent);
    int k = exponent / 7;
    int r = exponent % 7;
    if (r < 0) {
        r += 7;
        k -= 1;
    }
    const double u = std::ldexp(mantissa, r);
    double y = 2.0;  // 64^(1/7) < 1.82
    for (;;) {
        const double y2 = y * y;
        // Written as a correction, the rounding falls on the small term.
        const double next = y - (y - u / (y2 * y2 * y2)) / 7.0;
        if (!(next < y)) {
            break;
        }
        y = next;
    }
    return std::ldexp(y, k);
}

}  // namespace sidereon::integrators::ias15
