// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/body_table.h"

namespace sidereon {

struct Model;
class ParameterFields;

// What an entry of the history takes back: the bodies, or G alone. A change of G is a step
// of its own so that it never rides on an older edit of the bodies, and taking it back
// leaves the bodies as they stand.
enum class EditKind { System, Kappa };

// One state that an edit can take back. Of the system: the whole table, every slot with its
// disc and colour (a free slot too: a body added there later keeps some of its old values),
// the body count and the followed body, the simulated time it stood at; and, for the edits that
// move the view (a new project, a preset), the zoom, the offsets and the zoom field's text. The
// selection is a gesture in progress, not part of the system: a restored table has none. Of G: its
// value and the text the tool bar's G field showed.
struct EditSnapshot {
    EditKind kind = EditKind::System;
    BodyTable bodies;
    bool withView = false;
    double Zoom = 0.0;
    double OffsetX = 0.0;
    double OffsetY = 0.0;
    std::string zoomText;
    double Kappa = 0.0;
    std::string kappaText;
    // The simulated time the system stood at: it goes back and forth with the bodies.
    double simulatedTime = 0.0;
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
    // What the next "Zpět" or "Znovu" takes back or brings back; the caller checks that there
    // is one.
    const EditSnapshot& nextUndo() const { return ring_[(first_ + undoCount_ - 1) % kCapacity]; }
    const EditSnapshot& nextRedo() const { return redo_.back(); }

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

    // The keystrokes of one typing in G are one step: while the newest entry is open, the
    // next keystroke joins it. Any other change of the history closes it.
    bool typingOpen() const { return typingOpen_; }
    void openTyping() { typingOpen_ = true; }
    void closeTyping() { typingOpen_ = false; }
    // Drops the newest entry (a typing that came back to where it began). There is one.
    void dropNewestUndo();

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
    bool typingOpen_ = false;
    Listener* listener_ = nullptr;
};

// The state as it stands. With `viewFields`, the view and the zoom field's text too.
EditSnapshot takeEditSnapshot(const Model& model, const ParameterFields* viewFields);
// G as it stands, with the text the G field shows.
EditSnapshot takeKappaSnapshot(const Model& model, std::string_view kappaText);
// True when the system is as the snapshot holds it: every active body's values and colour
// bit for bit, the same slots in use, the count and the followed body, and the view if the
// snapshot has it. The discs' pixel places follow the view and are not compared; neither are
// the values a free slot happens to hold. For a snapshot of G: G's bits.
bool sameSystem(const EditSnapshot& snapshot, const Model& model);
// The end of an edit: keeps `before` in the history when the edit changed the system (or G,
// for a snapshot of G), and leaves the history as it was when it changed nothing (a cancelled
// dialog, a refused body).
void recordEdit(Model& model, EditSnapshot&& before);
// The end of one keystroke in the G field (`before` taken just before it): the first change
// opens a step, the keystrokes after it join that step while it stays open, and one that
// brings G back to where the typing began leaves no step at all.
void recordKappaTyping(Model& model, EditSnapshot&& before);

// "Zpět": the system as it was just before the last edit, whatever the simulation has done
// since; the state it leaves is what "Znovu" brings back. A running simulation is stopped
// first. The table's listeners hear of each slot whose body came, went, or stands elsewhere
// or as another body (its position, mass or colour); a body left in place hears nothing, so
// that it keeps its trail whatever becomes of its velocity. Nothing else runs (no collision
// pass, no step). An entry of G brings back G and its field's text alone. False when there
// is nothing to undo.
bool Undo(Model& model, ParameterFields& fields);
// "Znovu": the system as it was just before the last "Zpět". False when there is nothing.
bool Redo(Model& model, ParameterFields& fields);

}  // namespace sidereon
