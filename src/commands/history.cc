// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/history.h"

#include <cstdint>
#include <utility>
#include "core/portability.h"

#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "commands/run_control.h"
#include "core/system_stats.h"
#include "view/vector_overlay.h"

namespace sidereon {

EditHistory::EditHistory(const EditHistory& o)
    : ring_(o.ring_),
      first_(o.first_),
      undoCount_(o.undoCount_),
      redo_(o.redo_),
      typingOpen_(o.typingOpen_) {}

EditHistory& EditHistory::operator=(const EditHistory& o) {
    ring_ = o.ring_;
    first_ = o.first_;
    undoCount_ = o.undoCount_;
    redo_ = o.redo_;
    typingOpen_ = o.typingOpen_;
    return *this;
}

void EditHistory::pushRing(EditSnapshot&& state) {
    typingOpen_ = false;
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
    typingOpen_ = false;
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
    typingOpen_ = false;
}

void EditHistory::dropNewestUndo() {
    (void)popUndo();
}

void EditHistory::tell() {
    if (listener_ != nullptr) {
        listener_->historyChanged();
    }
}

EditSnapshot takeEditSnapshot(const Model& model, const ParameterFields* viewFields) {
    EditSnapshot s;
    s.bodies = model.bodies;
    s.simulatedTime = model.simulatedTime;
    if (viewFields != nullptr) {
        s.withView = true;
        s.Zoom = model.view.Zoom;
        s.OffsetX = model.view.OffsetX;
        s.OffsetY = model.view.OffsetY;
        s.zoomText = std::string(viewFields->text(ParameterFields::Z));
    }
    return s;
}

EditSnapshot takeKappaSnapshot(const Model& model, std::string_view kappaText) {
    EditSnapshot s;
    s.kind = EditKind::Kappa;
    s.Kappa = model.settings.Kappa;
    s.kappaText = std::string(kappaText);
    return s;
}

namespace {

bool sameBits(double a, double b) {
    return bit_cast<std::uint64_t>(a) == bit_cast<std::uint64_t>(b);
}

bool sameBody(const Body& a, const Body& b) {
    return sameBits(a.X, b.X) && sameBits(a.Y, b.Y) && sameBits(a.VX, b.VX) &&
           sameBits(a.VY, b.VY) && sameBits(a.PrevVX, b.PrevVX) && sameBits(a.PrevVY, b.PrevVY) &&
           sameBits(a.Mass, b.Mass) && sameBits(a.DVX, b.DVX) && sameBits(a.DVY, b.DVY) &&
           sameBits(a.Size, b.Size) && a.Shape.visible == b.Shape.visible &&
           a.Shape.color == b.Shape.color;
}

// Whether the trail a slot's body has drawn still ends where that body stands: the same body
// in the same place. Its velocity may differ (a reversal taken back).
bool samePlace(const Body& a, const Body& b) {
    return a.Active && b.Active && sameBits(a.X, b.X) && sameBits(a.Y, b.Y) &&
           sameBits(a.Mass, b.Mass) && a.Shape.color == b.Shape.color;
}

// The table is replaced as a whole, but its listeners hear it slot by slot: a body that came
// back or stands elsewhere is added, one that went is removed, one left in place hears
// nothing and keeps its trail. The discs are then placed for the view in effect and the
// surface is redrawn.
void restore(Model& model, ParameterFields& fields, const EditSnapshot& s, const BodyTable& was) {
    model.bodies = s.bodies;  // the table keeps its own listeners
    model.bodies.SelectedBody = 0;
    model.simulatedTime = s.simulatedTime;
    if (s.withView) {
        fields.setText(ParameterFields::Z, s.zoomText);
        // The text's trip may round; the view comes back with its own bits.
        model.view.Zoom = s.Zoom;
        model.view.OffsetX = s.OffsetX;
        model.view.OffsetY = s.OffsetY;
    }
    for (int n = 1; n <= kMaxBodies; ++n) {
        const Body& before = was.at(n);
        const Body& now = model.bodies.at(n);
        if (now.Active && !samePlace(before, now)) {
            model.bodies.tell(BodyNews::Added, n);
        } else if (!now.Active && before.Active) {
            model.bodies.tell(BodyNews::Removed, n);
        }
    }
    PlaceDiscs(model);
    ClearCanvas(model);
    DrawVelocityVectors(model);
    DrawAccelerationVectors(model);
    RefreshBodies(model);
}

// G and its field's text come back as they were; the text's trip may round, so G comes back
// with its own bits.
void restoreKappa(Model& model, ParameterFields& fields, const EditSnapshot& s) {
    fields.setText(ParameterFields::G, s.kappaText);
    model.settings.Kappa = s.Kappa;
}

double totalEnergy(const BodyTable& table, double kappa) {
    return ComputeSystemStats(table, kappa).total;
}

double totalEnergy(const Model& model) {
    return totalEnergy(model.bodies, model.settings.Kappa);
}

// The total energy of the state a snapshot holds, the rest as it stands.
double totalEnergy(const EditSnapshot& s, const Model& model) {
    return s.kind == EditKind::Kappa ? totalEnergy(model.bodies, s.Kappa)
                                     : totalEnergy(s.bodies, model.settings.Kappa);
}

// The drift is measured from the energy the run started with; an edit that changes the energy
// makes another system, whose drift from that start would mean nothing. A run going on
// measures from the edited system; a stopped one has no start until "Start".
void rebaseDrift(Model& model, double energyBefore) {
    if (!model.run.startEnergy) {
        return;
    }
    const double now = totalEnergy(model);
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
    if (s.kind == EditKind::Kappa) {
        return sameBits(s.Kappa, model.settings.Kappa);
    }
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
    rebaseDrift(model, totalEnergy(before, model));
    model.history.pushEdit(std::move(before));
    model.history.tell();
}

void recordKappaTyping(Model& model, EditSnapshot&& before) {
    EditHistory& h = model.history;
    if (!h.typingOpen()) {
        if (sameSystem(before, model)) {
            return;
        }
        recordEdit(model, std::move(before));
        h.openTyping();
        return;
    }
    rebaseDrift(model, totalEnergy(before, model));
    if (sameSystem(h.nextUndo(), model)) {
        h.dropNewestUndo();
        h.tell();
    }
}

namespace {

// One step back (undo) or forward (redo): the state left behind goes to the other side.
bool travel(Model& model, ParameterFields& fields, bool back) {
    EditHistory& h = model.history;
    if (back ? !h.canUndo() : !h.canRedo()) {
        return false;
    }
    stopIfRunning(model);
    const double energyBefore = totalEnergy(model);
    EditSnapshot target = back ? h.popUndo() : h.popRedo();
    const bool kappa = target.kind == EditKind::Kappa;
    EditSnapshot left = kappa ? takeKappaSnapshot(model, fields.text(ParameterFields::G))
                              : takeEditSnapshot(model, target.withView ? &fields : nullptr);
    if (kappa) {
        restoreKappa(model, fields, target);
    } else {
        restore(model, fields, target, left.bodies);
    }
    if (back) {
        h.pushRedo(std::move(left));
    } else {
        h.pushUndo(std::move(left));
    }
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
