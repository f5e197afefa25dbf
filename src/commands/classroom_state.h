// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "core/body_table.h"
#include "core/view_state.h"
#include "files/body_names.h"
#include "view/vector_overlay.h"

namespace sidereon {

// One end of the measuring tape: a world point, or the centre of the body in `slot`.
struct TapeEnd {
    WorldPoint at;
    int slot = 0;  // none
};

struct MeasuringTape {
    bool shown = false;     // a tape lies on the view
    bool dragging = false;  // its far end follows the pointer
    TapeEnd from, to;
};

// The paces of "Rychlost", slowest first: ticks per clock tick, or clock ticks per tick.
inline constexpr int kPaceCount = 6;  // ¼×, ½×, 1×, 2×, 4×, 8×
inline constexpr int kNormalPace = 2;

// The classroom's additions to the view and the run, every one off at start.
struct Classroom {
    bool tape = false;  // "Pravítko": left drags measure instead of adding bodies
    MeasuringTape measure;
    bool values = false;        // "Hodnoty"
    bool followedOnly = false;  // "Jen sledované těleso": the values of the followed body alone
    bool names = false;         // "Jména"
    BodyNameList bodyNames;     // by slot; edited in the body dialog, kept beside the file
    bool largePrint = false;    // "Velké písmo"
    VectorLabels vectorLabels = VectorLabels::Full;  // "Krátké popisky", "bez popisků"
    int pace = kNormalPace;                          // "Rychlost", an index into the paces
    int paceCount = 0;                               // clock ticks since the last slow tick
    bool collisionPass = false;  // the news now are a collision pass's (HandleCollisions)
};

// Follows the table: a body that goes takes its name with it, and a tape end held at it
// stays where the body last stood. In a collision pass a merge is news of the merged body
// added, then of the pair removed: the merged body takes the name of the heavier named one
// of the pair, and the tape ends held at either.
class ClassroomNews : public BodyTableListener {
  public:
    ClassroomNews(Classroom& classroom, const BodyTable& table)
        : classroom_(classroom), table_(table) {}
    void bodiesChanged(BodyNews news, int slot) override;

  private:
    void release(TapeEnd& end, int slot);

    Classroom& classroom_;
    const BodyTable& table_;
    int mergedInto_ = 0;    // the merged body whose pair is being removed
    int pairLeft_ = 0;      // how many of the pair are still to go
    double namedMass_ = 0;  // the mass of the one whose name the merged body took
};

}  // namespace sidereon
