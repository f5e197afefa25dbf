#include "core/simulation.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/number_text.h"

namespace sidereon {

bool isCorrectionStep(const Settings& s, std::int32_t stepCounter) {
    // An interval of 0 spaces nothing: the correction is off. A negative one acts as its
    // absolute value, since the counter is positive.
    return s.MomentumCorrection && s.CorrectionInterval != 0 &&
           stepCounter % s.CorrectionInterval == 1;
}

void resetStepState(StepState& step, const Settings& settings) {
    step.StepCounter = 0;
    step.MinDistance = settings.StepThreshold;
    step.StepFactor = 1.0;
}

namespace {

// The active slots of one step, in ascending order.
struct ActiveSlots {
    int slot[kMaxBodies];
    int count = 0;

    explicit ActiveSlots(const BodyTable& table) {
        for (int n = 1; n <= kMaxBodies; ++n) {
            if (table.at(n).Active) {
                slot[count++] = n;
            }
        }
    }
};

void countStep(StepState& st) {
    // After the largest count the numbering starts again as after a start.
    st.StepCounter =
        st.StepCounter == std::numeric_limits<std::int32_t>::max() ? 1 : st.StepCounter + 1;
}

void measureMomentumBefore(const BodyTable& table, const ActiveSlots& active, StepState& st) {
    st.MomentumBeforeX = st.MomentumBeforeY = 0.0;
    st.MomentumAfterX = st.MomentumAfterY = 0.0;
    for (int a = 0; a < active.count; ++a) {
        const Body& b = table.at(active.slot[a]);
        st.MomentumBeforeX += b.Mass * b.VX;
        st.MomentumBeforeY += b.Mass * b.VY;
    }
}

// A pair's distance is the same both ways round, and the smallest root is the root of the
// smallest square, so one scan of unordered pairs and one square root give the same value as
// the ordered scan. The squares are kept for the force pass.
void findClosestPair(const BodyTable& table, const ActiveSlots& active, StepState& st) {
    double* pairQ = st.pairDistanceSquared;
    double minQ = std::numeric_limits<double>::infinity();
    bool anyPair = false;
    for (int a = 0, k = 0; a < active.count; ++a) {
        const Body& bi = table.at(active.slot[a]);
        for (int b = a + 1; b < active.count; ++b, ++k) {
            const Body& bj = table.at(active.slot[b]);
            double dx = bi.X - bj.X;
            double dy = bi.Y - bj.Y;
            double q = dx * dx + dy * dy;
            pairQ[k] = q;
            if (q < minQ) {
                minQ = q;
                anyPair = true;
            }
        }
    }
    if (anyPair) {
        double d = std::sqrt(minQ);
        if (d < st.MinDistance) {
            st.MinDistance = d;
        }
    }
}

void chooseStepFactor(StepState& st, const Settings& set) {
    if (set.StepThreshold == 0.0) {
        st.StepFactor = 1.0;
    } else {
        double r = st.MinDistance / set.StepThreshold;
        st.StepFactor = r * r * set.StepDetail;
    }
}

// Velocities. Each unordered pair shares its distance and slope roots; each body's velocity
// still receives its partners' terms in ascending slot order, computed with the written
// formula, so the bits equal those of the ordered double loop.
void applyForces(BodyTable& table, const ActiveSlots& active, const StepState& st,
                 const Settings& set) {
    const double* pairQ = st.pairDistanceSquared;
    const double kappa = set.Kappa;
    const double timeStep = set.TimeStep;
    const double factor = st.StepFactor;
    for (int a = 0, k = 0; a < active.count; ++a) {
        Body& bi = table.at(active.slot[a]);
        for (int b = a + 1; b < active.count; ++b, ++k) {
            Body& bj = table.at(active.slot[b]);
            double d = std::sqrt(pairQ[k]);
            double d2 = d * d;
            if (d2 == 0.0) {
                continue;  // coincident (or all but): no direction, no finite force
            }
            double sx = Sign(bj.X - bi.X);  // as seen from i; from j it is -sx
            double sy = Sign(bj.Y - bi.Y);
            double rootH = 0.0;
            double rootK = 0.0;
            if (sx != 0.0) {
                double h = (bi.Y - bj.Y) / (bi.X - bj.X);
                rootH = std::sqrt(h * h + 1.0);
            }
            if (sy != 0.0) {
                double kk = (bi.X - bj.X) / (bi.Y - bj.Y);
                rootK = std::sqrt(kk * kk + 1.0);
            }
            if (bi.Mass != 0.0) {
                double f = kappa * bi.Mass * bj.Mass / d2;
                double acc = f / bi.Mass;
                double ax = sx == 0.0 ? 0.0 : sx * acc / rootH;
                double ay = sy == 0.0 ? 0.0 : sy * acc / rootK;
                bi.VX += ax * timeStep * factor;
                bi.VY += ay * timeStep * factor;
            }
            if (bj.Mass != 0.0) {
                double f = kappa * bj.Mass * bi.Mass / d2;
                double acc = f / bj.Mass;
                double ax = sx == 0.0 ? 0.0 : -sx * acc / rootH;
                double ay = sy == 0.0 ? 0.0 : -sy * acc / rootK;
                bj.VX += ax * timeStep * factor;
                bj.VY += ay * timeStep * factor;
            }
        }
    }
}

void recordVelocityChange(BodyTable& table) {
    for (int n = 1; n <= kMaxBodies; ++n) {
        Body& b = table.at(n);
        b.DVX = b.VX - b.PrevVX;
        b.DVY = b.VY - b.PrevVY;
    }
}

// Every body gets an equal share of the drift back.
void correctMomentum(BodyTable& table, const ActiveSlots& active, StepState& st) {
    table.BodyCount = active.count;
    for (int a = 0; a < active.count; ++a) {
        const Body& b = table.at(active.slot[a]);
        st.MomentumAfterX += b.Mass * b.VX;
        st.MomentumAfterY += b.Mass * b.VY;
    }
    if (table.BodyCount > 0) {
        const double bodies = table.BodyCount;
        for (int a = 0; a < active.count; ++a) {
            Body& b = table.at(active.slot[a]);
            if (b.Mass == 0.0) {
                continue;  // carries no momentum, and a share per unit mass has no value
            }
            b.VX += (st.MomentumBeforeX - st.MomentumAfterX) / b.Mass / bodies;
            b.VY += (st.MomentumBeforeY - st.MomentumAfterY) / b.Mass / bodies;
        }
    }
    st.momentumTextStale = true;
}

void moveBodies(BodyTable& table, const ActiveSlots& active, const StepState& st,
                const Settings& set) {
    const double timeStep = set.TimeStep;
    const double factor = st.StepFactor;
    for (int a = 0; a < active.count; ++a) {
        const int slot = active.slot[a];
        Body& b = table.at(slot);
        SetBodyPosition(table, slot, b.X + b.VX * timeStep * factor,
                        b.Y + b.VY * timeStep * factor);
        b.PrevVX = b.VX;
        b.PrevVY = b.VY;
    }
}

void followBody(const BodyTable& table, ViewState& view) {
    const int slot = table.FollowIndex;
    if (slot >= 1 && slot <= kMaxBodies && table.at(slot).Active) {
        view.OffsetX = -table.at(slot).X;
        view.OffsetY = -table.at(slot).Y;
    }
}

void writeMomentumPanel(StepState& st, StatusTexts& status, char separator) {
    double magnitude = std::sqrt(st.MomentumBeforeX * st.MomentumBeforeX +
                                 st.MomentumBeforeY * st.MomentumBeforeY);
    char text[kNumberTextCapacity + 4] = "p= ";
    std::size_t n = 3 + formatFixedTo(text + 3, sizeof text - 3, magnitude, 5, 2, separator);
    status.setPanel(1, std::string_view(text, n));
    st.momentumTextStale = false;
}

void writeCountPanel(const BodyTable& table, StatusTexts& status) {
    char text[16];
    auto result = std::to_chars(text, text + sizeof text, table.BodyCount);
    status.setPanel(2, std::string_view(text, static_cast<std::size_t>(result.ptr - text)));
}

}  // namespace

void SimulationStep(BodyTable& table, StepState& st, const Settings& set, ViewState& view,
                    StatusTexts& status, char separator) {
    countStep(st);
    const ActiveSlots active(table);
    const bool correction = isCorrectionStep(set, st.StepCounter);
    if (correction) {
        measureMomentumBefore(table, active, st);
    }
    findClosestPair(table, active, st);
    chooseStepFactor(st, set);
    applyForces(table, active, st, set);
    recordVelocityChange(table);
    if (correction) {
        correctMomentum(table, active, st);
    }
    // Panel 1 is rewritten only when its value changed.
    if (st.momentumTextStale) {
        writeMomentumPanel(st, status, separator);
    }
    moveBodies(table, active, st, set);
    followBody(table, view);
    writeCountPanel(table, status);
    st.MinDistance = set.StepThreshold;
}

}  // namespace sidereon
