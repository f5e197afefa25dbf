// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/body_dialog_logic.h"

#include "commands/classroom.h"
#include "commands/history.h"
#include "commands/model.h"
#include "core/collisions.h"
#include "core/number_text.h"

namespace sidereon {

// Turns the body dialog's text fields into one edit of the body table that history can undo.
// ApplyBodyDialog checks the numbers and the name before it takes its snapshot, so a refusal
// leaves table and history alone. It then swaps or adds the body, names it, resolves collisions
// and records the edit last.
std::optional<DialogBody> readDialogBody(const BodyDialogInput& in, char sep) {
    auto x = parseReal(in.x, sep);
    auto y = parseReal(in.y, sep);
    auto vx = parseReal(in.vx, sep);
    auto vy = parseReal(in.vy, sep);
    auto mass = parseReal(in.mass, sep);
    // Written as a negated comparison so that a NaN mass is refused too.
    if (!x || !y || !vx || !vy || !mass || !(*mass > 0.0)) {
        return std::nullopt;
    }
    // Edit mode with a slot outside the table, such as 0 or 101, falls back to adding.
    const bool replaces = in.mode == 2 && in.editedBody >= 1 && in.editedBody <= kMaxBodies;
    return DialogBody{*x, *y, *vx, *vy, *mass, in.color, replaces ? in.editedBody : 0};
}

int putDialogBody(BodyTable& table, UserDialogs* dialogs, const DialogBody& body) {
    // Removing first lets an edit succeed in a full table. The slot may change: editing slot 5
    // while 3 is free puts the body in 3.
    if (body.replaces != 0) {
        RemoveBody(table, body.replaces);
    }
    return AddBody(table, dialogs, body.color, body.x, body.y, body.vx, body.vy, body.mass);
}

bool ApplyBodyDialog(Model& model, const BodyDialogInput& in,
                     std::optional<std::string_view> givenName) {
    const std::optional<DialogBody> body = readDialogBody(in, model.decimalSeparator);
    if (!body) {
        if (model.dialogs != nullptr) {
            model.dialogs->showMessage(kInvalidBodyText, "Chyba");
        }
        model.bodies.SelectedBody = 0;
        return false;
    }
    if (givenName && !givenName->empty() && !isValidBodyName(*givenName)) {
        if (model.dialogs != nullptr) {
            model.dialogs->showMessage(kInvalidNameText, "Chyba");
        }
        model.bodies.SelectedBody = 0;
        return false;
    }
    EditSnapshot before = takeEditSnapshot(model, nullptr);
    // An edit keeps the body's name unless the dialog gives one; taken before the old body goes.
    std::string name = givenName ? std::string(*givenName) : std::string();
    if (!givenName && body->replaces != 0) {
        name = model.classroom.bodyNames[static_cast<std::size_t>(body->replaces)];
    }
    const int slot = putDialogBody(model.bodies, model.dialogs, *body);
    if (slot != 0) {
        SetBodyName(model, slot, name);
    }
    if (in.mode == 2 && in.follow) {
        model.bodies.FollowIndex = slot;
        model.extras.followCentre = false;  // one follow at a time
    }
    // Runs after naming, so a body that merges at once can hand its name to the merged one.
    HandleCollisions(model);
    model.bodies.SelectedBody = 0;
    recordEdit(model, std::move(before));
    return true;
}

void DeleteBody(Model& model, int slot) {
    // Returning before the snapshot keeps an ignored call out of history.
    if (slot < 1 || slot > kMaxBodies) {
        return;
    }
    EditSnapshot before = takeEditSnapshot(model, nullptr);
    RemoveBody(model, slot);
    recordEdit(model, std::move(before));
}

}  // namespace sidereon
