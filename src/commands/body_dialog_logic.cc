// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/body_dialog_logic.h"

#include "commands/classroom.h"
#include "commands/history.h"
#include "commands/model.h"
#include "core/collisions.h"
#include "core/number_text.h"

namespace sidereon {

bool ApplyBodyDialog(Model& model, const BodyDialogInput& in,
                     std::optional<std::string_view> givenName) {
    const char sep = model.decimalSeparator;
    auto x = parseReal(in.x, sep);
    auto y = parseReal(in.y, sep);
    auto vx = parseReal(in.vx, sep);
    auto vy = parseReal(in.vy, sep);
    auto mass = parseReal(in.mass, sep);
    if (!x || !y || !vx || !vy || !mass || !(*mass > 0.0)) {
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
    const bool edit = in.mode == 2;
    std::string name = givenName ? std::string(*givenName) : std::string();
    if (edit && in.editedBody >= 1 && in.editedBody <= kMaxBodies) {
        if (!givenName) {
            name = model.classroom.bodyNames[static_cast<std::size_t>(in.editedBody)];
        }
        RemoveBody(model, in.editedBody);
    }
    int slot = AddBody(model, in.color, *x, *y, *vx, *vy, *mass);
    if (slot != 0) {
        SetBodyName(model, slot, name);
    }
    if (edit && in.follow) {
        model.bodies.FollowIndex = slot;
        model.extras.followCentre = false;  // one follow at a time
    }
    HandleCollisions(model);
    model.bodies.SelectedBody = 0;
    recordEdit(model, std::move(before));
    return true;
}

void DeleteBody(Model& model, int slot) {
    if (slot < 1 || slot > kMaxBodies) {
        return;
    }
    EditSnapshot before = takeEditSnapshot(model, nullptr);
    RemoveBody(model, slot);
    recordEdit(model, std::move(before));
}

}  // namespace sidereon
