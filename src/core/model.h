#pragma once

#include "core/body_table.h"
#include "core/os_version.h"
#include "core/run_control.h"
#include "core/simulation.h"
#include "core/status_texts.h"
#include "core/user_dialogs.h"
#include "files/settings.h"
#include "view/drawing_surface.h"
#include "view/view_state.h"

namespace sidereon {

// The one instance of each piece of state: the application object creates it and passes it
// by reference; every test builds its own.
struct Model {
    BodyTable bodies;
    Settings settings;
    ViewState view;
    DrawingSurface canvas;
    StepState step;
    RunState run;
    StatusTexts status;
    OsVersion os;
    char decimalSeparator = '.';     // the user's locale's, set by the window
    UserDialogs* dialogs = nullptr;  // message boxes; none in headless use
};

}  // namespace sidereon
