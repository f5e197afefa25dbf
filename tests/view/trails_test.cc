// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/trails.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "commands/presets_logic.h"
#include "commands/run_control.h"
#include "commands/system_commands.h"
#include "commands/view_commands.h"
#include "files/system_file.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"
#include "support/temp_folder.h"

namespace sidereon {
namespace {

// The slot's points oldest first, as the painter reads them.
std::vector<WorldPoint> pointsOf(const Trails& trails, int slot) {
    std::vector<WorldPoint> out;
    // A slot's points may come in more than one run, since a ring that has wrapped is not
    // contiguous from oldest to newest. Appending the runs as they come keeps the order.
    trails.forEachRun(slot,
                      [&](const WorldPoint* run, int n) { out.insert(out.end(), run, run + n); });
    return out;
}

// Fills slot 1's trail with (i, -i) for i = 1..count.
void walk(Trails& trails, BodyTable& table, int count) {
    for (int i = 1; i <= count; ++i) {
        // The x is the step's own number, so a test can tell from a kept point which step it came
        // from; the opposite sign in y shows up swapped coordinates.
        SetBodyPosition(table, 1, i, -i);
        trails.record(table);
    }
}

TEST(Trails, AreOffByDefaultAndRecordNothingThen) {
    Model m;
    EXPECT_FALSE(m.trails.enabled());
    AddBody(m, kRed, 10, 20, 5, 0, 1);
    RunTick(m);
    // Neither way of recording may add a point while the trails are off: the tick, which records
    // for itself in the tests below, and this direct call.
    m.trails.record(m.bodies);
    EXPECT_EQ(m.trails.length(1), 0);
    EXPECT_TRUE(pointsOf(m.trails, 1).empty());
}

// The ring holds the last kLength positions, oldest first, whether or not it has wrapped, and
// point(slot, age) counts back from the newest.
TEST(Trails, KeepTheLastPositionsOfEverySlotOldestFirst) {
    // The counts sit on both sides of the ring's end: one short of full, just full, one past it,
    // and twice round with some over.
    const int counts[] = {
        1, 7, Trails::kLength - 1, Trails::kLength, Trails::kLength + 1, 2 * Trails::kLength + 333};
    for (int count : counts) {
        BodyTable table;
        Trails trails;
        // The trails must listen before the test starts, since the table tells them of changes to
        // its bodies. They are taken off again at the end of each pass because they are declared
        // after the table and so destroyed before it, which would leave the table a pointer to a
        // dead object.
        table.addListener(&trails);
        AddBody(table, nullptr, kRed, 0, 0, 0, 0, 1);
        AddBody(table, nullptr, kBlue, 500, 500, 0, 0, 1);  // stands still
        trails.setEnabled(true);
        walk(trails, table, count);
        const int held = std::min(count, Trails::kLength);
        ASSERT_EQ(trails.length(1), held) << count;
        const std::vector<WorldPoint> points = pointsOf(trails, 1);
        ASSERT_EQ(static_cast<int>(points.size()), held) << count;
        for (int k = 0; k < held; ++k) {
            // The x expected at place k, counted from the oldest. With count 7 all are held and k
            // = 0 gives 7 - 7 + 1 = 1; with one more step than the ring holds, the first step is
            // lost and k = 0 gives 2.
            const double i = count - held + 1 + k;
            ASSERT_EQ(points[static_cast<std::size_t>(k)].x, i) << count << " at " << k;
            ASSERT_EQ(points[static_cast<std::size_t>(k)].y, -i) << count << " at " << k;
        }
        EXPECT_EQ(trails.point(1, 0).x, count);
        EXPECT_EQ(trails.point(1, held - 1).x, count - held + 1);
        EXPECT_EQ(trails.length(2), held);
        EXPECT_EQ(trails.point(2, 0).x, 500);
        EXPECT_EQ(trails.length(3), 0);  // an empty slot has none
        table.removeListener(&trails);
    }
}

TEST(Trails, SwitchingOffForgetsThemAndOnStartsAfresh) {
    BodyTable table;
    Trails trails;
    table.addListener(&trails);
    AddBody(table, nullptr, kRed, 0, 0, 0, 0, 1);
    trails.setEnabled(true);
    walk(trails, table, 50);
    trails.setEnabled(false);
    EXPECT_EQ(trails.length(1), 0);
    trails.setEnabled(true);
    // Checked before any new step, so the fifty old points cannot have been merely hidden while
    // the trails were off.
    EXPECT_EQ(trails.length(1), 0);
    walk(trails, table, 3);
    EXPECT_EQ(pointsOf(trails, 1).front().x, 1);
    table.removeListener(&trails);
}

// What ends one body's trail and what ends them all, through the model as the commands run it.
class TrailsEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m.dialogs = &dialogs;
        testing::useDefaultSettings(m);
        // Trails are off by default, so without this the lengths counted below would all be 0.
        m.trails.setEnabled(true);
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            RunTick(m);
        }
    }
    // Declared before the model, which keeps a pointer to it, so that it is destroyed after the
    // model.
    testing::FakeDialogs dialogs;
    Model m;
};

