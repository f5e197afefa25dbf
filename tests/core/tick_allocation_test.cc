// SPDX-License-Identifier: GPL-3.0-or-later
// A tick must not touch the heap. This binary counts every operator new while a flag is set.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "commands/energy_series.h"
#include "commands/model.h"
#include "commands/run_control.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace sidereon {
namespace {

TEST(TickAllocation, FullTableWithOverlaysAndMergesAllocatesNothing) {
    const struct {
        int bodies;
        double spread;  // a small one makes bodies merge during the ticks
        bool trails = false;
        int ticks = 200;
        IntegrationMethod method = IntegrationMethod::Euler;
        int trailLength = Trails::kLength;
        bool followCentre = false;  // "Sledovat těžiště"
        bool recorder = false;      // the energy window's recorder takes every tick
    } cases[] = {
        {100, 20000},
        {90, 400},  // 90: room for the merged bodies
        {0, 1},
        // Trails on, long enough for the rings to wrap round. Room for merges again: a full
        // table's merge has its message box, whose recording by the fake allocates.
        {90, 20000, true, Trails::kLength + 100},
        {90, 400, true, 300},
        // The other methods work on packed arrays on the stack.
        {100, 20000, false, 200, IntegrationMethod::Leapfrog},
        {90, 400, false, 200, IntegrationMethod::Leapfrog},
        {100, 20000, false, 200, IntegrationMethod::Pefrl},
        {90, 400, false, 200, IntegrationMethod::Pefrl},
        // IAS15 keeps its substeps' arrays in the carried state and on the stack.
        {100, 20000, false, 200, IntegrationMethod::Ias15},
        {90, 600, false, 200, IntegrationMethod::Ias15},
        // A length of the user's, wrapped round; the centre of mass followed.
        {90, 20000, true, 400, IntegrationMethod::Euler, 150, true},
        {90, 400, true, 300, IntegrationMethod::Leapfrog, 100, true},
        {90, 400, true, 300, IntegrationMethod::Euler, Trails::kLength, false, true},
        {100, 20000, false, 200, IntegrationMethod::Leapfrog, Trails::kLength, false, true},
        {100, 20000, false, 200, IntegrationMethod::Ias15, Trails::kLength, false, true},
    };
    for (auto c : cases) {
        auto model = std::make_unique<Model>();
        testing::FakeDialogs dialogs;
        model->dialogs = &dialogs;
        model->view = ViewState{1, 0, 0, 800, 600};
        testing::useDefaultSettings(*model);
        model->settings.ShowVelocityVectors = true;
        model->settings.ShowAccelerationVectors = true;
        testing::addRandomSystem(*model, c.bodies, 5, c.spread);
        model->method = c.method;
        model->trails.setCapacity(c.trailLength);
        model->trails.setEnabled(c.trails);
        model->extras.followCentre = c.followCentre;
        EnergyRecorder recorder;
        recorder.setWatching(true);
        if (c.recorder) {
            model->tickListener = &recorder;
        }
        ToggleRun(*model);
        int before = model->bodies.BodyCount;
        allocations = 0;
        counting = true;
        for (int i = 0; i < c.ticks; ++i) {
            Timer1Timer(*model);
        }
        counting = false;
        EXPECT_EQ(allocations.load(), 0)
            << c.bodies << " bodies over " << c.spread << (c.trails ? " with trails" : "") << " by "
            << methodName(c.method);
        if (c.trails && c.spread > 1000) {
            int slot = 1;
            while (!model->bodies.at(slot).Active) {
                ++slot;
            }
            EXPECT_EQ(model->trails.length(slot), std::min(c.trailLength, c.ticks));
        }
        EXPECT_TRUE(model->run.Running()) << methodName(c.method);  // no tick was cut short
        if (c.recorder) {
            EXPECT_EQ(recorder.ticks(), c.ticks);
            EXPECT_EQ(recorder.rows().rows().size(), static_cast<std::size_t>(c.ticks) + 1);
            EXPECT_EQ(recorder.plot().ticks(), c.ticks + 1);
            model->tickListener = nullptr;
        }
        if (c.bodies > 0 && c.spread < 1000) {
            EXPECT_LT(model->bodies.BodyCount, before);  // merges did happen
        }
    }
}

}  // namespace
}  // namespace sidereon
