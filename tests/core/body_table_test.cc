// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/body_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

#include "commands/model.h"
#include "support/fake_dialogs.h"

namespace sidereon {
namespace {

using testing::FakeDialogs;

class BodyTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model.dialogs = &dialogs;
        model.view.Width = 800;
        model.view.Height = 600;
    }

    // Returns the slot taken, or 0 when the body is refused. The velocity is zero, as most tests
    // here need only a place and a mass.
    int add(double x = 0, double y = 0, double mass = 1) {
        return AddBody(model, Color::rgb(10, 20, 30), x, y, 0, 0, mass);
    }
    // On an empty table this takes slots 1 to count, which the tests rely on when they name a slot
    // afterwards.
    void fill(int count) {
        for (int i = 0; i < count; ++i) {
            add(i * 50.0, 0);
        }
    }
    // Counts the Active flags themselves, so a test can check BodyCount against the table instead
    // of trusting it.
    int activeSlots() const {
        int n = 0;
        for (int s = 1; s <= kMaxBodies; ++s) {
            n += model.bodies[s].Active ? 1 : 0;
        }
        return n;
    }

    Model model;
    FakeDialogs dialogs;
};

TEST_F(BodyTableTest, AddStoresTheBodyAndShowsItsDisc) {
    int slot = AddBody(model, Color{0x00123456}, 3, 4, 5, 6, 9);
    ASSERT_EQ(slot, 1);
    const Body& b = model.bodies[1];
    EXPECT_TRUE(b.Active);
    EXPECT_EQ(b.X, 3);
    EXPECT_EQ(b.Y, 4);
    EXPECT_EQ(b.VX, 5);
    EXPECT_EQ(b.VY, 6);
    EXPECT_EQ(b.Mass, 9);
    // Size follows from the mass: 10 * sqrt(9) = 30.
    EXPECT_EQ(b.Size, 30);
    EXPECT_TRUE(b.Shape.visible);
    EXPECT_EQ(b.Shape.color, Color{0x00123456});
    EXPECT_EQ(b.Shape.width, 30);  // placed at once
    EXPECT_EQ(model.bodies.BodyCount, 1);
}

TEST_F(BodyTableTest, SizeIsTenTimesRootOfMass) {
    // The masses have roots that are exact in binary, so the sizes can be compared without a
    // tolerance. Zero mass is allowed and gives size 0.
    const struct { double mass, size; } cases[] = {{1, 10}, {4, 20}, {0.25, 5}, {9, 30}, {0, 0}};
    for (auto c : cases) {
        int slot = add(0, 0, c.mass);
        EXPECT_EQ(model.bodies[slot].Size, c.size) << c.mass;
    }
}

TEST_F(BodyTableTest, FreedSlotIsReusedFirst) {
    fill(10);
    RemoveBody(model, 4);
    EXPECT_EQ(model.bodies.BodyCount, 9);
    EXPECT_FALSE(model.bodies[4].Shape.visible);
    // The lowest free slot is taken first: 4, freed above, and after it 11, as slots 1 to 10 are
    // full again.
    EXPECT_EQ(add(), 4);
    EXPECT_EQ(add(), 11);
    EXPECT_EQ(model.bodies.BodyCount, 11);
}

