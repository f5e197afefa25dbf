// SPDX-License-Identifier: GPL-3.0-or-later
// The path preview against the run itself: every point bit for bit for every method, merges
// and vanishings included; the worker's pieces, a new request replacing an old one, and the
// bounds of the length.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "commands/model.h"
#include "commands/path_preview.h"
#include "commands/run_control.h"
#include "commands/view_commands.h"
#include "core/integrators/method.h"
#include "preview/preview.h"
#include "preview/preview_worker.h"
#include "support/systems.h"

namespace sidereon {
namespace {

// Compares bit patterns, so 0.0 and -0.0 count as different and a NaN equals a NaN with the same
// bits; a plain == would judge both cases the other way round.
bool same(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The point of `slot` after `tick`, from the track that holds it.
const WorldPoint* pointAt(const PreviewPath& path, int slot, int tick) {
    // A slot can own more than one track, since a body made by a merge starts a track of its own,
    // so the search goes on past tracks of this slot that do not cover the tick.
    for (const PreviewTrack& t : path.tracks) {
        // A track stores one point per tick from firstTick on. With firstTick 5 and three points
        // it covers ticks 5, 6 and 7; tick 4 gives -1 and tick 8 gives 3, and both are turned down
        // by the range check.
        const int i = tick - t.firstTick;
        if (t.slot == slot && i >= 0 && i < static_cast<int>(t.points.size())) {
            return &t.points[static_cast<std::size_t>(i)];
        }
    }
    // Null means that the preview has no body in this slot after this tick, which the run test
    // uses to count the bodies shown.
    return nullptr;
}

// Chooses which of the two collision settings build() switches on; Both switches on the two
// together.
enum class Collide { None, Merge, Vanish, Both };

struct Case {
    const char* name;
    IntegrationMethod method;
    Collide collide;
    int bodies;
    double spread;
    int warmTicks;  // ticks run (and stopped) before the preview, so the method may continue
};

// Sets up a stopped model from the case. The random system has a fixed seed, so the preview and
// the run it is compared with meet the same bodies on every execution.
void build(Model& m, const Case& c) {
    testing::useDefaultSettings(m);
    m.method = c.method;
    m.settings.MergeOnCollision = c.collide == Collide::Merge || c.collide == Collide::Both;
    m.settings.AnnihilateOnCollision = c.collide == Collide::Vanish || c.collide == Collide::Both;
    testing::addRandomSystem(m, c.bodies, 1234, c.spread);
    if (c.warmTicks > 0) {
        ToggleRun(m);
        for (int t = 0; t < c.warmTicks; ++t) {
            RunTick(m);
        }
        // Stops the run again, because the test calls ToggleRun itself and would otherwise halt
        // the model instead of starting it.
        ToggleRun(m);
    }
}

class PreviewEqualsRun : public ::testing::TestWithParam<Case> {};

// The preview is computed first, from the stopped model, and the same model is then run on from
// that state. Each tick is checked both ways: every active body has its preview point, and no
// point belongs to an empty slot.
TEST_P(PreviewEqualsRun, EveryPointIsWhereTheRunPutsTheBodyAndTheTrailsAgree) {
    const Case& c = GetParam();
    Model m;
    build(m, c);
    m.extras.previewTicks = 600;
    const PreviewPath path = ComputePreview(previewInput(m));
    ASSERT_TRUE(path.complete);
    ASSERT_GT(path.ticksDone, 0);
    // Without a ring a collision case would pass while testing free motion only.
    if (c.collide != Collide::None) {
        EXPECT_FALSE(path.rings.empty()) << "the system should meet a collision";
    }

    // Trails are switched on after any warm ticks and before the first compared one, so that a
    // trail can line up with a track point for point.
    ShowTrails(m, true);
    ToggleRun(m);
    // Runs to ticksDone and not to the 600 asked for, since a preview may be complete earlier when
    // nothing is left to move.
    for (int tick = 1; tick <= path.ticksDone; ++tick) {
        RunTick(m);
        int active = 0;
        for (int n = 1; n <= kMaxBodies; ++n) {
            const Body& b = m.bodies.at(n);
            if (!b.Active) {
                continue;
            }
            ++active;
            const WorldPoint* p = pointAt(path, n, tick);
            ASSERT_NE(p, nullptr) << "slot " << n << " tick " << tick;
            ASSERT_TRUE(same(p->x, b.X) && same(p->y, b.Y))
                << "slot " << n << " tick " << tick << ": " << p->x << " vs " << b.X;
        }
        // The loop above found a point for every active body, so equal counts leave no point over
        // for a slot that is empty in the run.
        int shown = 0;
        for (int n = 1; n <= kMaxBodies; ++n) {
            shown += pointAt(path, n, tick) != nullptr;
        }
        ASSERT_EQ(shown, active) << "tick " << tick;
    }
    // A track that lasts to the end is its slot's trail, point for point.
    for (const PreviewTrack& t : path.tracks) {
        // The last tick of a track is firstTick + size - 1: 600 points from tick 1 end at tick
        // 600. A track that ended sooner belongs to a body that is gone, so there is no trail to
        // hold it against.
        if (t.firstTick + static_cast<int>(t.points.size()) - 1 != path.ticksDone) {
            continue;
        }
        ASSERT_EQ(m.trails.length(t.slot), static_cast<int>(t.points.size()));
        std::size_t k = 0;
        bool equal = true;
        // The trail hands out its points in contiguous runs, so k keeps counting across the calls
        // while i starts again in each. The length check above keeps k inside t.points.
        m.trails.forEachRun(t.slot, [&](const WorldPoint* first, int n) {
            for (int i = 0; i < n; ++i, ++k) {
                equal = equal && same(first[i].x, t.points[k].x) && same(first[i].y, t.points[k].y);
            }
        });
        EXPECT_TRUE(equal) << "slot " << t.slot;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, which a new Case must respect.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

// The colliding cases crowd 14 bodies into a spread of 150, and the free ones put 6 or 8 bodies in
// 2000. The two "Continues" cases run warm ticks first, so the preview starts from a method
// already under way.
INSTANTIATE_TEST_SUITE_P(
    Methods, PreviewEqualsRun,
    ::testing::Values(
        Case{"EulerFree", IntegrationMethod::Euler, Collide::None, 8, 2000, 0},
        Case{"EulerMerges", IntegrationMethod::Euler, Collide::Merge, 14, 150, 0},
        Case{"EulerVanishes", IntegrationMethod::Euler, Collide::Vanish, 14, 150, 0},
        Case{"EulerBoth", IntegrationMethod::Euler, Collide::Both, 14, 150, 0},
        Case{"LeapfrogMerges", IntegrationMethod::Leapfrog, Collide::Merge, 14, 150, 0},
        Case{"LeapfrogContinues", IntegrationMethod::Leapfrog, Collide::None, 8, 2000, 30},
        Case{"PefrlMerges", IntegrationMethod::Pefrl, Collide::Merge, 14, 150, 0},
        Case{"Ias15Merges", IntegrationMethod::Ias15, Collide::Merge, 14, 150, 0},
        Case{"Ias15Continues", IntegrationMethod::Ias15, Collide::None, 6, 2000, 25}),
    caseName);

// A merge leaves one ring at the merged body's place and its track starts there.
TEST(PreviewRings, AMergeRingsTheMergedBodyAndItsTrackStartsThere) {
    Model m;
    testing::useDefaultSettings(m);
    m.settings.MergeOnCollision = true;
    m.settings.AnnihilateOnCollision = false;
    // Equal masses approach each other along the x axis with opposite velocities, so the pair has
    // to meet.
    AddBody(m, kRed, -30, 0, 40, 0, 4);
    AddBody(m, kBlue, 30, 0, -40, 0, 4);
    m.extras.previewTicks = 2000;
    const PreviewPath path = ComputePreview(previewInput(m));
    ASSERT_EQ(path.rings.size(), 1u);
    // Two tracks for the bodies that meet and a third, appended after them, for the merged one.
    ASSERT_EQ(path.tracks.size(), 3u);
    const PreviewTrack& merged = path.tracks[2];
    ASSERT_FALSE(merged.points.empty());
    EXPECT_TRUE(same(merged.origin.x, path.rings[0].at.x));
    EXPECT_TRUE(same(merged.points[0].x, path.rings[0].at.x));
    // The tick of the merge already belongs to the new track. If the ring is at tick 40, the old
    // tracks hold ticks 1 to 39, and 1 + 39 gives 40 again in the check below.
    EXPECT_EQ(merged.firstTick, path.rings[0].tick);
    // The two that met end on the tick before the merge.
    EXPECT_EQ(path.tracks[0].firstTick + static_cast<int>(path.tracks[0].points.size()),
              path.rings[0].tick);
    EXPECT_EQ(path.ticksDone, 2000);
}

TEST(PreviewRings, AVanishingRingsBothBodiesAndTheRestStops) {
    Model m;
    testing::useDefaultSettings(m);
    m.settings.MergeOnCollision = false;
    m.settings.AnnihilateOnCollision = true;
    AddBody(m, kRed, -30, 0, 40, 0, 4);
    AddBody(m, kBlue, 30, 0, -40, 0, 4);
    const PreviewPath path = ComputePreview(previewInput(m));
    ASSERT_EQ(path.rings.size(), 2u);
    EXPECT_EQ(path.rings[0].tick, path.rings[1].tick);
    // A preview that stops early still counts as complete; here it ends on the tick of the
    // collision because both bodies are gone.
    EXPECT_TRUE(path.complete);
    EXPECT_EQ(path.ticksDone, path.rings[0].tick);  // nothing left to move
}

TEST(PreviewLength, TheLengthIsClampedAndDoneExactly) {
    const struct {
        int asked, done;
    } cases[] = {{-5, kMinPreviewTicks},
                 {0, kMinPreviewTicks},
                 {99, kMinPreviewTicks},
                 {100, 100},
                 {2000, 2000},
                 {20000, 20000},
                 {20001, kMaxPreviewTicks},
                 {1 << 30, kMaxPreviewTicks}};
    for (const auto& c : cases) {
        Model m;
        testing::useDefaultSettings(m);
        testing::addRandomSystem(m, 3, 7, 5000);
        PreviewInput input = previewInput(m);
        // Sets the length on the input itself, so the clamping under test is the one
        // ComputePreview applies.
        input.ticks = c.asked;
        const PreviewPath path = ComputePreview(input);
        EXPECT_EQ(path.ticksDone, c.done) << c.asked;
        // One point per tick done: the starting position is not among the points, so 100 ticks
        // give 100 points and not 101.
        EXPECT_EQ(path.tracks.at(0).points.size(), static_cast<std::size_t>(c.done)) << c.asked;
    }
}

TEST(PreviewLength, ThePreviewLeavesTheModelAsItWas) {
    Model m;
    testing::useDefaultSettings(m);
    m.method = IntegrationMethod::Leapfrog;
    testing::addRandomSystem(m, 10, 3, 300);
    m.settings.MergeOnCollision = true;
    // A full copy taken before the preview, as the reference for the three comparisons below.
    const Model before = m;
    (void)ComputePreview(previewInput(m));
    EXPECT_EQ(encodeSystem(m), encodeSystem(before));
    EXPECT_EQ(m.methodState.valid, before.methodState.valid);
    EXPECT_EQ(m.step.StepCounter, before.step.StepCounter);
}

// Every read after a request shows that request's points only, each a beginning of its whole
// path, and the last read is the whole path.
TEST(PreviewWorker, ANewRequestReplacesTheOldOneWhosePointsNeverShow) {
    // Sixty bodies, Ias15 and the greatest length make this request long enough to be still under
    // way when the second one replaces it.
    Model slow;
    testing::useDefaultSettings(slow);
    slow.method = IntegrationMethod::Ias15;
    testing::addRandomSystem(slow, 60, 99, 3000);
    slow.extras.previewTicks = kMaxPreviewTicks;

    Model quick;
    testing::useDefaultSettings(quick);
    testing::addRandomSystem(quick, 5, 11, 400);
    quick.settings.MergeOnCollision = true;
    quick.extras.previewTicks = 3000;
    // Computed directly, without the worker, as the reference for every partial read below.
    const PreviewPath expected = ComputePreview(previewInput(quick));

    PreviewWorker worker;
    const std::uint64_t first = worker.request(previewInput(slow));
    PreviewPath seen;
    // Let the slow one publish something first.
    for (int i = 0; i < 2000 && worker.read(seen) == first && seen.ticksDone == 0; ++i) {
        // At most 2000 sleeps of a millisecond, so a worker that publishes nothing fails the next
        // check instead of hanging the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(seen.ticksDone, 0);
    // If the slow path had finished already, the second request would replace nothing that was
    // running.
    EXPECT_FALSE(seen.complete);

    const std::uint64_t second = worker.request(previewInput(quick));
    EXPECT_GT(second, first);
    bool done = false;
    while (!done) {
        ASSERT_EQ(worker.read(seen), second);
        // Checked before expected.tracks is indexed with t; the same goes for the point counts
        // before want is indexed with i.
        ASSERT_LE(seen.tracks.size(), expected.tracks.size());
        for (std::size_t t = 0; t < seen.tracks.size(); ++t) {
            const auto& got = seen.tracks[t].points;
            const auto& want = expected.tracks[t].points;
            ASSERT_LE(got.size(), want.size());
            for (std::size_t i = 0; i < got.size(); ++i) {
                ASSERT_TRUE(same(got[i].x, want[i].x) && same(got[i].y, want[i].y));
            }
        }
        // A read may catch the path at any stage: with 1200 of 3000 points there, those 1200 must
        // match the first 1200 expected. Only the complete flag ends the loop.
        done = seen.complete;
    }
    // The loop accepts beginnings, so only this comparison proves that nothing is missing at the
    // end.
    EXPECT_TRUE(SamePath(seen, expected));
}

TEST(PreviewWorker, CancelForgetsThePathAndARequestAfterItStartsAfresh) {
    Model m;
    testing::useDefaultSettings(m);
    testing::addRandomSystem(m, 20, 5, 2000);
    m.extras.previewTicks = 5000;
    PreviewWorker worker;
    worker.request(previewInput(m));
    worker.cancel();
    PreviewPath seen;
    // Zero stands for "no request", so it must never be the number of a real one.
    EXPECT_EQ(worker.read(seen), 0u);
    EXPECT_TRUE(seen.tracks.empty());
    worker.wait();  // returns at once: nothing is being computed

    const std::uint64_t again = worker.request(previewInput(m));
    // Blocks until the path is finished, so a single read is enough and must return the whole
    // path.
    worker.wait();
    EXPECT_EQ(worker.read(seen), again);
    EXPECT_TRUE(SamePath(seen, ComputePreview(previewInput(m))));
}

}  // namespace
}  // namespace sidereon
