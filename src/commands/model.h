// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "commands/body_dialog_logic.h"
#include "commands/classroom_state.h"
#include "commands/history.h"
#include "commands/run_control.h"
#include "core/body_table.h"
#include "core/collisions.h"
#include "core/integrators/euler.h"
#include "core/integrators/method.h"
#include "core/os_version.h"
#include "core/settings.h"
#include "core/status_texts.h"
#include "core/user_dialogs.h"
#include "core/view_state.h"
#include "files/settings_apply.h"
#include "files/settings_file.h"
#include "files/system_file.h"
#include "view/drawing_surface.h"
#include "view/trails.h"
#include "view/vector_overlay.h"
#include "view/view_transform.h"

namespace sidereon {

// While the middle button points a velocity: the selected body the line starts from, and what
// the release will apply, the body dialog's body (whichever it holds) with the pointed
// velocity in its fields. The preview shows that outcome live.
struct PointedVelocity {
    int slot = 0;                       // none: no velocity is pointed
    std::optional<DialogBody> release;  // none: the release will refuse the dialog's fields
};

// The parts of the application state, each copied as it copies itself.
struct ModelParts {
    BodyTable bodies;
    Settings settings;
    ViewState view;
    DrawingSurface canvas;
    StepState step;
    IntegrationMethod method = IntegrationMethod::Euler;  // "Metoda výpočtu"
    MethodState methodState;  // what the chosen method carries between ticks
    RunState run;
    StatusTexts status;
    OsVersion os;
    char decimalSeparator = '.';     // the user's locale's, set by the window
    UserDialogs* dialogs = nullptr;  // message boxes; none in headless use
    EditHistory history;             // the edits "Zpět" can take back
    Trails trails;                   // off unless "Stopy" is checked
    ViewExtras extras;               // preview, centre of mass, grid, scale bar
    // The system's clock: the sum of its ticks' lengths since it was made (a load, a preset,
    // a new project) or "Vynulovat čas"; a pause keeps it, undo takes it back with the bodies.
    double simulatedTime = 0.0;
    TickListener* tickListener = nullptr;  // hears every tick (the energy window's series)
    PointedVelocity aim;                   // while the middle button points a velocity
    Classroom classroom;                   // step, tape, values, names, large print, pace
};

// The whole application state, one instance of each part: the application object creates it
// and passes it by reference; every test builds its own. The lower layers never see it: each
// of their operations takes the parts it uses. The discs and the trails follow the table
// through its news.
struct Model : ModelParts {
    Model() { listen(); }
    ~Model() {
        bodies.removeListener(&classroomNews);
        bodies.removeListener(&trails);
        bodies.removeListener(&discs);
    }
    // A copy is a state of its own, its discs and trails following its own table (a table
    // copies no listeners and keeps its own when assigned); nobody hears its ticks.
    Model(const Model& o) : ModelParts(o) {
        tickListener = nullptr;
        listen();
    }
    Model& operator=(const Model& o) {
        TickListener* own = tickListener;
        ModelParts::operator=(o);
        tickListener = own;
        return *this;
    }

  private:
    void listen() {
        bodies.addListener(&discs);
        bodies.addListener(&trails);
        bodies.addListener(&classroomNews);
    }

    DiscView discs{bodies, view, canvas};
    ClassroomNews classroomNews{classroom, bodies};
};

// The lower layers' operations over the whole state, for the commands and their tests.
inline int AddBody(Model& m, Color color, double x, double y, double vx, double vy, double mass) {
    return AddBody(m.bodies, m.dialogs, color, x, y, vx, vy, mass);
}
inline void RemoveBody(Model& m, int slot) {
    RemoveBody(m.bodies, slot);
}
inline void ClearBodies(Model& m) {
    ClearBodies(m.bodies);
}
inline void RefreshBodies(Model& m) {
    RefreshBodies(m.bodies);
}
inline void SetBodyPosition(Model& m, int slot, double x, double y) {
    SetBodyPosition(m.bodies, slot, x, y);
}
inline double BodyDistance(const Model& m, int i, int j) {
    return BodyDistance(m.bodies, i, j);
}
inline void PlaceDiscs(Model& m) {
    PlaceDiscs(m.bodies, m.view, m.canvas);
}
inline void ClearCanvas(Model& m) {
    ClearCanvas(m.canvas);
}
inline void DrawVelocityVectors(Model& m) {
    DrawVelocityVectors(m.canvas, m.bodies, m.view, m.settings, m.decimalSeparator,
                        m.classroom.vectorLabels);
}
inline void DrawAccelerationVectors(Model& m) {
    DrawAccelerationVectors(m.canvas, m.bodies, m.view, m.settings, m.decimalSeparator,
                            m.classroom.vectorLabels);
}
inline void HandleCollisions(Model& m) {
    m.classroom.collisionPass = true;  // a merged body keeps a name (ClassroomNews)
    HandleCollisions(m.bodies, m.settings, m.dialogs, &m.status);
    m.classroom.collisionPass = false;
}
// The step of the chosen method over the whole state, its report shown at once: a run whose
// step had to hold a body stops and says why.
inline StepReport SimulationStep(Model& m) {
    const StepReport report = AdvanceSystem(m.method, m.bodies, m.step, m.methodState, m.settings);
    applyStepReport(m, report);
    if (report.outOfRange) [[unlikely]] {
        stopOutOfRange(m);
    }
    return report;
}
inline void resetStepState(Model& m) {
    resetStepState(m.step, m.settings);
}
inline bool isCorrectionStep(const Model& m, std::int32_t stepCounter) {
    return isCorrectionStep(m.settings, stepCounter);
}
inline bool inContact(const Model& m, int i, int j) {
    return inContact(m.bodies, i, j);
}
inline double PointDistance(const Model& m, int slot, double x, double y) {
    return PointDistance(m.bodies, slot, x, y);
}
inline void ApplySettingsRecord(Model& m, const SettingsRecord& record, ToolbarFields* fields) {
    ApplySettingsRecord(m.settings, m.view, record, fields, m.decimalSeparator);
}
inline std::int32_t currentAccuracy(const Model& m) {
    return currentAccuracy(m.settings);
}
inline SettingsRecord recordFromSettings(const Model& m, std::int32_t accuracy) {
    return recordFromSettings(m.settings, m.view, accuracy);
}
// Where a settings file read by the program puts its records.
inline SettingsTarget settingsTarget(Model& m, ToolbarFields* fields) {
    return SettingsTarget{m.settings, m.view, fields, m.dialogs, m.decimalSeparator};
}
inline SettingsStreamOutcome applySettingsStream(Model& m, std::istream& in,
                                                 ToolbarFields* fields) {
    return applySettingsStream(settingsTarget(m, fields), in);
}
inline void ReadSettingsFile(Model& m, ToolbarFields* fields, const std::filesystem::path& folder) {
    ReadSettingsFile(settingsTarget(m, fields), folder);
}
inline LoadOutcome readSystemRecords(Model& m, std::istream& in) {
    return readSystemRecords(m.bodies, m.dialogs, in);
}
inline SystemRecord recordFromBody(const Model& m, int slot) {
    return recordFromBody(m.bodies, slot);
}
inline std::vector<std::uint8_t> encodeSystem(const Model& m) {
    return encodeSystem(m.bodies);
}

}  // namespace sidereon