TEST_F(BodyTableTest, FullTableShowsMessageAndChangesNothing) {
    fill(kMaxBodies);
    // A copy, not a reference, so that it keeps the old values if the refused add were to
    // overwrite an occupied slot.
    Body before = model.bodies[57];
    // Slots start at 1, which leaves 0 free to mean that no body was added.
    EXPECT_EQ(add(1, 1, 1), 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Nelze dále přidávat planety. Momentální počet je : 100, to jest maximum.");
    EXPECT_EQ(dialogs.messages[0].caption, "Hlášení");
    EXPECT_EQ(model.bodies.BodyCount, 100);
    EXPECT_EQ(activeSlots(), 100);
    EXPECT_EQ(model.bodies[57].X, before.X);
}

TEST_F(BodyTableTest, RefusesNegativeOrNonFiniteValuesWithoutTouchingTheTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double x, vx, mass;
    } cases[] = {{"negative mass", 0, 0, -1},
                 {"mass NaN", 0, 0, nan},
                 {"infinite mass", 0, 0, inf},
                 {"x NaN", nan, 0, 1},
                 {"vx -infinity", 0, -inf, 1}};
    // Slot 1 is now taken, so a body accepted by mistake would land in slot 2, the one examined
    // for each case.
    add();
    for (auto c : cases) {
        EXPECT_EQ(AddBody(model, kRed, c.x, 0, c.vx, 0, c.mass), 0) << c.name;
        EXPECT_FALSE(model.bodies[2].Active) << c.name;
        // The values must be checked before anything is written: the slot keeps its zero mass, not
        // just its inactive flag.
        EXPECT_EQ(model.bodies[2].Mass, 0) << c.name;
        EXPECT_EQ(model.bodies.BodyCount, 1) << c.name;
    }
    // Bad values are refused silently; only a full table brings up a message.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(BodyTableTest, AddKeepsTheSlotsEarlierBookkeeping) {
    add();
    // The reference stays good across the removal and the new add, because a slot is reused in
    // place.
    Body& b = model.bodies[1];
    b.PrevVX = 7;
    b.PrevVY = 8;
    b.DVX = 9;
    b.DVY = 10;
    RemoveBody(model, 1);
    ASSERT_EQ(AddBody(model, kBlue, 0, 0, 1, 2, 4), 1);
    // The new body inherits these four fields from the one before it in the slot. Code that reads
    // them may not assume that a fresh body starts with zeros.
    EXPECT_EQ(b.PrevVX, 7);
    EXPECT_EQ(b.PrevVY, 8);
    EXPECT_EQ(b.DVX, 9);
    EXPECT_EQ(b.DVY, 10);
}

// FollowIndex is a slot number, and 0 means nobody is followed. Left at 2, it would follow
// whatever body takes that slot next.
TEST_F(BodyTableTest, RemovingTheFollowedBodyStopsFollowing) {
    fill(3);
    model.bodies.FollowIndex = 2;
    RemoveBody(model, 3);
    EXPECT_EQ(model.bodies.FollowIndex, 2);
    RemoveBody(model, 2);
    EXPECT_EQ(model.bodies.FollowIndex, 0);
}

TEST_F(BodyTableTest, RemovingAFreeSlotKeepsTheCount) {
    fill(2);
    // Slot 50 was never filled and slot 2 is removed twice, so only one of the three calls may
    // lower the count. Lowering it each time would end at -1.
    RemoveBody(model, 50);
    RemoveBody(model, 2);
    RemoveBody(model, 2);
    EXPECT_EQ(model.bodies.BodyCount, 1);
}

TEST_F(BodyTableTest, ClearRemovesEverythingAndWipesTheSurface) {
    fill(5);
    model.bodies.FollowIndex = 3;
    model.bodies.SelectedBody = 4;
    // Puts a drawing on the canvas first, so that the empty list of operations at the end proves a
    // wipe.
    model.canvas.line(0, 0, 10, 10, kBlue);
    ClearBodies(model);
    EXPECT_EQ(activeSlots(), 0);
    for (int s = 1; s <= kMaxBodies; ++s) {
        EXPECT_FALSE(model.bodies[s].Shape.visible) << s;
    }
    EXPECT_EQ(model.bodies.BodyCount, 0);
    EXPECT_EQ(model.bodies.FollowIndex, 0);
    EXPECT_EQ(model.bodies.SelectedBody, 0);
    EXPECT_TRUE(model.canvas.ops().empty());
}

TEST_F(BodyTableTest, DistancesIgnoreActivity) {
    add(0, 0);
    add(3, 4);
    RemoveBody(model, 2);
    // The removed body keeps its position (3, 4), which gives the distance 5 from the origin.
    EXPECT_EQ(BodyDistance(model, 1, 2), 5.0);
    EXPECT_EQ(BodyDistance(model, 2, 1), 5.0);
    EXPECT_EQ(PointDistance(model, 1, -6, 8), 10.0);
    SetBodyPosition(model, 1, 3, 0);
    // Body 1 now stands at (3, 0), straight below or above (3, 4), so the distance is 4.
    EXPECT_EQ(BodyDistance(model, 1, 2), 4.0);
}

