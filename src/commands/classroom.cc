// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/classroom.h"

#include <algorithm>
#include <cmath>

#include "commands/model.h"
#include "commands/mouse.h"
#include "commands/run_control.h"
#include "core/number_text.h"
#include "core/system_stats.h"
#include "view/view_transform.h"

namespace sidereon {

// Keeps the classroom aids (single steps, run pace, measuring tape, values and names) in line with
// the simulation. Their shared state is model.classroom: the setters and pointer handlers write
// it, and buildClassroomOverlay reads it to produce the labels and tape of a frame. ClassroomNews
// follows the body table, so names and tape ends survive merges and let go of removed bodies; it
// reads a body's position and mass from the slot while handling its removal, so the slot must
// still hold them then. Names are saved by position among the active bodies, and loading relies on
// the table having been refilled in that order.
void ClassroomNews::release(TapeEnd& end, int slot) {
    if (end.slot == slot) {
        const Body& b = table_.at(slot);
        end.at = WorldPoint{b.X, b.Y};  // where it last stood
        end.slot = mergedInto_;         // or the body it merged into
    }
}

// Follows a merge as one Added inside a collision pass and then two Removed. For Added 7, Removed
// 2, Removed 5, pairLeft_ goes 2, 1, 0 and slot 7 may inherit from both; after that mergedInto_ is
// 0 again, so a later removal hands nothing on.
void ClassroomNews::bodiesChanged(BodyNews news, int slot) {
    switch (news) {
        case BodyNews::Added:
            mergedInto_ = classroom_.collisionPass ? slot : 0;
            pairLeft_ = mergedInto_ != 0 ? 2 : 0;
            namedMass_ = 0;
            break;
        case BodyNews::Removed:
            if (slot >= 1 && slot <= kMaxBodies) {
                std::string& name = classroom_.bodyNames[static_cast<std::size_t>(slot)];
                // The heavier named body gives the merged one its name. With "A" of mass 3 removed
                // first and "B" of mass 8 second, A is taken and then replaced by B; at equal
                // masses the first stays. An unnamed body never displaces a name, whatever its
                // mass.
                if (mergedInto_ != 0 && !name.empty() &&
                    (classroom_.bodyNames[static_cast<std::size_t>(mergedInto_)].empty() ||
                     table_.at(slot).Mass > namedMass_)) {
                    namedMass_ = table_.at(slot).Mass;
                    classroom_.bodyNames[static_cast<std::size_t>(mergedInto_)] = std::move(name);
                }
                // Needed even after the move, which leaves the string unspecified; a leftover name
                // would pass to the next body in this slot.
                name.clear();
                release(classroom_.measure.from, slot);
                release(classroom_.measure.to, slot);
            }
            if (pairLeft_ > 0 && --pairLeft_ == 0) {
                mergedInto_ = 0;
            }
            break;
        case BodyNews::Cleared:
            // Reset before the releases, so tape ends become fixed points instead of attaching to
            // a slot from an unfinished merge.
            mergedInto_ = 0;
            pairLeft_ = 0;
            for (int n = 1; n <= kMaxBodies; ++n) {
                classroom_.bodyNames[static_cast<std::size_t>(n)].clear();
                release(classroom_.measure.from, n);
                release(classroom_.measure.to, n);
            }
            break;
        case BodyNews::Refresh:
            break;
    }
}

// --- Krok ---

bool StepOnce(Model& model) {
    // A running simulation is halted first, so the step is the only tick that follows.
    if (model.run.Running()) {
        ToggleRun(model);
    }
    return RunTickOnce(model);
}

bool StepKey(Model& model) {
    // While running, the key does nothing, whereas StepOnce would stop the run.
    return !model.run.Running() && StepOnce(model);
}

// --- Rychlost ---

int paceRatio(int pace) {
    // A positive ratio is simulation ticks per clock tick, a negative one clock ticks per
    // simulation tick. Pace 0 gives -4, one step every fourth clock tick.
    static constexpr int kRatios[kPaceCount] = {-4, -2, 1, 2, 4, 8};
    return kRatios[std::clamp(pace, 0, kPaceCount - 1)];
}

std::string_view paceText(int pace) {
    static constexpr std::string_view kTexts[kPaceCount] = {"¼×", "½×", "1×", "2×", "4×", "8×"};
    return kTexts[std::clamp(pace, 0, kPaceCount - 1)];
}

void SetPace(Model& model, int pace) {
    model.classroom.pace = std::clamp(pace, 0, kPaceCount - 1);
    // Drops a partly counted wait, so the first step at a slow pace is not early.
    model.classroom.paceCount = 0;
}

int ticksForClockTick(Classroom& classroom) {
    const int ratio = paceRatio(classroom.pace);
    if (ratio > 0) {
        return ratio;
    }
    // At ratio -4 the count reaches 1, 2 and 3 and returns 0 each time; the fourth call fails the
    // test, resets the count and returns 1.
    if (++classroom.paceCount < -ratio) {
        return 0;
    }
    classroom.paceCount = 0;
    return 1;
}

void PacedTimer1Timer(Model& model) {
    const int ticks = ticksForClockTick(model.classroom);
    // Running is asked again before each tick: if the third of eight stops the run, the other five
    // are dropped.
    for (int i = 0; i < ticks && model.run.Running(); ++i) {
        Timer1Timer(model);
    }
}

// --- Pravítko ---

void ShowTape(Model& model, bool on) {
    model.classroom.tape = on;
    // Switching either way discards the old measurement, including a drag in progress.
    model.classroom.measure = MeasuringTape{};
    model.canvas.touch();
}

int tapeSnapSlot(const Model& model, int x, int y) {
    for (int n = kMaxBodies; n >= 1; --n) {  // the highest slot lies on top
        const Body& b = model.bodies.at(n);
        if (!b.Active || !b.Shape.visible) {
            continue;
        }
        const Disc& d = b.Shape;
        // The disc's bounding box counts, right and bottom edges excluded: left 10 and width 5
        // cover x from 10 to 14. The 64-bit sums keep a huge disc from overflowing int.
        const bool onDisc =
            std::int64_t{x} >= d.left && std::int64_t{x} < std::int64_t{d.left} + d.width &&
            std::int64_t{y} >= d.top && std::int64_t{y} < std::int64_t{d.top} + d.height;
        const WorldPoint c = WorldToScreenExact(model.view, b.X, b.Y);
        const double dx = c.x - x;
        const double dy = c.y - y;
        const double r = kTapeSnapPixels;
        // The radius around the exact centre makes discs of a few pixels easy to hit. The first
        // match from the top slot wins, even if a lower slot's centre is nearer.
        if (onDisc || dx * dx + dy * dy <= r * r) {
            return n;
        }
    }
    return 0;
}

namespace {

TapeEnd tapeEndAt(const Model& model, int x, int y) {
    TapeEnd end;
    end.slot = tapeSnapSlot(model, x, y);
    if (end.slot != 0) {
        const Body& b = model.bodies.at(end.slot);
        // The position is stored beside the slot, so tapeEndPoint has a point to fall back on.
        end.at = WorldPoint{b.X, b.Y};
    } else {
        end.at = ScreenToWorld(model.view, x, y);
    }
    return end;
}

}  // namespace

bool tapeTakesPress(const Model& model, unsigned buttons) {
    return model.classroom.tape && (buttons & kLeftButton) != 0;
}

bool TapePointerDown(Model& model, int x, int y, unsigned buttons) {
    if (!tapeTakesPress(model, buttons)) {
        return false;
    }
    MeasuringTape& t = model.classroom.measure;
    t.from = tapeEndAt(model, x, y);
    // Both ends start together, so the length is 0 until the pointer moves.
    t.to = t.from;
    t.shown = true;
    t.dragging = true;
    model.canvas.touch();
    return true;
}

bool TapePointerMove(Model& model, int x, int y) {
    MeasuringTape& t = model.classroom.measure;
    // Moves count only between a press the tape took and its release; others are left to the
    // caller.
    if (!model.classroom.tape || !t.dragging) {
        return false;
    }
    t.to = tapeEndAt(model, x, y);
    model.canvas.touch();
    return true;
}

bool TapePointerUp(Model& model, int x, int y, unsigned buttons) {
    MeasuringTape& t = model.classroom.measure;
    if (!model.classroom.tape || (buttons & kLeftButton) == 0) {
        return false;
    }
    if (t.dragging) {
        t.to = tapeEndAt(model, x, y);
        t.dragging = false;
        model.canvas.touch();
    }
    // A left release is taken while the tape is on even when no drag was under way.
    return true;
}

WorldPoint tapeEndPoint(const Model& model, const TapeEnd& end) {
    // An end on an active body is read live, so the tape stretches as the body moves; otherwise
    // the stored point holds.
    if (end.slot >= 1 && end.slot <= kMaxBodies && model.bodies.at(end.slot).Active) {
        const Body& b = model.bodies.at(end.slot);
        return WorldPoint{b.X, b.Y};
    }
    return end.at;
}

double tapeLength(const Model& model) {
    const MeasuringTape& t = model.classroom.measure;
    if (!model.classroom.tape || !t.shown) {
        return 0.0;
    }
    // Measured in world coordinates, so zooming does not change it: ends 3 and 4 apart along the
    // axes give 5.
    const WorldPoint a = tapeEndPoint(model, t.from);
    const WorldPoint b = tapeEndPoint(model, t.to);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// --- Hodnoty, Jména ---

void ShowValues(Model& model, bool on) {
    model.classroom.values = on;
    model.canvas.touch();
}

void ShowFollowedValuesOnly(Model& model, bool on) {
    model.classroom.followedOnly = on;
    model.canvas.touch();
}

void ShowNames(Model& model, bool on) {
    model.classroom.names = on;
    model.canvas.touch();
}

namespace {

// Takes the centre of mass as an argument so the overlay computes it once per frame, not once per
// body.
std::string valuesTextAbout(const Model& model, int slot, const CentreOfMassPoint& centre) {
    const Body& b = model.bodies.at(slot);
    const double speed = std::sqrt(b.VX * b.VX + b.VY * b.VY);
    const double dx = b.X - centre.x;
    const double dy = b.Y - centre.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    const char sep = model.decimalSeparator;
    return "v=" + formatGeneral(speed, 4, sep) + " r=" + formatGeneral(distance, 4, sep);
}

}  // namespace

std::string valuesText(const Model& model, int slot) {
    return valuesTextAbout(model, slot, CentreOfMass(model.bodies));
}

bool showsValuesOf(const Model& model, int slot) {
    const Classroom& c = model.classroom;
    if (!c.values || slot < 1 || slot > kMaxBodies || !model.bodies.at(slot).Active) {
        return false;
    }
    return !c.followedOnly || model.bodies.FollowIndex == slot;
}

bool SetBodyName(Model& model, int slot, std::string_view name) {
    // An empty name is accepted and clears the old one; a bad slot or name changes nothing.
    if (slot < 1 || slot > kMaxBodies || (!name.empty() && !isValidBodyName(name))) {
        return false;
    }
    model.classroom.bodyNames[static_cast<std::size_t>(slot)] = std::string(name);
    model.canvas.touch();
    return true;
}

// --- Velké písmo, Krátké popisky ---

void ShowLargePrint(Model& model, bool on) {
    model.classroom.largePrint = on;
    model.canvas.touch();
}

int textScale(const Model& model) {
    return model.classroom.largePrint ? 2 : 1;
}

void SetVectorLabels(Model& model, VectorLabels labels) {
    model.classroom.vectorLabels = labels;
    PlaceDiscs(model);
    ClearCanvas(model);  // the labels drawn before are the old ones
    // The vectors are drawn after the clear, which would otherwise wipe them.
    DrawVelocityVectors(model);
    DrawAccelerationVectors(model);
}

std::string_view vectorLabelsName(VectorLabels labels) {
    switch (labels) {
        case VectorLabels::Short:
            return "short";
        case VectorLabels::None:
            return "none";
        // Full leaves the switch and shares the final return, which also covers a value outside
        // the enumeration.
        case VectorLabels::Full:
            break;
    }
    return "full";
}

std::optional<VectorLabels> vectorLabelsFromName(std::string_view name) {
    // Searching through vectorLabelsName keeps the spellings in one place. The match is exact, so
    // "Short" gives nothing.
    for (VectorLabels l : {VectorLabels::Full, VectorLabels::Short, VectorLabels::None}) {
        if (vectorLabelsName(l) == name) {
            return l;
        }
    }
    return std::nullopt;
}

// --- the frame ---

namespace {

ClassroomOverlay::Point screenPoint(const Model& model, WorldPoint w) {
    const WorldPoint p = WorldToScreenExact(model.view, w.x, w.y);
    return {p.x, p.y};
}

}  // namespace

ClassroomOverlay buildClassroomOverlay(const Model& model) {
    ClassroomOverlay out;
    const Classroom& c = model.classroom;
    out.textScale = textScale(model);
    const MeasuringTape& t = c.measure;
    if (c.tape && t.shown) {
        const WorldPoint a = tapeEndPoint(model, t.from);
        const WorldPoint b = tapeEndPoint(model, t.to);
        out.tape = true;
        out.tapeFrom = screenPoint(model, a);
        out.tapeTo = screenPoint(model, b);
        // The slot is tested for 0 first because slots start at 1.
        out.fromSnapped = t.from.slot != 0 && model.bodies.at(t.from.slot).Active;
        out.toSnapped = t.to.slot != 0 && model.bodies.at(t.to.slot).Active;
        // The label sits 6 right of and below the midpoint: ends (100, 40) and (200, 80) put it at
        // (156, 66).
        out.tapeLabel.at = {(out.tapeFrom.x + out.tapeTo.x) / 2 + 6,
                            (out.tapeFrom.y + out.tapeTo.y) / 2 + 6};
        out.tapeLabel.text = formatGeneral(tapeLength(model), 4, model.decimalSeparator);
    }
    // With both label kinds off, the centre of mass is not computed.
    if (!c.values && !c.names) {
        return out;
    }
    const CentreOfMassPoint centre = CentreOfMass(model.bodies);
    for (int n = 1; n <= kMaxBodies; ++n) {
        const Body& b = model.bodies.at(n);
        if (!b.Active || !b.Shape.visible) {
            continue;
        }
        // Beside the disc's right edge, the name above its centre line and the values below.
        const ClassroomOverlay::Point at{static_cast<double>(b.Shape.left) + b.Shape.width + 3,
                                         static_cast<double>(b.Shape.top) + b.Shape.height / 2.0};
        const std::string& name = c.bodyNames[static_cast<std::size_t>(n)];
        if (c.names && !name.empty()) {
            out.labels.push_back({at, -1, name});
        }
        if (showsValuesOf(model, n)) {
            out.labels.push_back({at, 0, valuesTextAbout(model, n, centre)});
        }
    }
    return out;
}

// --- the names file ---

void SaveBodyNames(Model& model, const std::string& systemFile) {
    BodyNameList names;
    bool any = false;
    int index = 0;
    for (int n = 1; n <= kMaxBodies; ++n) {  // the order encodeSystem writes
        if (!model.bodies.at(n).Active) {
            continue;
        }
        ++index;
        // Gaps between slots are closed: names in active slots 2 and 5 become entries 1 and 2.
        names[static_cast<std::size_t>(index)] =
            model.classroom.bodyNames[static_cast<std::size_t>(n)];
        any = any || !names[static_cast<std::size_t>(index)].empty();
    }
    const std::string file = namesFileFor(systemFile);
    // Any existing file, even a refused one, is rewritten with empty names, so old ones cannot
    // return on loading.
    if (!any && readBodyNamesFile(file).result == NamesFileRead::Missing) {
        return;  // no names, and none from before that would now be wrong
    }
    if (!writeBodyNamesFile(file, names) && model.dialogs != nullptr) {
        model.dialogs->showMessage(kNamesSaveErrorText, kErrorCaption);
    }
}

void LoadBodyNames(Model& model, const std::string& systemFile, std::size_t bodies) {
    const NamesFileOutcome read = readBodyNamesFile(namesFileFor(systemFile));
    bool ok = read.result != NamesFileRead::Refused;
    // For 3 bodies, a name in entry 4 refuses the whole file; no name is copied before this check
    // is through.
    for (std::size_t i = bodies + 1; ok && i <= kMaxNamedBodies; ++i) {
        ok = read.names[i].empty();  // a name for a body the file does not hold
    }
    if (!ok) {
        if (model.dialogs != nullptr) {
            model.dialogs->showMessage(kNamesLoadErrorText, kErrorCaption);
        }
        return;
    }
    // A system without a names file is normal, so no message appears.
    if (read.result == NamesFileRead::Missing) {
        return;
    }
    // The table was cleared before the file was read: its i-th record is in slot i.
    for (std::size_t i = 1; i <= bodies && i <= kMaxNamedBodies; ++i) {
        model.classroom.bodyNames[i] = read.names[i];
    }
    model.canvas.touch();
}

}  // namespace sidereon
