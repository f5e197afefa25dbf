// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "commands/model.h"
#include "commands/run_control.h"
#include "core/user_dialogs.h"
#include "files/settings_apply.h"

namespace sidereon::fuzzing {

// Message boxes and tool-bar fields that go nowhere.
struct Silent : UserDialogs, ToolbarFields {
    void showMessage(std::string_view, std::string_view) override {}
    bool askYesNo(std::string_view, std::string_view) override { return false; }
    void setKappaText(std::string_view) override {}
    void setZoomText(std::string_view) override {}
    void setAccuracyText(std::string_view) override {}
};

// Runs a few ticks with both overlays on, so whatever the reader let in is stepped, collided
// and drawn too. Large systems are skipped to keep the fuzzer fast.
inline void exercise(Model& model) {
    if (model.bodies.BodyCount > 10) {
        return;
    }
    model.run.setRunning(true);
    for (int i = 0; i < 3; ++i) {
        Timer1Timer(model);
    }
}

}  // namespace sidereon::fuzzing
