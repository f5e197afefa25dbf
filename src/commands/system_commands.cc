// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/system_commands.h"

#include <cerrno>

#include "commands/classroom.h"
#include "commands/history.h"
#include "commands/model.h"
#include "commands/view_commands.h"
#include "core/collisions.h"
#include "files/atomic_file.h"
#include "files/settings_file.h"
#include "files/system_file.h"

namespace sidereon {

namespace {

// ToggleRun flips the state, so the test is needed: called on a stopped system it would start a
// run.
void stopIfRunning(Model& model) {
    if (model.run.Running()) {
        ToggleRun(model);
    }
}

void show(Model& model, std::string_view text, std::string_view caption) {
    if (model.dialogs != nullptr) {
        model.dialogs->showMessage(text, caption);
    }
}

// The current bodies are cleared only once the file is open, so a failed open costs nothing. A
// failure in the records comes after the clearing: the earlier bodies are gone by then, and no
// names are loaded.
void readSystemFile(Model& model, const std::string& file) {
    // Only a regular file: a FIFO or a device could keep the window waiting for ever.
    InputFile in(file);
    if (!in.isOpen()) {
        show(model, kLoadErrorText, kLoadErrorCaption);
    } else {
        ClearBodies(model);
        model.simulatedTime = 0.0;  // another system, its own clock
        const LoadOutcome outcome = readSystemRecords(model, in.stream());
        if (outcome.error != LoadError::None) {
            show(model, kLoadErrorText, kLoadErrorCaption);
        } else {
            LoadBodyNames(model, file, outcome.bodiesAdded);
        }
    }
}

}  // namespace

void SaveSystem(Model& model, FileDialogs& dialogs) {
    stopIfRunning(model);
    // The run is already stopped here, so a cancelled dialog leaves the simulation stopped.
    std::optional<std::string> file = dialogs.SaveDialog1Execute();
    if (!file) {
        return;
    }
    std::vector<std::uint8_t> bytes = encodeSystem(model);
    // Cleared first so that a failed write which sets no errno is not reported with a stale reason
    // from an earlier call.
    errno = 0;
    if (!writeFileAtomically(*file, bytes.data(), bytes.size())) {
        // Copied at once, because any later library call may overwrite errno.
        const int error = errno;
        if (model.dialogs != nullptr) {
            model.dialogs->showMessageWithReason(kSaveErrorText, kErrorCaption, error);
        }
        return;
    }
    SaveBodyNames(model, *file);
}

void LoadSystem(Model& model, FileDialogs& dialogs) {
    stopIfRunning(model);
    EditSnapshot before = takeEditSnapshot(model, nullptr);
    if (std::optional<std::string> file = dialogs.OpenDialog1Execute()) {
        readSystemFile(model, *file);
    }
    // Collisions come before the placement, so the discs are placed for the bodies that are left
    // after merging or vanishing.
    HandleCollisions(model);
    PlaceDiscs(model);
    recordEdit(model, std::move(before));
}

void NewProject(Model& model, ParameterFields& fields) {
    // ResetView writes to the zoom field, so this snapshot is given the fields, where the other
    // commands pass null.
    EditSnapshot before = takeEditSnapshot(model, &fields);
    ClearBodies(model);
    model.simulatedTime = 0.0;
    ResetView(model, fields);
    recordEdit(model, std::move(before));
}

// Unlike NewProject, this does not set the simulated time back to 0 itself.
void ClearSystem(Model& model) {
    EditSnapshot before = takeEditSnapshot(model, nullptr);
    ClearBodies(model);
    recordEdit(model, std::move(before));
}

void LoadSystemFile(Model& model, const std::string& file) {
    stopIfRunning(model);
    EditSnapshot before = takeEditSnapshot(model, nullptr);
    readSystemFile(model, file);
    HandleCollisions(model);
    PlaceDiscs(model);
    recordEdit(model, std::move(before));
}

void AskToSaveChanges(Model& model, FileDialogs& dialogs) {
    // Without dialogs the question cannot be put, so nothing is saved, just as with an empty
    // table.
    if (model.bodies.BodyCount == 0 || model.dialogs == nullptr) {
        return;
    }
    if (model.dialogs->askYesNo(kSaveQuestionText, kQuestionCaption)) {
        SaveSystem(model, dialogs);
    }
}

}  // namespace sidereon
