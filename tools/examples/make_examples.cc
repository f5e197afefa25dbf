// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the example systems installed with the program: the six presets, taken from the
// preset table itself, and three more. The files are what "Uložit" would write for them.
// Usage: sidereon-make-examples FOLDER
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/body_table.h"
#include "core/presets.h"
#include "files/atomic_file.h"
#include "files/system_file.h"

namespace {

using sidereon::Color;

struct Body {
    Color color;
    double x, y, vx, vy, mass;
};

struct Example {
    std::string name;
    std::vector<Body> bodies;
};

std::vector<Body> fromPreset(sidereon::Preset preset) {
    std::vector<Body> out;
    for (const auto& b : sidereon::presetBodies(preset)) {
        out.push_back({b.color, b.X, b.Y, b.VX, b.VY, b.Mass});
    }
    return out;
}

constexpr double kKappa = 10000000.0;  // the standard settings' gravitational constant

// Chenciner and Montgomery's figure eight (G = m = 1), scaled to length L and mass m: the
// velocities scale with sqrt(G m / L).
std::vector<Body> figureEight() {
    const double length = 200, mass = 1, speed = std::sqrt(kKappa * mass / length);
    const double x = 0.97000436 * length, y = -0.24308753 * length;
    const double vx = -0.93240737 * speed, vy = -0.86473146 * speed;
    return {{sidereon::kRed, x, y, -vx / 2, -vy / 2, mass},
            {sidereon::kBlue, -x, -y, -vx / 2, -vy / 2, mass},
            {Color::rgb(255, 255, 0), 0, 0, vx, vy, mass}};
}

// A heavy planet and three light moons on circular orbits, alternately turning; the planet
// moves so that the total momentum is zero.
std::vector<Body> planetWithMoons() {
    const double planet = 8, moon = 0.01;
    std::vector<Body> out{{Color::rgb(0, 128, 255), 0, 0, 0, 0, planet}};
    const struct {
        double radius, angle;
        Color color;
    } moons[] = {{90, 0, sidereon::kWhite},
                 {150, 2.0944, sidereon::kSilver},
                 {230, 4.18879, Color::rgb(255, 200, 120)}};
    double px = 0, py = 0;
    for (const auto& m : moons) {
        const double v = std::sqrt(kKappa * planet / m.radius);
        const double c = std::cos(m.angle), s = std::sin(m.angle);
        out.push_back({m.color, m.radius * c, m.radius * s, -v * s, v * c, moon});
        px += moon * -v * s;
        py += moon * v * c;
    }
    out[0].vx = -px / planet;
    out[0].vy = -py / planet;
    return out;
}

// Two unequal stars close together on a circular orbit about their centre of mass.
std::vector<Body> closeBinary() {
    const double m1 = 3, m2 = 1, distance = 60;
    const double v = std::sqrt(kKappa * (m1 + m2) / distance);  // relative speed
    const double r1 = distance * m2 / (m1 + m2), r2 = distance * m1 / (m1 + m2);
    return {{Color::rgb(255, 160, 0), -r1, 0, 0, -v * m2 / (m1 + m2), m1},
            {Color::rgb(160, 200, 255), r2, 0, 0, v * m1 / (m1 + m2), m2}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: sidereon-make-examples FOLDER\n", stderr);
        return 2;
    }
    using sidereon::Preset;
    using sidereon::presetName;
    const Example examples[] = {
        {std::string(presetName(Preset::OneBody)), fromPreset(Preset::OneBody)},
        {std::string(presetName(Preset::TwoOrbiting)), fromPreset(Preset::TwoOrbiting)},
        {std::string(presetName(Preset::Lagrange)), fromPreset(Preset::Lagrange)},
        {std::string(presetName(Preset::FourOrbiting)), fromPreset(Preset::FourOrbiting)},
        {std::string(presetName(Preset::OneAroundHeavy)), fromPreset(Preset::OneAroundHeavy)},
        {std::string(presetName(Preset::TwoAroundHeavy)), fromPreset(Preset::TwoAroundHeavy)},
        {"figure-eight", figureEight()},
        {"planet-with-moons", planetWithMoons()},
        {"close-binary", closeBinary()},
    };
    const std::filesystem::path folder = argv[1];
    for (const Example& e : examples) {
        sidereon::BodyTable table;
        for (const Body& b : e.bodies) {
            sidereon::AddBody(table, nullptr, b.color, b.x, b.y, b.vx, b.vy, b.mass);
        }
        const auto bytes = sidereon::encodeSystem(table);
        const std::string file = (folder / (e.name + ".pla")).string();
        if (!sidereon::writeFileAtomically(file, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "sidereon-make-examples: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
