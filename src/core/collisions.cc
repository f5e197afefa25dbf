#include "core/collisions.h"

#include <algorithm>
#include <cmath>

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
    return std::sqrt(q) < reach;
}

namespace {

void mergePass(BodyTable& table, UserDialogs* dialogs) {
    for (int i = 1; i <= kMaxBodies; ++i) {
        if (!table.at(i).Active) {
            continue;
        }
        for (int j = 1; j <= kMaxBodies; ++j) {
            if (j == i || !table.at(j).Active || !inContact(table, i, j)) {
                continue;
            }
            const Body& bi = table.at(i);
            const Body& bj = table.at(j);
            double r = bi.Mass / (bi.Mass + bj.Mass);
            Color color = MixColor(bi.Shape.color, bj.Shape.color, r);
            int k = AddBody(table, dialogs, color, r * bi.X + (1 - r) * bj.X,
                            r * bi.Y + (1 - r) * bj.Y, r * bi.VX + (1 - r) * bj.VX,
                            r * bi.VY + (1 - r) * bj.VY, bi.Mass + bj.Mass);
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
    for (int i = 1; i <= kMaxBodies; ++i) {
        if (!table.at(i).Active) {
            continue;
        }
        // i is tested once: removed at its first contact, it still takes every later
        // overlapping partner with it.
        for (int j = 1; j <= kMaxBodies; ++j) {
            if (j != i && table.at(j).Active && inContact(table, i, j)) {
                RemoveBody(table, i);
                RemoveBody(table, j);
            }
        }
    }
}

}  // namespace

void HandleCollisions(BodyTable& table, const Settings& settings, UserDialogs* dialogs) {
    if (settings.MergeOnCollision) {
        mergePass(table, dialogs);
    }
    if (settings.AnnihilateOnCollision) {
        annihilationPass(table);
    }
}

}  // namespace sidereon
