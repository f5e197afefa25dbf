// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/preview.h"

#include <algorithm>
#include <utility>
#include "core/portability.h"

#include "core/collisions.h"

namespace sidereon {

// Predicts the paths of the bodies by running a private copy of the system. PreviewComputation
// opens a track for the bodies active at the start, and advance then repeats a method step, a
// collision pass and the recording of places. During the collision pass the body table calls back
// into bodiesChanged, which adds rings and opens or closes tracks. SameStart and SamePath compare
// inputs and results bit for bit, and ComputePreview runs a whole path in one go.
int clampPreviewTicks(int ticks) {
    return std::clamp(ticks, kMinPreviewTicks, kMaxPreviewTicks);
}

void PreviewPath::clear() {
    tracks.clear();
    rings.clear();
    ticksDone = 0;
    ticks = 0;
    complete = false;
    stoppedOutOfRange = false;
}

namespace {
// Unlike ==, this finds a NaN equal to the same NaN and tells 0.0 from -0.0.
bool bits(double a, double b) {
    return bit_cast<std::uint64_t>(a) == bit_cast<std::uint64_t>(b);
}

bool samePoint(WorldPoint a, WorldPoint b) {
    return bits(a.x, b.x) && bits(a.y, b.y);
}

// Of the shape only the colour is compared, because tracks and rings copy it.
bool sameBody(const Body& a, const Body& b) {
    return a.Active == b.Active && bits(a.X, b.X) && bits(a.Y, b.Y) && bits(a.VX, b.VX) &&
           bits(a.VY, b.VY) && bits(a.PrevVX, b.PrevVX) && bits(a.PrevVY, b.PrevVY) &&
           bits(a.Mass, b.Mass) && bits(a.DVX, b.DVX) && bits(a.DVY, b.DVY) &&
           bits(a.Size, b.Size) && a.Shape.color == b.Shape.color;
}

// A setting that comes to influence a tick must be added here, or SameStart would take two
// different paths for one.
bool sameSettings(const Settings& a, const Settings& b) {
    return bits(a.Kappa, b.Kappa) && bits(a.TimeStep, b.TimeStep) &&
           a.CorrectionInterval == b.CorrectionInterval && bits(a.StepDetail, b.StepDetail) &&
           bits(a.StepThreshold, b.StepThreshold) && a.MomentumCorrection == b.MomentumCorrection &&
           a.MergeOnCollision == b.MergeOnCollision &&
           a.AnnihilateOnCollision == b.AnnihilateOnCollision;
}

bool sameStep(const StepState& a, const StepState& b) {
    return a.StepCounter == b.StepCounter && bits(a.MinDistance, b.MinDistance) &&
           bits(a.StepFactor, b.StepFactor) && bits(a.MomentumBeforeX, b.MomentumBeforeX) &&
           bits(a.MomentumBeforeY, b.MomentumBeforeY) && bits(a.MomentumAfterX, b.MomentumAfterX) &&
           bits(a.MomentumAfterY, b.MomentumAfterY);
}
}  // namespace

bool SameStart(const PreviewInput& a, const PreviewInput& b) {
    // The lengths are compared as given, before clamping: 50 and 100 count as different although
    // both run 100 ticks.
    if (a.ticks != b.ticks || a.method != b.method || !sameSettings(a.settings, b.settings) ||
        !sameStep(a.step, b.step) || a.methodState.valid != b.methodState.valid ||
        a.methodState.method != b.methodState.method || a.bodies.BodyCount != b.bodies.BodyCount) {
        return false;
    }
    for (int n = 1; n <= kMaxBodies; ++n) {
        if (!sameBody(a.bodies.at(n), b.bodies.at(n))) {
            return false;
        }
    }
    return true;
}

bool SamePath(const PreviewPath& a, const PreviewPath& b) {
    // Equal sizes are settled first, so the loops below can index both paths with one counter.
    if (a.ticksDone != b.ticksDone || a.ticks != b.ticks || a.complete != b.complete ||
        a.stoppedOutOfRange != b.stoppedOutOfRange || a.tracks.size() != b.tracks.size() ||
        a.rings.size() != b.rings.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.rings.size(); ++i) {
        const PreviewRing& p = a.rings[i];
        const PreviewRing& q = b.rings[i];
        if (!samePoint(p.at, q.at) || p.tick != q.tick || p.color != q.color) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.tracks.size(); ++i) {
        const PreviewTrack& p = a.tracks[i];
        const PreviewTrack& q = b.tracks[i];
        if (p.slot != q.slot || p.color != q.color || p.firstTick != q.firstTick ||
            !samePoint(p.origin, q.origin) || p.points.size() != q.points.size()) {
            return false;
        }
        for (std::size_t k = 0; k < p.points.size(); ++k) {
            if (!samePoint(p.points[k], q.points[k])) {
                return false;
            }
        }
    }
    return true;
}

PreviewComputation::PreviewComputation(const PreviewInput& input) : input_(input) {
    // Clamped before any startTrack call, which reserves memory from this value.
    input_.ticks = clampPreviewTicks(input.ticks);
    input_.step.StepCounter = 0;  // as Start leaves it
    path_.ticks = input_.ticks;
    track_.fill(-1);
    for (int n : input_.bodies.active()) {
        startTrack(n, 1);
    }
    // Registered after the first tracks are open; the destructor takes the listener off while the
    // table, a member, still exists.
    input_.bodies.addListener(this);
}

PreviewComputation::~PreviewComputation() {
    input_.bodies.removeListener(this);
}

void PreviewComputation::startTrack(int slot, int firstTick) {
    const Body& b = input_.bodies.at(slot);
    PreviewTrack track;
    track.slot = slot;
    track.color = b.Shape.color;
    track.firstTick = firstTick;
    track.origin = WorldPoint{b.X, b.Y};
    // One point per remaining tick: with 2000 ticks, a track from tick 1 reserves 2000 and one
    // from tick 501 reserves 1500.
    track.points.reserve(static_cast<std::size_t>(input_.ticks - firstTick + 1));
    // The slot now points to the track about to be appended. An earlier track of the same slot
    // stays in the path and just gets no more points.
    track_[static_cast<std::size_t>(slot - 1)] = static_cast<int>(path_.tracks.size());
    path_.tracks.push_back(std::move(track));
}

void PreviewComputation::bodiesChanged(BodyNews news, int slot) {
    if (!inCollisions_ || slot < 1 || slot > kMaxBodies) {
        return;
    }
    const Body& b = input_.bodies.at(slot);
    // ticksDone is raised only after the collision pass, so the tick in progress is one more.
    const int tick = path_.ticksDone + 1;
    if (news == BodyNews::Added) {
        // A merge adds the merged body first, then removes the two that touched.
        path_.rings.push_back(PreviewRing{WorldPoint{b.X, b.Y}, tick, b.Shape.color});
        // A merge gives one ring: the count goes to 2 here, and the two removals that follow bring
        // it back to 0 without rings of their own. A removal at 0 is a vanishing and gets its
        // ring.
        pendingMergeRemovals_ += 2;
        startTrack(slot, tick);
    } else if (news == BodyNews::Removed) {
        if (pendingMergeRemovals_ > 0) {
            --pendingMergeRemovals_;
        } else {
            path_.rings.push_back(PreviewRing{WorldPoint{b.X, b.Y}, tick, b.Shape.color});
        }
        // Ends the track: advance skips a slot at -1.
        track_[static_cast<std::size_t>(slot - 1)] = -1;
    }
}

bool PreviewComputation::advance(int ticks) {
    for (int done = 0; done < ticks && !path_.complete; ++done) {
        if (path_.ticksDone >= input_.ticks) {
            path_.complete = true;
            break;
        }
        // The run's tick: the method's step, then the collision pass; the trails take every
        // body's place after both.
        const StepReport report = AdvanceSystem(input_.method, input_.bodies, input_.step,
                                                input_.methodState, input_.settings);
        // Table news outside the collision pass is ignored, so the method's step cannot produce
        // rings.
        inCollisions_ = true;
        HandleCollisions(input_.bodies, input_.settings, nullptr, nullptr);
        inCollisions_ = false;
        // A count left over would swallow the ring of a vanishing in a later tick.
        pendingMergeRemovals_ = 0;
        for (int n : input_.bodies.active()) {
            const Body& b = input_.bodies.at(n);
            const int t = track_[static_cast<std::size_t>(n - 1)];
            if (t < 0) {
                continue;
            }
            // A body merged this tick gets its place as its first point, as its trail does.
            path_.tracks[static_cast<std::size_t>(t)].points.push_back(WorldPoint{b.X, b.Y});
        }
        ++path_.ticksDone;
        // Tested after the places are recorded, so the tick that ends the path is still part of it
        // and counted in ticksDone.
        if (report.outOfRange || input_.bodies.BodyCount == 0) {
            // The run stops here; an empty table has nothing more to show.
            path_.stoppedOutOfRange = report.outOfRange;
            path_.complete = true;
        } else if (path_.ticksDone >= input_.ticks) {
            path_.complete = true;
        }
    }
    return !path_.complete;
}

PreviewPath ComputePreview(const PreviewInput& input) {
    PreviewComputation computation(input);
    // The limit is at least as large as any clamped length, so the first call already completes
    // the path and the loop body never runs.
    while (computation.advance(kMaxPreviewTicks)) {
    }
    return computation.path();
}

}  // namespace sidereon
