#include "core/body_table.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/model.h"
#include "view/view_state.h"

namespace sidereon {

void checkSlot(int slot) {
    if (slot < 1 || slot > kMaxBodies) {
        throw std::out_of_range("body slot " + std::to_string(slot) + " outside 1..100");
    }
}

Body& BodyTable::operator[](int slot) {
    checkSlot(slot);
    return at(slot);
}

const Body& BodyTable::operator[](int slot) const {
    checkSlot(slot);
    return at(slot);
}

int AddBody(Model& model, Color color, double x, double y, double vx, double vy, double mass) {
    if (!(mass >= 0.0) || !std::isfinite(mass) || !std::isfinite(x) || !std::isfinite(y) ||
        !std::isfinite(vx) || !std::isfinite(vy)) {
        return 0;
    }
    BodyTable& table = model.bodies;
    int slot = 0;
    for (int n = 1; n <= kMaxBodies; ++n) {
        if (!table.at(n).Active) {
            slot = n;
            break;
        }
    }
    if (slot == 0) {
        if (model.dialogs != nullptr) {
            model.dialogs->showMessage(kFullTableMessage, kReportCaption);
        }
        return 0;
    }
    Body& body = table.at(slot);
    body.X = x;
    body.Y = y;
    body.Mass = mass;
    body.Size = 10.0 * std::sqrt(mass);
    body.VX = vx;
    body.VY = vy;
    body.Shape.color = color;
    body.Shape.visible = true;
    body.Active = true;
    ++table.BodyCount;
    PlaceDiscs(model);
    return slot;
}

void RemoveBody(Model& model, int slot) {
    BodyTable& table = model.bodies;
    Body& body = table[slot];
    if (slot == table.FollowIndex) {
        table.FollowIndex = 0;
    }
    if (body.Active) {
        --table.BodyCount;
    }
    body.Active = false;
    body.Shape.visible = false;
    RefreshBodies(model);
}

void ClearBodies(Model& model) {
    for (int n = 1; n <= kMaxBodies; ++n) {
        RemoveBody(model, n);
    }
    PlaceDiscs(model);
    ClearCanvas(model);
    model.bodies.SelectedBody = 0;
}

void RefreshBodies(Model& model) {
    // The discs are painted over what the surface holds so far.
    model.canvas.discsRepainted();
}

void SetBodyPosition(Model& model, int slot, double x, double y) {
    Body& body = model.bodies[slot];
    body.X = x;
    body.Y = y;
}

double BodyDistance(const Model& model, int i, int j) {
    const Body& a = model.bodies[i];
    const Body& b = model.bodies[j];
    double dx = a.X - b.X;
    double dy = a.Y - b.Y;
    return std::sqrt(dx * dx + dy * dy);
}

double PointDistance(const Model& model, int slot, double x, double y) {
    const Body& a = model.bodies[slot];
    double dx = a.X - x;
    double dy = a.Y - y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace sidereon
