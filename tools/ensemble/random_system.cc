// SPDX-License-Identifier: GPL-3.0-or-later
#include "ensemble/random_system.h"

#include <array>
#include <cmath>
#include <vector>

#include "ensemble/random.h"

namespace sidereon::ensemble {

// Changes a table's bodies, or replaces them, from a seed. Both functions work out every value in
// a local vector and write to the table only afterwards, so a refusal during the draws leaves the
// old bodies as they were. The order of the draws is part of the result: one Random feeds a whole
// call, so a draw added, dropped or moved changes what every later draw gives for the same seed.
std::optional<std::string> perturb(BodyTable& table, double p, std::uint64_t seed) {
    // Negated so that NaN, which fails both comparisons, is refused too.
    if (!(p >= 0.0 && p <= 1.0)) {
        return "the perturbation must be a number from 0 to 1";
    }
    Random random(seed);
    struct Moved {
        int slot;
        std::array<double, 4> values;  // X, Y, VX, VY
        double prevFactorX, prevFactorY;
    };
    std::vector<Moved> moved;
    for (int slot : table.active()) {
        const Body& b = table.at(slot);
        Moved m{slot, {b.X, b.Y, b.VX, b.VY}, 1.0, 1.0};
        std::array<double, 4> factors{};
        for (std::size_t k = 0; k < 4; ++k) {
            // The factor lies between 1 - p and 1 + p: with p = 0.1 and a draw of -0.5 it is 0.95,
            // and an X of 200 becomes 190.
            factors[k] = 1.0 + p * random.symmetric();
            m.values[k] = m.values[k] * factors[k];
            if (!std::isfinite(m.values[k])) {
                return "the perturbation takes a value of body " + std::to_string(slot) +
                       " out of range";
            }
        }
        m.prevFactorX = factors[2];
        m.prevFactorY = factors[3];
        moved.push_back(m);
    }
    for (const Moved& m : moved) {
        Body& b = table.at(m.slot);
        b.X = m.values[0];
        b.Y = m.values[1];
        b.VX = m.values[2];
        b.VY = m.values[3];
        b.PrevVX = b.PrevVX * m.prevFactorX;
        b.PrevVY = b.PrevVY * m.prevFactorY;
    }
    table.tell(BodyNews::Refresh);
    return std::nullopt;
}

std::optional<std::string> makeRandomSystem(BodyTable& table, int n, std::uint64_t seed,
                                            double kappa) {
    if (n < kMinRandomBodies || n > kMaxRandomBodies) {
        return "a random system has " + std::to_string(kMinRandomBodies) + " to " +
               std::to_string(kMaxRandomBodies) + " bodies";
    }
    // The negated comparison catches NaN, isfinite catches infinity.
    if (!(kappa > 0.0) || !std::isfinite(kappa)) {
        return "a random system needs a Kappa above 0 to be bound";
    }
    struct Drawn {
        double x, y, vx, vy, mass, size;
        Color color;
    };
    Random random(seed);
    std::vector<Drawn> bodies(static_cast<std::size_t>(n));
    // Masses have a loop of their own ahead of the placing, so they do not depend on how many
    // places are drawn again.
    for (Drawn& b : bodies) {
        b.mass = 0.1 + 0.9 * random.unit();
        b.size = 10.0 * std::sqrt(b.mass);
    }
    // At most a quarter of the disc is ever excluded, so a place is found in a few draws;
    // the bound only keeps a fault from looping for ever.
    constexpr int kMaxDraws = 100000;
    // The disc's area grows with n, so the room per body stays the same: 100 bodies get a radius
    // of 400.
    const double radius = 40.0 * std::sqrt(static_cast<double>(n));
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Drawn& b = bodies[i];
        bool placed = false;
        for (int draw = 0; draw < kMaxDraws && !placed; ++draw) {
            b.x = radius * random.symmetric();
            b.y = radius * random.symmetric();
            if (b.x * b.x + b.y * b.y > radius * radius) {
                continue;
            }
            placed = true;
            for (std::size_t j = 0; j < i && placed; ++j) {
                const double dx = b.x - bodies[j].x, dy = b.y - bodies[j].y;
                // With masses 0.25 and 0.64 the sizes are 5 and 8, so the distance must be 13 or
                // more. The first body too near ends this loop and the outer one draws a new
                // place.
                placed = std::sqrt(dx * dx + dy * dy) >= b.size + bodies[j].size;
            }
        }
        if (!placed) {
            return "no place found for random body " + std::to_string(i + 1);
        }
    }
    double mass = 0, mx = 0, my = 0, mvx = 0, mvy = 0;
    for (Drawn& b : bodies) {
        b.vx = random.symmetric();
        b.vy = random.symmetric();
        // 24 bits remain, and each cast keeps the low eight of its shift: 0x123456 gives 0x12,
        // 0x34 and 0x56.
        const std::uint64_t bits = random.next() >> 40;
        b.color = Color::rgb(static_cast<std::uint8_t>(bits >> 16),
                             static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits));
        mass += b.mass;
        mx += b.mass * b.x;
        my += b.mass * b.y;
        mvx += b.mass * b.vx;
        mvy += b.mass * b.vy;
    }
    double kinetic = 0;
    for (Drawn& b : bodies) {
        b.x -= mx / mass;
        b.y -= my / mass;
        b.vx -= mvx / mass;
        b.vy -= mvy / mass;
        // Summed after the mean velocity is taken off, since the scale below must fit the motion
        // that remains.
        kinetic += b.mass * (b.vx * b.vx + b.vy * b.vy) / 2.0;
    }
    double potential = 0;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        for (std::size_t j = i + 1; j < bodies.size(); ++j) {
            const double dx = bodies[i].x - bodies[j].x, dy = bodies[i].y - bodies[j].y;
            // The placing kept every pair apart, so the distance is not zero.
            potential -= kappa * bodies[i].mass * bodies[j].mass / std::sqrt(dx * dx + dy * dy);
        }
    }
    // A kinetic energy of 2 and a potential of -16 give a scale of 2: the kinetic energy becomes 8
    // and the total -8. One body has no potential, so its scale is 0 and it rests.
    const double scale = kinetic > 0 ? std::sqrt(-potential / 2.0 / kinetic) : 0.0;
    // The old bodies are gone from here on; a refusal below leaves only those added so far.
    ClearBodies(table);
    for (const Drawn& b : bodies) {
        const int slot =
            AddBody(table, nullptr, b.color, b.x, b.y, b.vx * scale, b.vy * scale, b.mass);
        if (slot == 0) {
            return "a random body is out of range";
        }
        // A start with no history, whatever the slot held before.
        Body& added = table.at(slot);
        added.PrevVX = added.VX;
        added.PrevVY = added.VY;
        added.DVX = added.DVY = 0.0;
    }
    return std::nullopt;
}

}  // namespace sidereon::ensemble