TEST_F(BodyTableTest, SlotNumbersOutsideTheTableAreCallerFaults) {
    // The values just outside 1 to 100, and a negative one. Although 0 stands for "no body" in
    // FollowIndex and in AddBody's result, it is not accepted as a slot here.
    for (int bad : {0, -1, 101}) {
        EXPECT_THROW(RemoveBody(model, bad), std::out_of_range) << bad;
        EXPECT_THROW(BodyDistance(model, 1, bad), std::out_of_range) << bad;
        EXPECT_THROW(PointDistance(model, bad, 0, 0), std::out_of_range) << bad;
        EXPECT_THROW(SetBodyPosition(model, bad, 0, 0), std::out_of_range) << bad;
    }
    EXPECT_EQ(model.bodies.BodyCount, 0);
}

}  // namespace
}  // namespace sidereon

namespace sidereon {
namespace {

// The table's news, as its listeners hear it; no view is involved.
class NewsRecorder : public BodyTableListener {
  public:
    // Keeps the news in the order it arrives, so tests can check the sequence as well as the
    // number.
    void bodiesChanged(BodyNews news, int slot) override { heard.push_back({news, slot}); }
    struct Item {
        BodyNews news;
        int slot;
        // Lets whole lists of news be compared with one EXPECT_EQ.
        friend bool operator==(const Item&, const Item&) = default;
    };
    std::vector<Item> heard;
};

TEST(BodyTableNews, EachChangeIsToldOnceAndRefusalsTellNothing) {
    BodyTable table;
    NewsRecorder recorder;
    table.addListener(&recorder);
    FakeDialogs dialogs;
    using N = BodyNews;
    EXPECT_EQ(AddBody(table, &dialogs, kRed, 1, 2, 0, 0, 1), 1);
    EXPECT_EQ(AddBody(table, &dialogs, kRed, 1, 2, 0, 0, -1), 0);  // refused: no size
    EXPECT_EQ(AddBody(table, &dialogs, kRed, 3, 4, 0, 0, 2), 2);
    RemoveBody(table, 1);
    RefreshBodies(table);
    SetBodyPosition(table, 2, 9, 9);  // moves only; the step's caller redraws
    // Six calls, four pieces of news: the refused add and the move stay silent. News about the
    // whole table carries slot 0.
    EXPECT_EQ(recorder.heard, (std::vector<NewsRecorder::Item>{
                                  {N::Added, 1}, {N::Added, 2}, {N::Removed, 1}, {N::Refresh, 0}}));

    recorder.heard.clear();
    ClearBodies(table);
    // Clearing tells Removed for every slot, although only slot 2 was occupied here, and then
    // Cleared once: 100 + 1 items.
    ASSERT_EQ(recorder.heard.size(), static_cast<std::size_t>(kMaxBodies) + 1);
    EXPECT_EQ(recorder.heard.front(), (NewsRecorder::Item{N::Removed, 1}));
    EXPECT_EQ(recorder.heard.back(), (NewsRecorder::Item{N::Cleared, 0}));

    // A full table refuses with its message and tells nothing.
    for (int i = 0; i < kMaxBodies; ++i) {
        AddBody(table, &dialogs, kRed, i * 100.0, 0, 0, 0, 1);
    }
    // Drops the hundred Added items from the filling, so what follows counts from zero.
    recorder.heard.clear();
    EXPECT_EQ(AddBody(table, &dialogs, kRed, 0, 500, 0, 0, 1), 0);
    EXPECT_TRUE(recorder.heard.empty());
    EXPECT_EQ(dialogs.messages.size(), 1u);

    // A copy is a new table nobody listens to; the first still has its listener.
    BodyTable copy = table;
    RemoveBody(copy, 5);
    EXPECT_TRUE(recorder.heard.empty());
    RemoveBody(table, 5);
    EXPECT_EQ(recorder.heard.size(), 1u);
    table.removeListener(&recorder);
    // After removeListener the table still changes, but the recorder's count stays at 1.
    RemoveBody(table, 6);
    EXPECT_EQ(recorder.heard.size(), 1u);
}

// The discs of the application's state follow its table through that news.
TEST(BodyTableNews, TheModelsDiscsArePlacedOnTheNews) {
    Model model;
    model.view.Width = 800;
    model.view.Height = 600;
    AddBody(model.bodies, nullptr, kRed, 100, 0, 0, 0, 4);  // the table alone, no adapter
    const Disc& disc = model.bodies[1].Shape;
    EXPECT_EQ(disc.width, 20);  // 10 * sqrt(4) at zoom 1
    EXPECT_EQ(disc.left, 490);  // centre 800 / 2 + 100, less half the width
    EXPECT_TRUE(model.canvas.repaintPending());
    Model copy = model;  // a copy's discs follow the copy
    copy.view.Zoom = 2;
    AddBody(copy.bodies, nullptr, kRed, 0, 0, 0, 0, 1);
    // The add went to slot 2, yet the disc in slot 1 is sized anew as well: 10 * sqrt(4) * zoom 2
    // = 40. The original model keeps its zoom and its 20.
    EXPECT_EQ(copy.bodies[1].Shape.width, 40);
    EXPECT_EQ(model.bodies[1].Shape.width, 20);
}

// The range of the active slots is the loop over 1..100 that tests Active at every slot,
// also when the loop's body adds or removes bodies on the way.
TEST(ActiveRangeTest, VisitsWhatALoopOverEverySlotWouldVisit) {
    const struct {
        const char* name;
        std::vector<int> occupied;
        // Where the walk begins. One past the last slot is allowed and gives an empty range.
        int first;
        // Run at each visited slot; may change the table.
        std::function<void(BodyTable&, int)> during;
        std::vector<int> visited;
    } cases[] = {
        {"empty table", {}, 1, nullptr, {}},
        {"both ends and the middle", {1, 50, 100}, 1, nullptr, {1, 50, 100}},
        {"from a later slot", {1, 50, 100}, 50, nullptr, {50, 100}},
        {"from past the last slot", {1, 100}, kMaxBodies + 1, nullptr, {}},
        {"a later body removed on the way is not visited",
         {3, 7, 9},
         1,
         [](BodyTable& t, int n) {
             // Slot 7 is freed while the walk stands at 3, so a list of slots made at the start
             // would still visit it. Active has to be tested on arrival.
             if (n == 3) {
                 RemoveBody(t, 7);
             }
         },
         {3, 9}},
        {"the visited body removed goes on to the next",
         {3, 7, 9},
         1,
         [](BodyTable& t, int n) { RemoveBody(t, n); },
         {3, 7, 9}},
        {"a body added at a later slot is visited, one at an earlier slot not",
         {2, 5},
         1,
         [](BodyTable& t, int n) {
             // Acts only once, at slot 2. Of the three new bodies, slot 1 lies behind the walk and
             // 2 has already been visited, so only 3 is still to come before 5.
             if (n == 2) {
                 RemoveBody(t, 2);
                 AddBody(t, nullptr, Color{}, 0, 0, 0, 0, 1);  // the lowest free slot: 1
                 AddBody(t, nullptr, Color{}, 0, 0, 0, 0, 1);  // then 2
                 AddBody(t, nullptr, Color{}, 0, 0, 0, 0, 1);  // then 3
             }
         },
         {2, 3, 5}},
    };
    for (const auto& c : cases) {
        BodyTable table;
        for (int slot : c.occupied) {
            // AddBody would fill the lowest slots, so bodies at 50 or 100 are placed by hand.
            // BodyCount must then be raised here too, to agree with the flags.
            table.at(slot).Active = true;
            ++table.BodyCount;
        }
        std::vector<int> visited;
        for (int n : table.active(c.first)) {
            // Noted before the callback runs, so a body that removes itself still counts as
            // visited.
            visited.push_back(n);
            if (c.during) {
                c.during(table, n);
            }
        }
        EXPECT_EQ(visited, c.visited) << c.name;
    }
}

}  // namespace
}  // namespace sidereon
