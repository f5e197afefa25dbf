// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/body_table.h"

namespace sidereon {

struct Model;
class ParameterFields;

// One state of the system that an edit can take back: the whole table, every slot with its
// disc and colour (a free slot too: a body added there later keeps some of its old values),
// the body count and the followed body; and, for the edits that move the view (a new project,
// a preset), the zoom, the offsets and the zoom field's text. The selection is a gesture in
// progress, not part of the system: a restored table has none.
struct EditSnapshot {
    BodyTable bodies;
    bool withView = false;
    double Zoom = 0.0;
    double OffsetX = 0.0;
    double OffsetY = 0.0;
    std::string zoomText;
};

// The states before the last edits, newest last, and the states that "Znovu" brings back.
// At most kCapacity edits are kept; the oldest goes when one more comes. Nothing is allocated
// until the first edit, and a run never touches it.
class EditHistory {
  public:
    static constexpr std::size_t kCapacity = 100;

    // Told whenever what can be undone or redone may have changed.
    class Listener {
      public:
        virtual ~Listener() = default;
        virtual void historyChanged() = 0;
    };

    EditHistory() = default;
    // A copy is a history of its own: nobody listens to it yet.
    EditHistory(const EditHistory& o);
    EditHistory& operator=(const EditHistory& o);

    bool canUndo() const { return undoCount_ != 0; }
    bool canRedo() const { return !redo_.empty(); }
    std::size_t undoCount() const { return undoCount_; }
    std::size_t redoCount() const { return redo_.size(); }

    // A new edit: `before` becomes the newest state to go back to; the oldest is dropped when
    // the history is full, and nothing is left to redo.
    void pushEdit(EditSnapshot&& before);
    // "Zpět" and "Znovu" move one state between the two sides. The caller checks that there
    // is one.
    EditSnapshot popUndo();
    void pushUndo(EditSnapshot&& state);
    EditSnapshot popRedo();
    void pushRedo(EditSnapshot&& state);
    void clear();

    void setListener(Listener* listener) { listener_ = listener; }
    void tell();

  private:
    void pushRing(EditSnapshot&& state);

    // The undo side is a ring over `ring_`: `first_` is the oldest, `undoCount_` the number
    // kept. It grows to kCapacity and then reuses its slots.
    std::vector<EditSnapshot> ring_;
    std::size_t first_ = 0;
    std::size_t undoCount_ = 0;
    std::vector<EditSnapshot> redo_;  // newest last; never more than kCapacity
    Listener* listener_ = nullptr;
};

// The state as it stands. With `viewFields`, the view and the zoom field's text too.
EditSnapshot takeSnapshot(const Model& model, const ParameterFields* viewFields);
// True when the system is as the snapshot holds it: every active body's values and colour
// bit for bit, the same slots in use, the count and the followed body, and the view if the
// snapshot has it. The discs' pixel places follow the view and are not compared; neither are
// the values a free slot happens to hold.
bool sameSystem(const EditSnapshot& snapshot, const Model& model);
// The end of an edit: keeps `before` in the history when the edit changed the system, and
// leaves the history as it was when it changed nothing (a cancelled dialog, a refused body).
void recordEdit(Model& model, EditSnapshot&& before);

// "Zpět": the system as it was just before the last edit, whatever the simulation has done
// since; the state it leaves is what "Znovu" brings back. A running simulation is stopped
// first. The table's listeners hear that it was replaced; nothing else runs (no collision
// pass, no step). False when there is nothing to undo.
bool Undo(Model& model, ParameterFields& fields);
// "Znovu": the system as it was just before the last "Zpět". False when there is nothing.
bool Redo(Model& model, ParameterFields& fields);

}  // namespace sidereon
