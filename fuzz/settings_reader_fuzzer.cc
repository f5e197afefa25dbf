// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a settings file: applied record by record, then stepped and drawn.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "files/settings_file.h"
#include "fuzz_support.h"

// Applies the input to a fresh Model as settings and encodes the result back into a record. Three
// bodies are then added, few enough for exercise to accept, so that its ticks run under whatever
// settings were let in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sidereon;
    Model model;
    fuzzing::Silent silent;
    model.dialogs = &silent;
    model.view.Width = 800;
    model.view.Height = 600;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    applySettingsStream(model, in, &silent);
    auto record = encode(recordFromSettings(model, currentAccuracy(model)));
    (void)record;
    AddBody(model, Color::rgb(255, 0, 0), -100, 0, 0, 50, 1);
    AddBody(model, Color::rgb(0, 0, 255), 100, 0, 0, -50, 2);
    AddBody(model, Color::rgb(0, 255, 0), 0, 3, 10, 0, 3);
    // Set after the stream is applied, so both overlays are on whatever the input held.
    model.settings.ShowVelocityVectors = true;
    model.settings.ShowAccelerationVectors = true;
    fuzzing::exercise(model);
    return 0;
}
