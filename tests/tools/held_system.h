// SPDX-License-Identifier: GPL-3.0-or-later
// A run that IAS15 must hold: two bodies of mass 1 at (±100, 0) at rest, Kappa 1e7, a tick of
// 1/300 (Accuracy 300), merging and annihilation off. The point masses fall into each other
// and meet; from tick 211 no substep can advance time, and every tick is held.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "commands/model.h"
#include "files/records.h"
#include "files/system_file.h"

namespace sidereon::testing {

inline constexpr long long kFirstHeldTick = 211;

// Writes the system and its settings file; the run needs `--method ias15`.
inline void writeHeldSystem(const std::filesystem::path& system,
                            const std::filesystem::path& settings) {
    SettingsRecord s = defaultSettings(PlatformFamily::NT);
    s.Kappa = 1e7;
    s.Accuracy = 300;
    s.MergeOnCollision = false;
    s.AnnihilateOnCollision = false;
    const auto settingsBytes = encode(s);
    std::ofstream(settings, std::ios::binary)
        .write(reinterpret_cast<const char*>(settingsBytes.data()),
               static_cast<std::streamsize>(settingsBytes.size()));
    Model m;
    AddBody(m, kRed, -100, 0, 0, 0, 1);
    AddBody(m, kBlue, 100, 0, 0, 0, 1);
    const auto bytes = encodeSystem(m);
    std::ofstream(system, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace sidereon::testing
