// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The step's pair loops written once over a set of lanes `L` (one double, two or four), for
// the kernel files only. Everything here has internal linkage, so each file keeps its own
// copy built with its own flags.
//
// Why the bits equal those of the ordered double loop: a pair's differences, distance and
// slope roots are the same seen from either body (the differences only change sign), so they
// are worked out once per pair. The lanes run over the partners b > a of one body a: body b's
// sum gets its term from a in a lane, and rows are taken in ascending a, so each b still
// receives its terms in ascending partner order; body a's terms of the row are added to its
// sum one lane after the other, in ascending b. Each term is formed by the same operations in
// the same order as the written formula, and IEEE division and square root are correctly
// rounded in every instruction set. A term that must not count adds -0.0, which leaves every
// sum as it was, the sign of a zero included (+0.0 would turn -0.0 into +0.0).

#include "core/kernels/kernels.h"

namespace sidereon::kernels {
namespace {

template <class L>
double closestSquareIn(const PackedBodies& p) {
    using V = typename L::V;
    const int n = p.count;
    const V inf = L::set1(__builtin_inf());
    V best = inf;
    for (int a = 0; a < n; ++a) {
        const V xa = L::set1(p.x[a]);
        const V ya = L::set1(p.y[a]);
        for (int b = a + 1; b < n; b += L::kWidth) {
            const V dx = L::sub(xa, L::load(p.x + b));
            const V dy = L::sub(ya, L::load(p.y + b));
            const V q = L::add(L::mul(dx, dx), L::mul(dy, dy));
            // A square is never NaN (finite positions), so the smallest value is the same in
            // any order of comparison.
            best = L::min(best, L::select(L::lanesBelow(n - b), q, inf));
        }
    }
    return L::smallest(best);
}

template <class L>
void addForcesIn(PackedBodies& p, double kappa, double timeStep, double factor) {
    using V = typename L::V;
    using M = typename L::M;
    const int n = p.count;
    const V zero = L::set1(0.0);
    const V negZero = L::set1(-0.0);
    const V one = L::set1(1.0);
    const V minusOne = L::set1(-1.0);
    const V vKappa = L::set1(kappa);
    const V vTimeStep = L::set1(timeStep);
    const V vFactor = L::set1(factor);
    for (int a = 0; a < n; ++a) {
        const V xa = L::set1(p.x[a]);
        const V ya = L::set1(p.y[a]);
        const double massA = p.mass[a];
        const V ma = L::set1(massA);
        const V kappaMa = L::set1(kappa * massA);
        const bool aFeels = massA != 0.0;
        double sumX = p.vx[a];
        double sumY = p.vy[a];
        for (int b = a + 1; b < n; b += L::kWidth) {
            const V xb = L::load(p.x + b);
            const V yb = L::load(p.y + b);
            const V mb = L::load(p.mass + b);
            const V dx = L::sub(xa, xb);
            const V dy = L::sub(ya, yb);
            const V d = L::sqrt(L::add(L::mul(dx, dx), L::mul(dy, dy)));
            const V d2 = L::mul(d, d);
            const M live = L::both(L::lanesBelow(n - b), L::notEqual(d2, zero));
            // Sign(x_b - x_a) as seen from a; from b it is the opposite.
            const V tx = L::sub(xb, xa);
            const V ty = L::sub(yb, ya);
            const M posX = L::greater(tx, zero);
            const M negX = L::less(tx, zero);
            const M posY = L::greater(ty, zero);
            const M negY = L::less(ty, zero);
            const M hasX = L::either(posX, negX);
            const M hasY = L::either(posY, negY);
            const V h = L::div(dy, dx);
            const V rootH = L::sqrt(L::add(L::mul(h, h), one));
            const V k = L::div(dx, dy);
            const V rootK = L::sqrt(L::add(L::mul(k, k), one));
            if (aFeels) {
                const V sx = L::select(posX, one, L::select(negX, minusOne, zero));
                const V sy = L::select(posY, one, L::select(negY, minusOne, zero));
                const V f = L::div(L::mul(kappaMa, mb), d2);
                const V acc = L::div(f, ma);
                const V ax = L::select(hasX, L::div(L::mul(sx, acc), rootH), zero);
                const V ay = L::select(hasY, L::div(L::mul(sy, acc), rootK), zero);
                const V termX = L::mul(L::mul(ax, vTimeStep), vFactor);
                const V termY = L::mul(L::mul(ay, vTimeStep), vFactor);
                L::addInOrder(sumX, L::select(live, termX, negZero));
                L::addInOrder(sumY, L::select(live, termY, negZero));
            }
            const V sxB = L::select(posX, minusOne, L::select(negX, one, zero));
            const V syB = L::select(posY, minusOne, L::select(negY, one, zero));
            const V f = L::div(L::mul(L::mul(vKappa, mb), ma), d2);
            const V acc = L::div(f, mb);
            const V ax = L::select(hasX, L::div(L::mul(sxB, acc), rootH), zero);
            const V ay = L::select(hasY, L::div(L::mul(syB, acc), rootK), zero);
            const V termX = L::mul(L::mul(ax, vTimeStep), vFactor);
            const V termY = L::mul(L::mul(ay, vTimeStep), vFactor);
            const M bFeels = L::both(live, L::notEqual(mb, zero));
            L::store(p.vx + b, L::add(L::load(p.vx + b), L::select(bFeels, termX, negZero)));
            L::store(p.vy + b, L::add(L::load(p.vy + b), L::select(bFeels, termY, negZero)));
        }
        p.vx[a] = sumX;
        p.vy[a] = sumY;
    }
}

template <class L>
bool mayTouchIn(const PackedDiscs& p) {
    using V = typename L::V;
    using M = typename L::M;
    const int n = p.count;
    const V half = L::set1(0.5);
    const V smallest = L::set1(1e-300);
    const V margin = L::set1(1.0 + 1e-12);
    for (int a = 0; a < n; ++a) {
        const V xa = L::set1(p.x[a]);
        const V ya = L::set1(p.y[a]);
        const V sizeA = L::set1(p.size[a]);
        for (int b = a + 1; b < n; b += L::kWidth) {
            // inContact's first test, which gives the same answer both ways round: the
            // differences only change sign and the sizes add the same. Halving by a product
            // rounds exactly as the division by 2 does.
            const V dx = L::sub(xa, L::load(p.x + b));
            const V dy = L::sub(ya, L::load(p.y + b));
            const V q = L::add(L::mul(dx, dx), L::mul(dy, dy));
            const V reach = L::mul(L::add(sizeA, L::load(p.size + b)), half);
            const V reach2 = L::mul(reach, reach);
            const M far =
                L::both(L::greaterEqual(reach2, smallest), L::greater(q, L::mul(reach2, margin)));
            if (L::any(L::butNot(L::lanesBelow(n - b), far))) {
                return true;
            }
        }
    }
    return false;
}

// The same arrangement for the other methods' accelerations, in the usual vector form: one
// square root and one division per pair, the terms of body a and of body b sharing them. A
// pair whose distance squared is beyond a double (or not a number, a body having left the
// range within the tick) pulls nothing, as one at distance 0: its term would be 0 x inf, and
// that NaN would reach every body's sum and hold them all.
// With kOffset the positions are x + ox, y + oy, and a pair's difference (x_b - x_a) + (ox_b -
// ox_a) keeps the low bits of small offsets from a common start that the rounded sums would
// lose; without it the bits are those of the plain difference.
template <class L, bool kOffset>
void accelerationsOf(const double* x, const double* y, const double* ox, const double* oy,
                     const double* mass, int n, double kappa, double* ax, double* ay) {
    using V = typename L::V;
    using M = typename L::M;
    const V zero = L::set1(0.0);
    const V negZero = L::set1(-0.0);
    const V inf = L::set1(__builtin_inf());
    const V vKappa = L::set1(kappa);
    for (int a = 0; a < n + kLaneSlack; ++a) {
        ax[a] = 0.0;
        ay[a] = 0.0;
    }
    for (int a = 0; a < n; ++a) {
        const V xa = L::set1(x[a]);
        const V ya = L::set1(y[a]);
        const V ma = L::set1(mass[a]);
        double sumX = ax[a];
        double sumY = ay[a];
        for (int b = a + 1; b < n; b += L::kWidth) {
            V dx = L::sub(L::load(x + b), xa);
            V dy = L::sub(L::load(y + b), ya);
            if constexpr (kOffset) {
                dx = L::add(dx, L::sub(L::load(ox + b), L::set1(ox[a])));
                dy = L::add(dy, L::sub(L::load(oy + b), L::set1(oy[a])));
            }
            const V d2 = L::add(L::mul(dx, dx), L::mul(dy, dy));
            const V d = L::sqrt(d2);
            const M live =
                L::both(L::lanesBelow(n - b), L::both(L::notEqual(d2, zero), L::less(d2, inf)));
            const V q = L::div(vKappa, L::mul(d2, d));
            const V qb = L::mul(q, L::load(mass + b));
            const V qa = L::mul(q, ma);
            L::addInOrder(sumX, L::select(live, L::mul(qb, dx), negZero));
            L::addInOrder(sumY, L::select(live, L::mul(qb, dy), negZero));
            // b's pull towards a is the opposite vector; subtracting +0.0 keeps a -0.0 sum.
            L::store(ax + b, L::sub(L::load(ax + b), L::select(live, L::mul(qa, dx), zero)));
            L::store(ay + b, L::sub(L::load(ay + b), L::select(live, L::mul(qa, dy), zero)));
        }
        ax[a] = sumX;
        ay[a] = sumY;
    }
}

template <class L>
void accelerationsIn(const double* x, const double* y, const double* mass, int n, double kappa,
                     double* ax, double* ay) {
    accelerationsOf<L, false>(x, y, nullptr, nullptr, mass, n, kappa, ax, ay);
}

template <class L>
void offsetAccelerationsIn(const double* x, const double* y, const double* ox, const double* oy,
                           const double* mass, int n, double kappa, double* ax, double* ay) {
    accelerationsOf<L, true>(x, y, ox, oy, mass, n, kappa, ax, ay);
}

template <class L>
constexpr KernelSet kernelSetOf() {
    static_assert(L::kWidth <= kLaneSlack, "a row's last vector must end inside the arrays");
    return KernelSet{&closestSquareIn<L>, &addForcesIn<L>, &mayTouchIn<L>, &accelerationsIn<L>,
                     &offsetAccelerationsIn<L>};
}

}  // namespace
}  // namespace sidereon::kernels
