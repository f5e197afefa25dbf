// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/history.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "commands/run_control.h"
#include "core/system_stats.h"
#include "view/vector_overlay.h"

namespace sidereon {

EditHistory::EditHistory(const EditHistory& o)
    : ring_(o.ring_), first_(o.first_), undoCount_(o.undoCount_), redo_(o.redo_) {}

EditHistory& EditHistory::operator=(const EditHistory& o) {
    ring_ = o.ring_;
    first_ = o.first_;
    undoCount_ = o.undoCount_;
    redo_ = o.redo_;
    return *this;
}

void EditHistory::pushRing(EditSnapshot&& state) {
    if (undoCount_ == kCapacity) {
        // Full: the newest takes the oldest one's slot.
        ring_[first_] = std::move(state);
        first_ = (first_ + 1) % kCapacity;
        return;
    }
    const std::size_t at = (first_ + undoCount_) % kCapacity;
    // Until the ring has wrapped once, the slots are filled in order from 0.
    if (at < ring_.size()) {
        ring_[at] = std::move(state);
    } else {
        ring_.push_back(std::move(state));
    }
    ++undoCount_;
}

void EditHistory::pushEdit(EditSnapshot&& before) {
    pushRing(std::move(before));
    redo_.clear();
}

EditSnapshot EditHistory::popUndo() {
    --undoCount_;
    return std::move(ring_[(first_ + undoCount_) % kCapacity]);
}

void EditHistory::pushUndo(EditSnapshot&& state) {
    pushRing(std::move(state));
}

EditSnapshot EditHistory::popRedo() {
    EditSnapshot s = std::move(redo_.back());
    redo_.pop_back();
    return s;
}

void EditHistory::pushRedo(EditSnapshot&& state) {
    redo_.push_back(std::move(state));
}

void EditHistory::clear() {
    ring_.clear();
    first_ = 0;
    undoCount_ = 0;
    redo_.clear();
}

void EditHistory::tell() {
    if (listener_ != nullptr) {
        listener_->historyChanged();
    }
}

EditSnapshot takeSnapshot(const Model& model, const ParameterFields* viewFields) {
    EditSnapshot s;
    s.bodies = model.bodies;
    if (viewFields != nullptr) {
        s.withView = true;
        s.Zoom = model.view.Zoom;
        s.OffsetX = model.view.OffsetX;
        s.OffsetY = model.view.OffsetY;
        s.zoomText = std::string(viewFields->text(ParameterFields::Z));
    }
    return s;
}

namespace {

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameBody(const Body& a, const Body& b) {
    return sameBits(a.X, b.X) && sameBits(a.Y, b.Y) && sameBits(a.VX, b.VX) &&
           sameBits(a.VY, b.VY) && sameBits(a.PrevVX, b.PrevVX) && sameBits(a.PrevVY, b.PrevVY) &&
           sameBits(a.Mass, b.Mass) && sameBits(a.DVX, b.DVX) && sameBits(a.DVY, b.DVY) &&
           sameBits(a.Size, b.Size) && a.Shape.visible == b.Shape.visible &&
           a.Shape.color == b.Shape.color;
}

// The table is replaced as a whole; its listeners hear it as cleared and refilled, so the
// discs are placed for the view in effect and the surface is redrawn.
void restore(Model& model, ParameterFields& fields, const EditSnapshot& s) {
    model.bodies = s.bodies;  // the table keeps its own listeners
    model.bodies.SelectedBody = 0;
    if (s.withView) {
        fields.setText(ParameterFields::Z, s.zoomText);
        // The text's trip may round; the view comes back with its own bits.
        model.view.Zoom = s.Zoom;
        model.view.OffsetX = s.OffsetX;
        model.view.OffsetY = s.OffsetY;
    }
    model.bodies.tell(BodyNews::Cleared);
    for (int n = 1; n <= kMaxBodies; ++n) {
        if (model.bodies.at(n).Active) {
            model.bodies.tell(BodyNews::Added, n);
        }
    }
    ClearCanvas(model);
    DrawVelocityVectors(model);
    DrawAccelerationVectors(model);
    RefreshBodies(model);
}

double totalEnergy(const Model& model, const BodyTable& table) {
    return ComputeSystemStats(table, model.settings.Kappa).total;
}

// The drift is measured from the energy the run started with; an edit that changes the energy
// makes another system, whose drift from that start would mean nothing. A run going on
// measures from the edited system; a stopped one has no start until "Start".
void rebaseDrift(Model& model, double energyBefore) {
    if (!model.run.startEnergy) {
        return;
    }
    const double now = totalEnergy(model, model.bodies);
    if (sameBits(energyBefore, now)) {
        return;
    }
    if (model.run.Running()) {
        model.run.startEnergy = now;
    } else {
        model.run.startEnergy.reset();
    }
}

void stopIfRunning(Model& model) {
    if (model.run.Running()) {
        ToggleRun(model);
    }
}

}  // namespace

bool sameSystem(const EditSnapshot& s, const Model& model) {
    const BodyTable& now = model.bodies;
    if (s.bodies.BodyCount != now.BodyCount || s.bodies.FollowIndex != now.FollowIndex) {
        return false;
    }
    for (int n = 1; n <= kMaxBodies; ++n) {
        const Body& a = s.bodies.at(n);
        const Body& b = now.at(n);
        if (a.Active != b.Active || (a.Active && !sameBody(a, b))) {
            return false;
        }
    }
    return !s.withView ||
           (sameBits(s.Zoom, model.view.Zoom) && sameBits(s.OffsetX, model.view.OffsetX) &&
            sameBits(s.OffsetY, model.view.OffsetY));
}

void recordEdit(Model& model, EditSnapshot&& before) {
    if (sameSystem(before, model)) {
        return;
    }
    rebaseDrift(model, totalEnergy(model, before.bodies));
    model.history.pushEdit(std::move(before));
    model.history.tell();
}

namespace {

// One step back (undo) or forward (redo): the state left behind goes to the other side.
bool travel(Model& model, ParameterFields& fields, bool back) {
    EditHistory& h = model.history;
    if (back ? !h.canUndo() : !h.canRedo()) {
        return false;
    }
    stopIfRunning(model);
    const double energyBefore = totalEnergy(model, model.bodies);
    EditSnapshot target = back ? h.popUndo() : h.popRedo();
    EditSnapshot left = takeSnapshot(model, target.withView ? &fields : nullptr);
    if (back) {
        h.pushRedo(std::move(left));
    } else {
        h.pushUndo(std::move(left));
    }
    restore(model, fields, target);
    rebaseDrift(model, energyBefore);
    h.tell();
    return true;
}

}  // namespace

bool Undo(Model& model, ParameterFields& fields) {
    return travel(model, fields, true);
}

bool Redo(Model& model, ParameterFields& fields) {
    return travel(model, fields, false);
}

}  // namespace sidereon
