// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/body_table.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "core/user_dialogs.h"

namespace sidereon {

// Keeps the bodies in numbered slots and tells the listeners what changed. Indexing with brackets
// goes through the slot check and throws on a bad number, while loops over the full range use the
// unchecked access. Adding and removing keep the body count in step with the active flags, and
// news goes out only after the slot has its new state.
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

void BodyTable::addListener(BodyTableListener* listener) {
    for (auto& slot : listeners_.list) {
        if (slot == nullptr || slot == listener) {
            slot = listener;
            return;
        }
    }
    // Reached when every entry holds some other listener.
    throw std::length_error("too many body table listeners");
}

void BodyTable::removeListener(BodyTableListener* listener) {
    for (auto& slot : listeners_.list) {
        if (slot == listener) {
            // The entry is emptied in place and the others do not move up; tell skips the gap and
            // addListener can fill it again.
            slot = nullptr;
        }
    }
}

void BodyTable::tell(BodyNews news, int slot) {
    for (BodyTableListener* listener : listeners_.list) {
        if (listener != nullptr) {
            listener->bodiesChanged(news, slot);
        }
    }
}

int AddBody(BodyTable& table, UserDialogs* dialogs, Color color, double x, double y, double vx,
            double vy, double mass) {
    // Written as a negated comparison so that a NaN mass is refused too. A mass of zero passes and
    // gives a body of size 0.
    if (!(mass >= 0.0) || !std::isfinite(mass) || !std::isfinite(x) || !std::isfinite(y) ||
        !std::isfinite(vx) || !std::isfinite(vy)) {
        return 0;
    }
    int slot = 0;
    // With slots 1 and 3 active, the new body goes into slot 2.
    for (int n = 1; n <= kMaxBodies; ++n) {
        if (!table.at(n).Active) {
            slot = n;
            break;
        }
    }
    if (slot == 0) {
        if (dialogs != nullptr) {
            dialogs->showMessage(kFullTableMessage, kReportCaption);
        }
        return 0;
    }
    Body& body = table.at(slot);
    body.X = x;
    body.Y = y;
    body.Mass = mass;
    // A mass of 4 gives a diameter of 20; four times the mass doubles it.
    body.Size = 10.0 * std::sqrt(mass);
    body.VX = vx;
    body.VY = vy;
    body.Shape.color = color;
    body.Shape.visible = true;
    body.Active = true;
    ++table.BodyCount;
    table.tell(BodyNews::Added, slot);
    return slot;
}

void RemoveBody(BodyTable& table, int slot) {
    Body& body = table[slot];
    if (slot == table.FollowIndex) {
        table.FollowIndex = 0;
    }
    // An inactive slot must not lower the count again: ClearBodies calls this for all slots, empty
    // ones included. The Removed news goes out either way.
    if (body.Active) {
        --table.BodyCount;
    }
    body.Active = false;
    body.Shape.visible = false;
    table.tell(BodyNews::Removed, slot);
}

void ClearBodies(BodyTable& table) {
    for (int n = 1; n <= kMaxBodies; ++n) {
        RemoveBody(table, n);
    }
    // Listeners get one Removed per slot before this. The selection is reset only after they have
    // heard Cleared.
    table.tell(BodyNews::Cleared);
    table.SelectedBody = 0;
}

void RefreshBodies(BodyTable& table) {
    table.tell(BodyNews::Refresh);
}

// Tells no listener; a caller that wants the discs repainted has to ask for it.
void SetBodyPosition(BodyTable& table, int slot, double x, double y) {
    Body& body = table[slot];
    body.X = x;
    body.Y = y;
}

double BodyDistance(const BodyTable& table, int i, int j) {
    const Body& a = table[i];
    const Body& b = table[j];
    double dx = a.X - b.X;
    double dy = a.Y - b.Y;
    return std::sqrt(dx * dx + dy * dy);
}

// The slot is checked, so passing 0 for "no body" throws.
double PointDistance(const BodyTable& table, int slot, double x, double y) {
    const Body& a = table[slot];
    double dx = a.X - x;
    double dy = a.Y - y;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace sidereon
