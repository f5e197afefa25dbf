// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/body_table.h"
#include "core/color.h"
#include "core/integrators/method.h"
#include "core/settings.h"
#include "core/simulation.h"
#include "core/view_state.h"

namespace sidereon {

inline constexpr int kMinPreviewTicks = 100;
inline constexpr int kMaxPreviewTicks = 20000;
inline constexpr int kDefaultPreviewTicks = 2000;

// A bounded tick count: below the minimum the path says nothing, above the maximum 100
// bodies' points no longer fit comfortably in memory.
int clampPreviewTicks(int ticks);

// What the run would start from: a copy of everything a tick reads and writes. The step
// state is the one Start leaves (its counter at 0); the method state is copied as it stands,
// so a method that would continue its last tick continues it here too.
struct PreviewInput {
    BodyTable bodies;
    Settings settings;
    StepState step;
    IntegrationMethod method = IntegrationMethod::Euler;
    MethodState methodState;
    int ticks = kDefaultPreviewTicks;
};

// Whether two inputs give the same path: every body, setting and step value bit for bit, the
// method and whether its state continues, the length. What decides that a preview must start
// anew, whatever the edit was.
bool SameStart(const PreviewInput& a, const PreviewInput& b);

// One body's path: its place before its first tick, then one point after each tick, as the
// trails record them. A merged body's path starts where the merge left it.
struct PreviewTrack {
    int slot = 0;
    Color color{};
    int firstTick = 1;  // the tick after which points[0] stands
    WorldPoint origin;
    std::vector<WorldPoint> points;
};

// A collision the path meets: a merge at the merged body's place, a vanishing at the body's.
struct PreviewRing {
    WorldPoint at;
    int tick = 0;
    Color color{};
};

struct PreviewPath {
    std::vector<PreviewTrack> tracks;
    std::vector<PreviewRing> rings;
    int ticksDone = 0;
    int ticks = 0;          // how many were asked for
    bool complete = false;  // all ticks done, or the run would have stopped
    bool stoppedOutOfRange = false;

    void clear();
};

// The same tracks, rings and progress, every coordinate compared bit for bit.
bool SamePath(const PreviewPath& a, const PreviewPath& b);

// The copy of the system advanced tick by tick as the run advances it: the chosen method's
// tick, then the collision pass, a body held at the end of the range ending it.
class PreviewComputation : private BodyTableListener {
  public:
    explicit PreviewComputation(const PreviewInput& input);
    ~PreviewComputation() override;
    PreviewComputation(const PreviewComputation&) = delete;
    PreviewComputation& operator=(const PreviewComputation&) = delete;

    // Up to `ticks` more ticks; false once the path is complete.
    bool advance(int ticks);
    const PreviewPath& path() const { return path_; }
    const BodyTable& bodies() const { return input_.bodies; }

  private:
    void bodiesChanged(BodyNews news, int slot) override;
    void startTrack(int slot, int firstTick);

    PreviewInput input_;
    PreviewPath path_;
    std::array<int, kMaxBodies> track_{};  // each slot's current track, -1 for none
    int pendingMergeRemovals_ = 0;
    bool inCollisions_ = false;
};

// The whole path at once, on the calling thread.
PreviewPath ComputePreview(const PreviewInput& input);

}  // namespace sidereon
