// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/literal_tick.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "commands/model.h"
#include "commands/run_control.h"
#include "core/collisions.h"
#include "core/integrators/euler.h"
#include "core/number_text.h"

namespace sidereon::testing {

// Runs one tick over the body table in two passes: the step turns pairwise attraction into
// velocity changes and moves the bodies, then the collision pass merges or removes those that
// touch. Both passes scan the slots in ascending order and write in place, so the order of the
// scans and of the additions decides the last bits of the result. The smallest distance found in
// the step sets StepFactor, which scales the velocity changes and the moves alike. On correction
// steps the momentum is summed before and after the attraction, and the difference is shared out
// among the bodies.
void literalSimulationStep(Model& model) {
    BodyTable& t = model.bodies;
    StepState& st = model.step;
    const Settings& set = model.settings;

    // The test comes before the addition, so the counter goes from the largest int32 to 1 and the
    // sum never overflows.
    st.StepCounter =
        st.StepCounter == std::numeric_limits<std::int32_t>::max() ? 1 : st.StepCounter + 1;
    const bool correction = isCorrectionStep(model, st.StepCounter);
    if (correction) {
        // Cleared on correction steps only; between them MomentumBefore keeps its last sums, and
        // panel 1 goes on showing them.
        st.MomentumBeforeX = st.MomentumBeforeY = 0;
        st.MomentumAfterX = st.MomentumAfterY = 0;
        for (int i = 1; i <= kMaxBodies; ++i) {
            if (t[i].Active) {
                st.MomentumBeforeX += t[i].Mass * t[i].VX;
                st.MomentumBeforeY += t[i].Mass * t[i].VY;
            }
        }
    }
    // MinDistance is not reset here: it starts from the StepThreshold that the end of the previous
    // step stored, so that threshold caps it.
    for (int i = 1; i <= kMaxBodies; ++i) {
        for (int j = 1; j <= kMaxBodies; ++j) {
            if (i != j && t[i].Active && t[j].Active) {
                double d = BodyDistance(model, i, j);
                if (d < st.MinDistance) {
                    st.MinDistance = d;
                }
            }
        }
    }
    if (set.StepThreshold == 0) {
        st.StepFactor = 1;
    } else {
        // With a threshold of 100, a closest pair at 50 and StepDetail 1, the factor is 0.5 * 0.5
        // * 1 = 0.25: close pairs shorten the step.
        st.StepFactor = (st.MinDistance / set.StepThreshold) *
                        (st.MinDistance / set.StepThreshold) * set.StepDetail;
    }
    double startVX[kMaxBodies + 1];
    double startVY[kMaxBodies + 1];
    for (int i = 1; i <= kMaxBodies; ++i) {
        startVX[i] = t[i].VX;
        startVY[i] = t[i].VY;
    }
    // Only velocities change in this double loop. Positions wait for the move further down, so
    // each pair is worked out from the places at the start of the step.
    for (int i = 1; i <= kMaxBodies; ++i) {
        for (int j = 1; j <= kMaxBodies; ++j) {
            if (i == j || !t[i].Active || !t[j].Active) {
                continue;
            }
            double d = BodyDistance(model, i, j);
            // The square is tested, not d, because a tiny distance such as 1e-200 is not zero but
            // its square underflows to zero and would be divided by.
            if (d * d == 0 || t[i].Mass == 0) {
                continue;  // the project's rule for coincident pairs and massless bodies
            }
            double f = set.Kappa * t[i].Mass * t[j].Mass / (d * d);
            double a = f / t[i].Mass;
            double sx = Sign(t[j].X - t[i].X);
            double sy = Sign(t[j].Y - t[i].Y);
            double ax = 0;
            double ay = 0;
            // Equal x would make the slope divide by zero, so that component stays 0. For offsets
            // of 3 in x and 4 in y, h is 4/3 and the root 5/3, giving ax = 0.6 a; the y branch
            // gives 0.8 a.
            if (sx != 0) {
                double h = (t[i].Y - t[j].Y) / (t[i].X - t[j].X);
                ax = sx * a / std::sqrt(h * h + 1);
            }
            if (sy != 0) {
                double k = (t[i].X - t[j].X) / (t[i].Y - t[j].Y);
                ay = sy * a / std::sqrt(k * k + 1);
            }
            double dvx = ax * set.TimeStep * st.StepFactor;
            double dvy = ay * set.TimeStep * st.StepFactor;
            if (!std::isfinite(dvx) || !std::isfinite(dvy)) {  // the project's range rule
                wideAttraction(t[i], t[j], set.Kappa, set.TimeStep, st.StepFactor, dvx, dvy);
            }
            t[i].VX += dvx;
            t[i].VY += dvy;
        }
        // Taken before the momentum correction, so DVX and DVY hold what attraction added since
        // PrevVX and PrevVY were stored.
        t[i].DVX = t[i].VX - t[i].PrevVX;
        t[i].DVY = t[i].VY - t[i].PrevVY;
    }
    if (correction) {
        int count = 0;
        for (int i = 1; i <= kMaxBodies; ++i) {
            count += t[i].Active ? 1 : 0;
        }
        t.BodyCount = count;
        for (int i = 1; i <= kMaxBodies; ++i) {
            if (t[i].Active) {
                st.MomentumAfterX += t[i].Mass * t[i].VX;
                st.MomentumAfterY += t[i].Mass * t[i].VY;
            }
        }
        // Each body with mass gets an equal share of the lost momentum: a loss of 6 over three
        // bodies adds 6 / 2 / 3 = 1 to the velocity of one with mass 2. Mass 0 is skipped because
        // it is a divisor.
        if (t.BodyCount > 0 && std::isfinite(st.MomentumBeforeX - st.MomentumAfterX) &&
            std::isfinite(st.MomentumBeforeY - st.MomentumAfterY)) {
            for (int i = 1; i <= kMaxBodies; ++i) {
                if (t[i].Active && t[i].Mass != 0) {
                    t[i].VX += (st.MomentumBeforeX - st.MomentumAfterX) / t[i].Mass / t.BodyCount;
                    t[i].VY += (st.MomentumBeforeY - st.MomentumAfterY) / t[i].Mass / t.BodyCount;
                }
            }
        }
    }
    double p = std::sqrt(st.MomentumBeforeX * st.MomentumBeforeX +
                         st.MomentumBeforeY * st.MomentumBeforeY);
    model.status.setPanel(1, "p= " + formatFixed(p, 5, 2, model.decimalSeparator));
    bool outOfRange = false;
    constexpr double kMax = std::numeric_limits<double>::max();
    for (int i = 1; i <= kMaxBodies; ++i) {
        if (!t[i].Active) {
            continue;
        }
        double x = t[i].X + t[i].VX * set.TimeStep * st.StepFactor;
        double y = t[i].Y + t[i].VY * set.TimeStep * st.StepFactor;
        if (!std::isfinite(x) || !std::isfinite(y)) {  // the project's range rule
            // The body stays where it is with the velocity it had before this step, which undoes
            // both the attraction and the correction.
            t[i].VX = startVX[i];
            t[i].VY = startVY[i];
            t[i].DVX = t[i].VX - t[i].PrevVX;
            t[i].DVY = t[i].VY - t[i].PrevVY;
            x = t[i].X;
            y = t[i].Y;
            outOfRange = true;
        }
        // Two finite velocities of opposite sign can differ by more than a double holds, so an
        // infinite difference is brought back to the largest finite value.
        t[i].DVX = std::clamp(t[i].DVX, -kMax, kMax);
        t[i].DVY = std::clamp(t[i].DVY, -kMax, kMax);
        SetBodyPosition(model, i, x, y);
        t[i].PrevVX = t[i].VX;
        t[i].PrevVY = t[i].VY;
        if (t.FollowIndex == i) {
            model.view.OffsetX = -t[i].X;
            model.view.OffsetY = -t[i].Y;
        }
    }
    if (outOfRange) {
        // ToggleRun is called once after the loop, however many bodies went out of range, and only
        // if the model is running.
        if (model.run.Running()) {
            ToggleRun(model);
        }
        model.status.setPanel(3, kOutOfRangeText);
    }
    model.status.setPanel(2, std::to_string(t.BodyCount));
    st.MinDistance = set.StepThreshold;
}

namespace {
bool touching(const Model& model, int i, int j) {
    double d = BodyDistance(model, i, j);
    if (std::isinf(d)) {  // the project's rule: the square overflowed, the distance may not
        d = std::hypot(model.bodies[i].X - model.bodies[j].X,
                       model.bodies[i].Y - model.bodies[j].Y);
    }
    // The limit is half the sum of the sizes, and it is strict: sizes 4 and 6 touch below a
    // distance of 5, not at 5.
    return d < (model.bodies[i].Size + model.bodies[j].Size) / 2;
}

// The project's range rules for a merge: the largest mass, shares from the halves, and a
// weighted value held at the bound that rounding carried it past.
double between(double v, double a, double b) {
    // The bounds are sorted because clamp needs the lower one first and a may be the larger.
    // Finite values pass unchanged.
    return std::isfinite(v) ? v : std::clamp(v, std::min(a, b), std::max(a, b));
}
}  // namespace

// With both settings on, merging runs first, and the annihilation scan then sees the merged
// bodies.
void literalHandleCollisions(Model& model) {
    BodyTable& t = model.bodies;
    if (model.settings.MergeOnCollision) {
        for (int i = 1; i <= kMaxBodies; ++i) {
            if (!t[i].Active) {
                continue;
            }
            for (int j = 1; j <= kMaxBodies; ++j) {
                if (j == i || !t[j].Active || !touching(model, i, j)) {
                    continue;
                }
                double mass = t[i].Mass + t[j].Mass;
                // Masses 3 and 1 give r = 0.75, so bodies at x = 0 and x = 8 merge at x = 2.
                double r = t[i].Mass / mass;
                if (std::isinf(mass)) {
                    mass = std::numeric_limits<double>::max();
                    r = (t[i].Mass * 0.5) / (t[i].Mass * 0.5 + t[j].Mass * 0.5);
                    model.status.setPanel(3, kMassLimitedText);
                }
                Color c = MixColor(t[i].Shape.color, t[j].Shape.color, r);
                // The new body is added while both old ones still hold their slots, since its
                // values are read from them.
                int k = AddBody(model, c, between(r * t[i].X + (1 - r) * t[j].X, t[i].X, t[j].X),
                                between(r * t[i].Y + (1 - r) * t[j].Y, t[i].Y, t[j].Y),
                                between(r * t[i].VX + (1 - r) * t[j].VX, t[i].VX, t[j].VX),
                                between(r * t[i].VY + (1 - r) * t[j].VY, t[i].VY, t[j].VY), mass);
                if (t.FollowIndex == i || t.FollowIndex == j) {
                    t.FollowIndex = k;
                }
                RemoveBody(model, i);
                RemoveBody(model, j);
                // Slot i has been removed, so its row must end here.
                break;
            }
        }
    }
    if (model.settings.AnnihilateOnCollision) {
        for (int i = 1; i <= kMaxBodies; ++i) {
            if (!t[i].Active) {
                continue;
            }
            for (int j = 1; j <= kMaxBodies; ++j) {
                if (j != i && t[j].Active && touching(model, i, j)) {
                    RemoveBody(model, i);
                    RemoveBody(model, j);
                }
            }
        }
    }
}

// Collisions are judged on the places the step has just written.
void literalTick(Model& model) {
    literalSimulationStep(model);
    literalHandleCollisions(model);
}

}  // namespace sidereon::testing
