// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a system file: loaded as the program loads one, then stepped and drawn.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/collisions.h"
#include "files/records.h"
#include "files/system_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sidereon;
    Model model;
    fuzzing::Silent silent;
    model.dialogs = &silent;
    model.view.Width = 801;
    model.view.Height = 601;
    ApplySettingsRecord(model, defaultSettings(PlatformFamily::NT), nullptr);
    model.step.MinDistance = model.settings.StepThreshold;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    readSystemRecords(model, in);
    HandleCollisions(model);
    PlaceDiscs(model);
    auto bytes = encodeSystem(model);
    (void)bytes;
    fuzzing::exercise(model);
    return 0;
}
