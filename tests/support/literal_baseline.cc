// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/literal_baseline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "commands/model.h"
#include "commands/run_control.h"
#include "core/collisions.h"
#include "core/integrators/euler.h"
#include "core/number_text.h"

namespace sidereon::testing {

namespace {

// A snapshot of the occupied slots in ascending order, of which the first count entries are valid.
// It does not follow the table: after a body is added or removed it must be built again, or each
// entry's Active flag checked.
struct Active {
    int slot[kMaxBodies];
    int count = 0;

    explicit Active(const BodyTable& t) {
        for (int s = 1; s <= kMaxBodies; ++s) {
            if (t.at(s).Active) {
                // With bodies in slots 2 and 5 this gives slot[0] = 2, slot[1] = 5 and count = 2.
                slot[count++] = s;
            }
        }
    }
};

// One ordered pair's term by its formula; a term that is not finite comes from the wide
// evaluation, as in the literal scans.
void orderedTerm(const Body& bi, const Body& bj, double kappa, double timeStep, double factor,
                 double& dvx, double& dvy) {
    dvx = 0;
    dvy = 0;
    double dx = bi.X - bj.X;
    double dy = bi.Y - bj.Y;
    double d = std::sqrt(dx * dx + dy * dy);
    // The product tested is the one divided by below, and the mass is divided by as well; a pair
    // that fails either test keeps the zero term set above.
    if (d * d == 0 || bi.Mass == 0) {
        return;
    }
    // The mass is multiplied in and divided out again on purpose of the literal formula:
    // cancelling it would round differently and change the last bits.
    double f = kappa * bi.Mass * bj.Mass / (d * d);
    double a = f / bi.Mass;
    double sx = Sign(bj.X - bi.X);
    double sy = Sign(bj.Y - bi.Y);
    double ax = 0;
    double ay = 0;
    if (sx != 0) {
        // 1 / sqrt(h * h + 1) is the x share of the distance. For bj at (3, 4) from bi, h is 4/3
        // and the root 5/3, so ax is 0.6 a; below, k is 3/4 and ay is 0.8 a. The sign test keeps a
        // zero dx out of the divisor.
        double h = (bi.Y - bj.Y) / (bi.X - bj.X);
        ax = sx * a / std::sqrt(h * h + 1);
    }
    if (sy != 0) {
        double k = (bi.X - bj.X) / (bi.Y - bj.Y);
        ay = sy * a / std::sqrt(k * k + 1);
    }
    dvx = ax * timeStep * factor;
    dvy = ay * timeStep * factor;
    if (!std::isfinite(dvx) || !std::isfinite(dvy)) [[unlikely]] {
        wideAttraction(bi, bj, kappa, timeStep, factor, dvx, dvy);
    }
}

// Advances the model by one step: closest distance, step factor, velocities, momentum correction,
// then positions. Positions change only in the last loop, so every attraction is taken from the
// same starting places, and the move uses the new velocities.
void baselineStep(Model& model) {
    BodyTable& t = model.bodies;
    StepState& st = model.step;
    const Settings& set = model.settings;
    const Active act(t);

    // Wraps to 1 instead of overflowing a signed integer.
    st.StepCounter =
        st.StepCounter == std::numeric_limits<std::int32_t>::max() ? 1 : st.StepCounter + 1;
    const bool correction = isCorrectionStep(set, st.StepCounter);
    // The sums are made only on a correction step; on other steps they keep their old values, and
    // the momentum panel goes on showing the last one.
    if (correction) {
        st.MomentumBeforeX = st.MomentumBeforeY = 0;
        st.MomentumAfterX = st.MomentumAfterY = 0;
        for (int a = 0; a < act.count; ++a) {
            const Body& b = t.at(act.slot[a]);
            st.MomentumBeforeX += b.Mass * b.VX;
            st.MomentumBeforeY += b.Mass * b.VY;
        }
    }
    for (int a = 0; a < act.count; ++a) {
        const Body& bi = t.at(act.slot[a]);
        for (int c = 0; c < act.count; ++c) {
            if (c == a) {
                continue;
            }
            const Body& bj = t.at(act.slot[c]);
            double dx = bi.X - bj.X;
            double dy = bi.Y - bj.Y;
            double d = std::sqrt(dx * dx + dy * dy);
            // MinDistance enters as the threshold, put there at the end of the step before, so
            // after a first step it cannot exceed the threshold unless that setting changes.
            if (d < st.MinDistance) {
                st.MinDistance = d;
            }
        }
    }
    if (set.StepThreshold == 0) {
        st.StepFactor = 1;
    } else {
        // The factor falls with the square of the closest distance: a pair at half the threshold
        // gives 0.25 times StepDetail. A zero threshold means a fixed step and is kept out of the
        // division.
        st.StepFactor = (st.MinDistance / set.StepThreshold) *
                        (st.MinDistance / set.StepThreshold) * set.StepDetail;
    }
    const double kappa = set.Kappa;
    const double timeStep = set.TimeStep;
    const double factor = st.StepFactor;
    // Indexed by position in act, not by slot; the move below restores these velocities for a body
    // whose new position is not finite.
    double startVX[kMaxBodies];
    double startVY[kMaxBodies];
    for (int a = 0; a < act.count; ++a) {
        Body& bi = t.at(act.slot[a]);
        startVX[a] = bi.VX;
        startVY[a] = bi.VY;
        double vx = bi.VX;
        double vy = bi.VY;
        if (bi.Mass != 0) {
            for (int c = 0; c < act.count; ++c) {
                if (c == a) {
                    continue;
                }
                const Body& bj = t.at(act.slot[c]);
                double dx = bi.X - bj.X;
                double dy = bi.Y - bj.Y;
                double d = std::sqrt(dx * dx + dy * dy);
                if (d * d == 0) {
                    continue;
                }
                double f = kappa * bi.Mass * bj.Mass / (d * d);
                double acc = f / bi.Mass;
                double sx = Sign(bj.X - bi.X);
                double sy = Sign(bj.Y - bi.Y);
                double ax = 0;
                double ay = 0;
                if (sx != 0) {
                    double h = (bi.Y - bj.Y) / (bi.X - bj.X);
                    ax = sx * acc / std::sqrt(h * h + 1);
                }
                if (sy != 0) {
                    double k = (bi.X - bj.X) / (bi.Y - bj.Y);
                    ay = sy * acc / std::sqrt(k * k + 1);
                }
                // Each term is scaled and added at once, in ascending slot order. Summing first
                // and scaling afterwards would round differently.
                vx += ax * timeStep * factor;
                vy += ay * timeStep * factor;
            }
        }
        // A sum that is not finite had a term that was not: it is made again with the wide
        // evaluation for such terms, in the same order.
        if (!std::isfinite(vx) || !std::isfinite(vy)) [[unlikely]] {
            // bi still holds its starting velocity, since the sums live in locals until they are
            // stored below.
            vx = bi.VX;
            vy = bi.VY;
            for (int c = 0; c < act.count; ++c) {
                if (c != a) {
                    double dvx = 0;
                    double dvy = 0;
                    orderedTerm(bi, t.at(act.slot[c]), kappa, timeStep, factor, dvx, dvy);
                    vx += dvx;
                    vy += dvy;
                }
            }
        }
        // Storing at once does not disturb the bodies still to come, because the terms read
        // positions and masses but no velocities.
        bi.VX = vx;
        bi.VY = vy;
    }
    // Runs before the momentum correction, so for bodies that move normally DVX and DVY show the
    // change by attraction without the correction.
    for (int s = 1; s <= kMaxBodies; ++s) {
        Body& b = t.at(s);
        b.DVX = b.VX - b.PrevVX;
        b.DVY = b.VY - b.PrevVY;
    }
    if (correction) {
        t.BodyCount = act.count;
        for (int a = 0; a < act.count; ++a) {
            const Body& b = t.at(act.slot[a]);
            st.MomentumAfterX += b.Mass * b.VX;
            st.MomentumAfterY += b.Mass * b.VY;
        }
        // A difference that is not finite would spread to every velocity, so the correction is
        // then left out.
        if (t.BodyCount > 0 && std::isfinite(st.MomentumBeforeX - st.MomentumAfterX) &&
            std::isfinite(st.MomentumBeforeY - st.MomentumAfterY)) {
            for (int a = 0; a < act.count; ++a) {
                Body& b = t.at(act.slot[a]);
                if (b.Mass != 0) {
                    // Each body takes an equal share of the lost momentum, turned into velocity by
                    // its mass. With 6 lost, three bodies and a mass of 2, the velocity grows by
                    // 1, which is 2 of momentum.
                    b.VX += (st.MomentumBeforeX - st.MomentumAfterX) / b.Mass / t.BodyCount;
                    b.VY += (st.MomentumBeforeY - st.MomentumAfterY) / b.Mass / t.BodyCount;
                }
            }
        }
    }
    char text[kNumberTextCapacity + 4] = "p= ";
    double p = std::sqrt(st.MomentumBeforeX * st.MomentumBeforeX +
                         st.MomentumBeforeY * st.MomentumBeforeY);
    // The number is written after the three characters of "p= ", and n counts them too.
    std::size_t n = 3 + formatFixedTo(text + 3, sizeof text - 3, p, 5, 2, model.decimalSeparator);
    model.status.setPanel(1, std::string_view(text, n));
    bool outOfRange = false;
    constexpr double kMax = std::numeric_limits<double>::max();
    for (int a = 0; a < act.count; ++a) {
        Body& b = t.at(act.slot[a]);
        double x = b.X + b.VX * timeStep * factor;
        double y = b.Y + b.VY * timeStep * factor;
        if (!std::isfinite(x) || !std::isfinite(y)) [[unlikely]] {
            // This body stays where it was with its starting velocity, and its change of velocity
            // is made again to match; the others still move.
            b.VX = startVX[a];
            b.VY = startVY[a];
            b.DVX = b.VX - b.PrevVX;
            b.DVY = b.VY - b.PrevVY;
            x = b.X;
            y = b.Y;
            outOfRange = true;
        }
        // The difference of two finite velocities can overflow: the largest double minus its
        // negative is infinite and becomes the largest double.
        b.DVX = std::clamp(b.DVX, -kMax, kMax);
        b.DVY = std::clamp(b.DVY, -kMax, kMax);
        b.X = x;
        b.Y = y;
        // Set only after DVX and DVY are final, as these are measured from the velocity at the end
        // of the step before.
        b.PrevVX = b.VX;
        b.PrevVY = b.VY;
        if (t.FollowIndex == act.slot[a]) {
            model.view.OffsetX = -b.X;
            model.view.OffsetY = -b.Y;
        }
    }
    if (outOfRange) [[unlikely]] {
        // ToggleRun would start a stopped model, so it is called only while running, and once
        // after the loop however many bodies were out of range.
        if (model.run.Running()) {
            ToggleRun(model);
        }
        model.status.setPanel(3, kOutOfRangeText);
    }
    char count[16];
    auto written = std::to_chars(count, count + sizeof count, t.BodyCount);
    model.status.setPanel(2,
                          std::string_view(count, static_cast<std::size_t>(written.ptr - count)));
    // Arms the search for the closest pair of the next step, which only ever lowers this value.
    st.MinDistance = set.StepThreshold;
}

// Sizes act as diameters: 6 and 4 touch at any distance below 5, but not at exactly 5.
bool touching(const Body& bi, const Body& bj) {
    double dx = bi.X - bj.X;
    double dy = bi.Y - bj.Y;
    double d = std::sqrt(dx * dx + dy * dy);
    if (std::isinf(d)) [[unlikely]] {  // the square overflowed, the distance may not
        d = std::hypot(dx, dy);
    }
    return d < (bi.Size + bj.Size) / 2;
}

// A finite value passes unchanged, even outside the two bounds; positive infinity becomes the
// larger of a and b, negative infinity the smaller.
double between(double v, double a, double b) {
    return std::isfinite(v) ? v : std::clamp(v, std::min(a, b), std::max(a, b));
}

// Replaces two bodies with one at their weighted mean. The new body is added before the old ones
// are removed, because its values are read through bi and bj, and the followed index moves to it
// before its slot is emptied.
void merge(Model& model, int i, int j) {
    BodyTable& t = model.bodies;
    const Body& bi = t.at(i);
    const Body& bj = t.at(j);
    double mass = bi.Mass + bj.Mass;
    // The share of the first body: with masses 1 and 3 it is 0.25, so bodies at x = 0 and x = 8
    // merge at 6.
    double r = bi.Mass / mass;
    if (std::isinf(mass)) {
        mass = std::numeric_limits<double>::max();
        // Dividing by an infinite sum would make the share 0. Halving both masses first keeps the
        // sum finite, so two masses of 1.5e308 still give 0.5.
        r = (bi.Mass * 0.5) / (bi.Mass * 0.5 + bj.Mass * 0.5);
        model.status.setPanel(3, kMassLimitedText);
    }
    Color c = MixColor(bi.Shape.color, bj.Shape.color, r);
    int k = AddBody(model, c, between(r * bi.X + (1 - r) * bj.X, bi.X, bj.X),
                    between(r * bi.Y + (1 - r) * bj.Y, bi.Y, bj.Y),
                    between(r * bi.VX + (1 - r) * bj.VX, bi.VX, bj.VX),
                    between(r * bi.VY + (1 - r) * bj.VY, bi.VY, bj.VY), mass);
    if (t.FollowIndex == i || t.FollowIndex == j) {
        t.FollowIndex = k;
    }
    RemoveBody(model, i);
    RemoveBody(model, j);
}

// Merging comes first, so with both settings on the vanishing pass sees the table that the merges
// left.
void baselineCollisions(Model& model) {
    BodyTable& t = model.bodies;
    if (model.settings.MergeOnCollision) {
        Active act(t);
        // Slots in ascending order; a merge changes the table, and the list is made again.
        for (int i = 1; i <= kMaxBodies; ++i) {
            if (!t.at(i).Active) {
                continue;
            }
            for (int c = 0; c < act.count; ++c) {
                const int j = act.slot[c];
                if (j != i && t.at(j).Active && touching(t.at(i), t.at(j))) {
                    merge(model, i, j);
                    // The new body may sit in any free slot, so the list is rebuilt and the scan
                    // for i ends, its body being gone. A merged body in a higher slot gets its own
                    // turn later in this pass.
                    act = Active(t);
                    break;
                }
            }
        }
    }
    if (model.settings.AnnihilateOnCollision) {
        const Active act(t);  // no pass adds a body here, so the list covers every partner
        for (int i = 1; i <= kMaxBodies; ++i) {
            if (!t.at(i).Active) {
                continue;
            }
            for (int c = 0; c < act.count; ++c) {
                const int j = act.slot[c];
                // The list is not rebuilt after a removal, so the Active test is what skips
                // partners that have already vanished.
                if (j != i && t.at(j).Active && touching(t.at(i), t.at(j))) {
                    RemoveBody(model, i);
                    RemoveBody(model, j);
                }
            }
        }
    }
}

}  // namespace

// Collisions are looked for after the move, at the new positions.
void baselineTick(Model& model) {
    baselineStep(model);
    baselineCollisions(model);
}

}  // namespace sidereon::testing
