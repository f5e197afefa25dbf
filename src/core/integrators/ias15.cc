// SPDX-License-Identifier: GPL-3.0-or-later
// IAS15, the 15th-order integrator of Rein and Spiegel (MNRAS 446 (2015) 1424) on Everhart's
// Gauss-Radau substep (1985). Within a substep the accelerations are a polynomial of degree 7
// in the substep's fraction; a predictor-corrector iteration fits it to the accelerations at
// the seven Radau spacings, its last coefficient sizes the next substep, and the next
// substep's polynomial is extrapolated from it. A tick takes the substeps its error needs and
// lands on the tick's end; positions and velocities are compensated sums whose low parts
// carry over to the next tick.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

#include "core/integrators/ias15_coefficients.h"
#include "core/integrators/stages.h"

namespace sidereon::integrators {

namespace {

using ias15::kCoefficients;
using ias15::kSpacing;

constexpr double kEpsilon = 1e-9;       // the paper's error constant
constexpr double kSafety = 0.25;        // a substep wanting less than this is redone
constexpr double kConverged = 1e-16;    // b_6's change against the accelerations
constexpr int kMaxIterations = 12;      // the iteration gives up past this
constexpr double kNoPrediction = 20.0;  // a substep this many times longer starts from b = 0
// The work one tick may take, in pair terms (a body alone counts as one pair): counted, not
// timed, so that every machine holds the same ticks. It is the only bound: about 6.3 * 10^5
// orbits of a binary alone in one tick, about 127 among 100 bodies.
constexpr double kPairBudget = 5e8;
constexpr int kY = kMaxBodies;  // where y starts in a coordinate array

constexpr auto kBinomial = [] {
    struct {
        double v[8][8] = {};
    } t;
    for (int n = 0; n < 8; ++n) {
        t.v[n][0] = t.v[n][n] = 1.0;
        for (int k = 1; k < n; ++k) {
            t.v[n][k] = t.v[n - 1][k - 1] + t.v[n - 1][k];
        }
    }
    return t;
}();

// The working arrays of one tick.
struct Work {
    PackedBodies p;    // the substep's start, the compensated sums' high parts
    Accelerations a0;  // at p
    Accelerations at;  // at the latest spacing
    // The positions at that spacing less p's high parts. The pair loop keeps them apart from
    // p: rounded into positions far from the origin they would blur a close pair's pull, and
    // b_6's divided differences would turn that noise into the error estimate.
    alignas(32) double nx[kPackedCapacity];
    alignas(32) double ny[kPackedCapacity];
    alignas(32) double g[7][Ias15State::kCoordinates];
};

// One coordinate axis of the working arrays, `base` its offset in the coordinate arrays.
struct Axis {
    double* x;
    double* v;
    const double* a0;
    const double* at;
    double* node;
    int base;
};

Axis axisOf(Work& w, int axis) {
    if (axis == 0) {
        return {w.p.x, w.p.vx, w.a0.ax, w.at.ax, w.nx, 0};
    }
    return {w.p.y, w.p.vy, w.a0.ay, w.at.ay, w.ny, kY};
}

// A maximum that keeps a NaN once it has met one, so that one test at the end finds it.
inline void keepMax(double& m, double v) {
    m = (v > m || v != v) ? v : m;
}

struct Maxima {
    double change = 0.0;  // |change of b_6| in the last iteration
    double a = 0.0;       // |a| at the last spacing
    double b6 = 0.0;      // |b_6|
};

// Positions at spacing N from the substep's polynomial, as offsets from p.
template <int N>
void positionsAt(Work& w, const Ias15State& s, int n, double dt) {
    constexpr const double* weight = kCoefficients.position[N];
    constexpr double half = kCoefficients.half[N];
    const double dt2 = dt * dt;
    const double hdt = kSpacing[N] * dt;
    for (int axis = 0; axis < 2; ++axis) {
        const Axis ax = axisOf(w, axis);
        for (int i = 0; i < n; ++i) {
            const int c = ax.base + i;
            double sum = weight[6] * s.b[6][c];
            for (int k = 5; k >= 0; --k) {
                sum += weight[k] * s.b[k][c];
            }
            sum += half * ax.a0[i];
            ax.node[i] = s.csx[c] + (sum * dt2 + ax.v[i] * hdt);
        }
    }
}

// Takes the accelerations at spacing N into g_N by divided differences, and its change into b.
template <int N>
void absorb(Work& w, Ias15State& s, int n, Maxima& m) {
    constexpr const double* r = kCoefficients.reciprocal[N];
    constexpr const double* c = kCoefficients.c[N];
    for (int axis = 0; axis < 2; ++axis) {
        const Axis ax = axisOf(w, axis);
        for (int i = 0; i < n; ++i) {
            const int j = ax.base + i;
            double g = (ax.at[i] - ax.a0[i]) * r[0];
            for (int q = 1; q < N; ++q) {
                g = (g - w.g[q - 1][j]) * r[q];
            }
            const double change = g - w.g[N - 1][j];
            w.g[N - 1][j] = g;
            for (int k = 0; k < N; ++k) {
                s.b[k][j] += c[k] * change;
            }
            if constexpr (N == 7) {
                keepMax(m.change, std::fabs(change));
                keepMax(m.a, std::fabs(ax.at[i]));
                keepMax(m.b6, std::fabs(s.b[6][j]));
            }
        }
    }
}

// One pass of the predictor-corrector over the seven spacings; the pair loop's evaluations.
template <int... N>
void sweep(Work& w, Ias15State& s, int n, double kappa, double dt, Maxima& m,
           std::integer_sequence<int, N...>) {
    (
        [&] {
            positionsAt<N + 1>(w, s, n, dt);
            accelerationsAt(w.p.x, w.p.y, w.nx, w.ny, w.p.mass, n, kappa, w.at);
            absorb<N + 1>(w, s, n, m);
        }(),
        ...);
}

void gFromB(Work& w, const Ias15State& s, int n) {
    const auto& d = kCoefficients.d;
    for (int axis = 0; axis < 2; ++axis) {
        const int base = axis * kY;
        for (int i = 0; i < n; ++i) {
            const int j = base + i;
            for (int q = 1; q <= 7; ++q) {
                double g = d[q][6] * s.b[6][j];
                for (int k = 5; k >= q - 1; --k) {
                    g += d[q][k] * s.b[k][j];
                }
                w.g[q - 1][j] = g;
            }
        }
    }
}

template <class F>
void eachCoordinate(int n, F f) {
    for (int axis = 0; axis < 2; ++axis) {
        const int base = axis * kY;
        for (int i = 0; i < n; ++i) {
            f(base + i);
        }
    }
}

void clearPolynomial(Ias15State& s, int n) {
    for (int k = 0; k < 7; ++k) {
        eachCoordinate(n, [&](int j) { s.b[k][j] = s.e[k][j] = 0.0; });
    }
}

// The next substep's b, q times as long as the last one and starting at its end: the last
// polynomial re-expanded about its end (Everhart's extrapolation), plus the amount by which
// the last prediction missed.
void predict(Ias15State& s, int n, double q) {
    double power[7];
    power[0] = q;
    for (int k = 1; k < 7; ++k) {
        power[k] = power[k - 1] * q;
    }
    eachCoordinate(n, [&](int j) {
        double b[7];
        for (int k = 0; k < 7; ++k) {
            b[k] = s.b[k][j];
        }
        for (int k = 0; k < 7; ++k) {
            double sum = kBinomial.v[7][k + 1] * b[6];
            for (int i = 5; i >= k; --i) {
                sum += kBinomial.v[i + 1][k + 1] * b[i];
            }
            const double extrapolated = power[k] * sum;
            s.b[k][j] = extrapolated + (b[k] - s.e[k][j]);
            s.e[k][j] = extrapolated;
        }
    });
}

// The same polynomial over a substep from the same start, r times as long.
void rescale(Ias15State& s, int n, double r) {
    double power = 1.0;
    for (int k = 0; k < 7; ++k) {
        power *= r;
        eachCoordinate(n, [&](int j) {
            s.b[k][j] *= power;
            s.e[k][j] *= power;
        });
    }
}

// a + b = sum + error exactly (Knuth's two-sum).
inline void addCompensated(double& sum, double& low, double increment) {
    const double a = sum;
    const double b = increment + low;
    const double s = a + b;
    const double bb = s - a;
    low = (a - (s - bb)) + (b - bb);
    sum = s;
}

// Moves the substep's start to its end; false when a value is no longer finite.
bool finish(Work& w, Ias15State& s, int n, double dt) {
    constexpr const double* weight = kCoefficients.position[ias15::kSpacings];
    constexpr const double* vweight = kCoefficients.velocity;
    const double dt2 = dt * dt;
    bool finite = true;
    for (int axis = 0; axis < 2; ++axis) {
        const Axis ax = axisOf(w, axis);
        for (int i = 0; i < n; ++i) {
            const int j = ax.base + i;
            double sx = weight[6] * s.b[6][j];
            double sv = vweight[6] * s.b[6][j];
            for (int k = 5; k >= 0; --k) {
                sx += weight[k] * s.b[k][j];
                sv += vweight[k] * s.b[k][j];
            }
            sx += 0.5 * ax.a0[i];
            sv += ax.a0[i];
            addCompensated(ax.x[i], s.csx[j], sx * dt2 + ax.v[i] * dt);
            addCompensated(ax.v[i], s.csv[j], sv * dt);
            finite = finite & (std::fabs(ax.x[i]) <= DBL_MAX) & (std::fabs(ax.v[i]) <= DBL_MAX);
        }
    }
    return finite;
}

// (epsilon / epsilon_b)^(1/7) with epsilon_b = max |b_6| / max |a|: how much longer the
// substep could have been. +infinity when there is nothing to measure.
double lengthRatio(const Maxima& m) {
    if (m.b6 == 0.0) {
        return INFINITY;
    }
    if (m.a == 0.0) {
        return 0.0;
    }
    return ias15::seventhRoot(kEpsilon / (m.b6 / m.a));
}

// The next substep's length: full substeps while two or more fit; the last two share what is
// left, so that the tick never ends on a sliver whose own estimate would steer the next tick.
double nextLength(double natural, double remaining) {
    if (natural >= remaining) {
        return remaining;
    }
    if (2.0 * natural > remaining) {
        return 0.5 * remaining;
    }
    return natural;
}

// b for a substep of length tau: the refused substep's rescaled, the last accepted one's
// extrapolated, or nothing. Says whether b now comes from a prediction.
bool startPolynomial(Ias15State& s, int n, double tau, double rejectedTau, bool predicted) {
    if (rejectedTau != 0.0) {
        rescale(s, n, tau / rejectedTau);
        return predicted;
    }
    if (s.dtDone > 0.0 && tau <= kNoPrediction * s.dtDone) {
        predict(s, n, tau / s.dtDone);
        return true;
    }
    clearPolynomial(s, n);
    return false;
}

// The accelerations at the substep's start, where the offsets are the low parts.
void startAccelerations(Work& w, const Ias15State& s, int n, double kappa) {
    for (int i = 0; i < n; ++i) {
        w.nx[i] = s.csx[i];
        w.ny[i] = s.csx[kY + i];
    }
    accelerationsAt(w.p.x, w.p.y, w.nx, w.ny, w.p.mass, n, kappa, w.a0);
}

// The predictor-corrector's passes until b_6 settles; `evaluations` counts the pair loops.
Maxima converge(Work& w, Ias15State& s, int n, double kappa, double dt, double& evaluations) {
    gFromB(w, s, n);
    Maxima m;
    double lastError = INFINITY;
    for (int iteration = 1;; ++iteration) {
        m = Maxima{};
        sweep(w, s, n, kappa, dt, m, std::make_integer_sequence<int, 7>{});
        evaluations += 7.0;
        const double error = m.change == 0.0 ? 0.0 : m.change / m.a;
        // Past the second pass a change that no longer shrinks is rounding.
        if (!(error >= kConverged) || iteration == kMaxIterations ||
            (iteration > 2 && error >= lastError)) {
            return m;
        }
        lastError = error;
    }
}

// Moves the start to the accepted substep's end and sets the next substep's length; false
// when a value is no longer finite.
bool accept(Work& w, Ias15State& s, int n, double dt, double tau, double wanted, double natural,
            bool predicted) {
    if (!finish(w, s, n, dt)) {
        return false;
    }
    if (!predicted) {
        // Nothing was predicted for this substep: the next prediction adds no miss.
        for (int k = 0; k < 7; ++k) {
            eachCoordinate(n, [&](int j) { s.e[k][j] = s.b[k][j]; });
        }
    }
    s.dtDone = tau;
    // Growth is bounded by the substep taken, but a substep shortened to fit the tick does not
    // drag the natural length down to its own.
    s.dt = std::min(wanted, std::max(natural, tau / kSafety));
    return true;
}

// The tick's substeps from w.p; false when they cannot reach the end: a value leaves the
// doubles, a substep is too short to advance the tick's time, or the budget is spent.
bool advance(Work& w, Ias15State& s, int n, double kappa, double h) {
    const double span = std::fabs(h);
    if (span == 0.0) {
        return true;
    }
    if (!(span <= DBL_MAX)) {
        return false;
    }
    const double pairs = n < 2 ? 1.0 : 0.5 * n * (n - 1.0);
    const double evaluationBudget = kPairBudget / pairs;
    double evaluations = 0.0;
    for (int i = n; i < n + kLaneSlack; ++i) {
        w.nx[i] = w.ny[i] = 0.0;
    }
    double done = 0.0;
    bool fresh = true;         // the substep's start has no a0 yet
    bool predicted = false;    // b came from the last substep's polynomial
    double rejectedTau = 0.0;  // the length just refused; 0: the last one was accepted
    for (;;) {
        if (evaluations > evaluationBudget) {
            return false;
        }
        const double remaining = span - done;
        const double natural = s.dt;
        const double tau = nextLength(natural, remaining);
        if (!(span + tau > span)) {
            return false;
        }
        predicted = startPolynomial(s, n, tau, rejectedTau, predicted);
        if (fresh) {
            startAccelerations(w, s, n, kappa);
            evaluations += 1.0;
            fresh = false;
        }
        const double dt = h < 0.0 ? -tau : tau;
        const Maxima m = converge(w, s, n, kappa, dt, evaluations);
        if (!(m.b6 <= DBL_MAX && m.a <= DBL_MAX)) {
            return false;
        }
        const double ratio = lengthRatio(m);
        const double wanted = tau * ratio;
        if (ratio < kSafety) {
            s.dt = wanted;
            rejectedTau = tau;
            continue;
        }
        rejectedTau = 0.0;
        if (!accept(w, s, n, dt, tau, wanted, natural, predicted)) {
            return false;
        }
        fresh = true;
        if (tau == remaining) {
            return true;
        }
        done += tau;
    }
}

void restart(Ias15State& s, int n, double span) {
    clearPolynomial(s, n);
    eachCoordinate(n, [&](int j) { s.csx[j] = s.csv[j] = 0.0; });
    s.dt = span;
    s.dtDone = 0.0;
}

}  // namespace

StepReport ias15Tick(BodyTable& table, StepState& step, MethodState& state,
                     const Settings& settings) {
    countStep(step);
    const double h = tickLength(settings);
    const double kappa = settings.Kappa;
    Ias15State& s = state.ias15;
    const bool continues = continuesLastTick(state, IntegrationMethod::Ias15, table, kappa, h);
    const ActiveSlots active(table);
    PackedBodies start;
    packBodies(table, active, start);
    const int n = start.count;
    if (!continues) {
        restart(s, n, std::fabs(h));
    }
    Work w;
    w.p = start;
    const bool reached = advance(w, s, n, kappa, h);
    // A tick that cannot reach its end leaves every body where it stood.
    const bool held = commitPhase(table, active, start, reached ? w.p : start) || !reached;
    rememberTick(state, IntegrationMethod::Ias15, table, kappa, h);
    state.valid = !held;
    step.MinDistance = settings.StepThreshold;
    StepReport report = reportAfter(table, step, held);
    report.timeAdvanced = h;
    return report;
}

}  // namespace sidereon::integrators