TEST_F(TrailsEndTest, OneEndsWhenItsBodyLeavesTheTable) {
    const struct {
        const char* name;
        bool annihilate;
        bool merges;
        std::function<void(Model&)> end;  // slots 1 and 2 leave, 3 stays
    } cases[] = {
        {"deleted", false, false,
         [](Model& m) {
             RemoveBody(m, 1);
             RemoveBody(m, 2);
         }},
        {"merged", false, true,
         [](Model& m) {
             // One unit apart is a certain overlap, as a body of mass 1 has a disc 10 wide at zoom
             // 1. HandleCollisions is called directly, so no tick adds a point between the
             // collision and the checks.
             SetBodyPosition(m.bodies, 2, m.bodies.at(1).X + 1, m.bodies.at(1).Y);
             HandleCollisions(m);
         }},
        {"annihilated", true, false,
         [](Model& m) {
             SetBodyPosition(m.bodies, 2, m.bodies.at(1).X + 1, m.bodies.at(1).Y);
             HandleCollisions(m);
         }},
    };
    for (const auto& c : cases) {
        // Emptying the table lets the three new bodies take slots 1, 2 and 3 again, which the
        // cases and the checks name by number.
        ClearBodies(m);
        // Just one of the two collision rules is on in each case. The deletion case has merging
        // on, but its bodies start 2000 apart and are removed without a collision.
        m.settings.MergeOnCollision = !c.annihilate;
        m.settings.AnnihilateOnCollision = c.annihilate;
        AddBody(m, kRed, -1000, 0, 0, 30, 1);
        AddBody(m, kBlue, 1000, 0, 0, -30, 1);
        AddBody(m, kBlack, 0, 3000, 10, 0, 1);
        ticks(20);
        ASSERT_EQ(m.trails.length(1), 20) << c.name;
        c.end(m);
        EXPECT_EQ(m.trails.length(2), 0) << c.name;
        // Twenty points, one for each tick: the end of two trails neither shortens the third nor
        // moves it to another slot.
        EXPECT_EQ(m.trails.length(3), 20) << c.name;  // the others keep theirs
        EXPECT_FALSE(m.bodies.at(1).Active) << c.name;
        EXPECT_EQ(m.trails.length(1), 0) << c.name;
        if (c.merges) {
            // The merged body is new in slot 4: its trail starts there, from nothing.
            ASSERT_TRUE(m.bodies.at(4).Active) << c.name;
            EXPECT_EQ(m.trails.length(4), 0) << c.name;
            ticks(1);
            EXPECT_EQ(m.trails.length(4), 1) << c.name;
        }
    }
}

// The file picker that answers with one file.
class OpenOneFile : public FileDialogs {
  public:
    explicit OpenOneFile(std::string file) : file_(std::move(file)) {}
    // No name for saving, as if the picker had been cancelled, so this object can only ever lead
    // to a load.
    std::optional<std::string> SaveDialog1Execute() override { return std::nullopt; }
    std::optional<std::string> OpenDialog1Execute() override { return file_; }

  private:
    std::string file_;
};

TEST_F(TrailsEndTest, AllEndOnANewProjectALoadAndAPreset) {
    testing::TempFolder folder;
    const std::string file = (folder / "two.pla").string();
    {
        Model saved;
        AddBody(saved, kRed, -500, 0, 0, 0, 1);
        AddBody(saved, kBlue, 500, 0, 0, 0, 1);
        const std::vector<std::uint8_t> bytes = encodeSystem(saved);
        // The string is built from a pair of iterators and not from a C string, so zero bytes in
        // the encoded system do not cut it short.
        testing::TempFolder::write(file, std::string(bytes.begin(), bytes.end()));
    }
    // Bound to the fixture's model and shared by the cases; only the preset needs it. The lambdas
    // that capture by reference are run while it and the file name are still alive.
    ParameterFields fields{m};
    const struct {
        const char* name;
        std::function<void(Model&)> clear;
    } cases[] = {
        {"Nový Projekt", [](Model& m) { ClearBodies(m); }},
        {"a load",
         [&](Model& m) {
             OpenOneFile open(file);
             LoadSystem(m, open);
         }},
        {"a preset", [&](Model& m) { LoadPreset(m, fields, Preset::TwoOrbiting); }},
    };
    for (const auto& c : cases) {
        ClearBodies(m);
        AddBody(m, kRed, -200, 0, 0, 30, 1);
        AddBody(m, kBlue, 200, 0, 0, -30, 1);
        ticks(10);
        ASSERT_EQ(m.trails.length(1), 10) << c.name;
        c.clear(m);
        // Every slot is checked, not just the two that had trails: the load and the preset put new
        // bodies into the table, and theirs must be empty too until a tick has run.
        for (int slot = 1; slot <= kMaxBodies; ++slot) {
            ASSERT_EQ(m.trails.length(slot), 0) << c.name << " slot " << slot;
        }
        EXPECT_TRUE(m.trails.enabled()) << c.name;  // the switch itself stays as it was
    }
}

