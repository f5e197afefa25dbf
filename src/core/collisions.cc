// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/collisions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/kernels/paths.h"
#include "core/number_text.h"

namespace sidereon {

Color MixColor(Color a, Color b, double r) {
    auto mix = [r](std::uint8_t x, std::uint8_t y) {
        double v = roundHalfEven(r * x + (1.0 - r) * y);
        return static_cast<std::uint8_t>(std::clamp(std::isnan(v) ? 0.0 : v, 0.0, 255.0));
    };
    return Color::rgb(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

bool inContact(const BodyTable& table, int i, int j) {
    const Body& a = table.at(i);
    const Body& b = table.at(j);
    double dx = a.X - b.X;
    double dy = a.Y - b.Y;
    double q = dx * dx + dy * dy;
    double reach = (a.Size + b.Size) / 2.0;
    // Most pairs are far apart; the square comparison settles them without a root. The
    // margin covers the rounding of both products, so only pairs that could be in contact by
    // the rooted test reach it (normal range only: subnormal squares lose that bound).
    double reach2 = reach * reach;
    if (reach2 >= 1e-300 && q > reach2 * (1.0 + 1e-12)) {
        return false;
    }
    if (q == std::numeric_limits<double>::infinity()) [[unlikely]] {
        // The square overflowed, yet discs of the heaviest bodies reach farther than that.
        return std::hypot(dx, dy) < reach;
    }
    return std::sqrt(q) < reach;
}

namespace {

// r * a + (1 - r) * b lies between a and b; rounding at the very end of the range can still
// carry it past, and then the bound it passed is taken.
double weighted(double r, double a, double b) {
    double v = r * a + (1 - r) * b;
    if (!std::isfinite(v)) [[unlikely]] {
        v = std::clamp(v, std::min(a, b), std::max(a, b));
    }
    return v;
}

void mergePass(BodyTable& table, UserDialogs* dialogs, StatusTexts* status) {
    for (int i : table.active()) {
        for (int j : table.active()) {
            if (j == i || !inContact(table, i, j)) {
                continue;
            }
            const Body& bi = table.at(i);
            const Body& bj = table.at(j);
            double mass = bi.Mass + bj.Mass;
            double r = bi.Mass / mass;
            if (!std::isfinite(mass)) [[unlikely]] {
                // The sum is beyond the range of a double: the merged body takes the largest
                // one, and the halves give the mass share without overflowing.
                mass = std::numeric_limits<double>::max();
                r = (bi.Mass * 0.5) / (bi.Mass * 0.5 + bj.Mass * 0.5);
                if (status != nullptr) {
                    status->setPanel(3, kMassLimitedText);
                }
            }
            Color color = MixColor(bi.Shape.color, bj.Shape.color, r);
            int k = AddBody(table, dialogs, color, weighted(r, bi.X, bj.X), weighted(r, bi.Y, bj.Y),
                            weighted(r, bi.VX, bj.VX), weighted(r, bi.VY, bj.VY), mass);
            if (table.FollowIndex == i || table.FollowIndex == j) {
                table.FollowIndex = k;
            }
            RemoveBody(table, i);
            RemoveBody(table, j);
            break;
        }
    }
}

void annihilationPass(BodyTable& table) {
    for (int i : table.active()) {
        // i is tested once: removed at its first contact, it still takes every later
        // overlapping partner with it.
        for (int j : table.active()) {
            if (j != i && inContact(table, i, j)) {
                RemoveBody(table, i);
                RemoveBody(table, j);
            }
        }
    }
}

}  // namespace

void HandleCollisions(BodyTable& table, const Settings& settings, UserDialogs* dialogs,
                      StatusTexts* status) {
    // Most ticks have no pair in reach: one symmetric screen of the unordered pairs settles
    // that, and only a tick where some pair may touch runs the ordered passes.
    if ((!settings.MergeOnCollision && !settings.AnnihilateOnCollision) ||
        !anyPairMayTouch(table)) {
        return;
    }
    if (settings.MergeOnCollision) {
        mergePass(table, dialogs, status);
    }
    if (settings.AnnihilateOnCollision) {
        annihilationPass(table);
    }
}

}  // namespace sidereon