// Trails are world points: the view's zoom, offset and the followed body change where they
// are drawn, never what is kept.
TEST_F(TrailsEndTest, KeepWorldPointsWhateverTheView) {
    AddBody(m, kRed, 0, 0, 60, 0, 1);
    AddBody(m, kBlue, 0, 5000, 0, 0, 1);
    ticks(30);
    const std::vector<WorldPoint> before = pointsOf(m.trails, 1);
    m.view.Zoom = 3;
    m.view.OffsetX = 123;
    m.bodies.FollowIndex = 2;
    ticks(30);
    const std::vector<WorldPoint> after = pointsOf(m.trails, 1);
    // 30 points from before the change and 30 after it. As none has dropped out of the ring, place
    // i in both lists is the same tick and the two can be compared one by one.
    ASSERT_EQ(after.size(), 60u);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].x, before[i].x);
        EXPECT_EQ(after[i].y, before[i].y);
    }
    // The newest point is the body's present place, so a tick records after it has moved the
    // bodies and not before.
    EXPECT_EQ(after.back().x, m.bodies.at(1).X);
    EXPECT_EQ(after.back().y, m.bodies.at(1).Y);
}

// "Délka stop…": the ring keeps the last `capacity` points, clamped to 100..100,000, and a
// change starts every trail afresh; "Smazat stopy" empties them and leaves them on.
TEST(Trails, KeepAsManyPointsAsTheirLengthSays) {
    const struct {
        // The length asked for, the capacity that results and the steps then walked. The cases
        // cover rings that wrap, such as 100 kept of 250, a ring of 2000 that 10 steps do not
        // fill, and requests beyond either limit: 50 becomes 100 and 250000 becomes 100000.
        int asked, kept, walked;
    } cases[] = {{100, 100, 250},
                 {777, 777, 1000},
                 {50, Trails::kMinLength, 130},
                 {2000, 2000, 10},
                 {250000, Trails::kMaxLength, 100}};
    for (const auto& c : cases) {
        BodyTable table;
        Trails trails;
        table.addListener(&trails);
        AddBody(table, nullptr, kRed, 0, 0, 0, 0, 1);
        trails.setEnabled(true);
        walk(trails, table, 5);
        trails.setCapacity(c.asked);
        EXPECT_EQ(trails.capacity(), c.kept) << c.asked;
        EXPECT_TRUE(trails.enabled());
        // Five steps were walked at the starting capacity, kLength. A different capacity drops
        // them, while asking for the capacity already in use would leave them.
        EXPECT_EQ(trails.length(1), c.kept == Trails::kLength ? 5 : 0) << c.asked;
        trails.clear();
        walk(trails, table, c.walked);
        const int held = std::min(c.walked, c.kept);
        ASSERT_EQ(trails.length(1), held) << c.asked;
        const std::vector<WorldPoint> points = pointsOf(trails, 1);
        ASSERT_EQ(static_cast<int>(points.size()), held);
        EXPECT_EQ(points.back().x, trails.point(1, 0).x);
        EXPECT_EQ(points.front().x, trails.point(1, held - 1).x);
        // Neighbouring points are 1 apart in x, so the span shows that none is missing in the
        // middle: 100 kept of 250 steps are x = 151 to 250, a span of 99.
        EXPECT_EQ(points.back().x - points.front().x, held - 1) << c.asked;

        trails.clear();
        EXPECT_TRUE(trails.enabled());
        EXPECT_EQ(trails.length(1), 0);
        walk(trails, table, 3);
        EXPECT_EQ(trails.length(1), 3);
        table.removeListener(&trails);
    }
}

TEST(Trails, ALengthSetWhileOffHoldsWhenSwitchedOn) {
    Model m;
    AddBody(m, kRed, 0, 0, 10, 0, 1);
    // Set while the trails are off, on purpose: switching them on must not bring the default
    // length back. The 200 ticks below are more than 120, so the length read afterwards is the
    // ring's limit and not the number of ticks.
    SetTrailLength(m, 120);
    EXPECT_FALSE(m.trails.enabled());
    ShowTrails(m, true);
    for (int i = 0; i < 200; ++i) {
        RunTick(m);
    }
    EXPECT_EQ(m.trails.length(1), 120);
    ClearTrails(m);
    EXPECT_EQ(m.trails.length(1), 0);
    EXPECT_TRUE(m.trails.enabled());
}

}  // namespace
}  // namespace sidereon
