// SPDX-License-Identifier: GPL-3.0-or-later
// The classroom's rules over plain state: the pace's count, the tape's snapping, the names
// following their bodies and the dialog's name.
#include "commands/classroom.h"

#include <gtest/gtest.h>

#include <vector>

#include "commands/body_dialog_logic.h"
#include "commands/history.h"
#include "commands/model.h"
#include "commands/mouse.h"
#include "core/system_stats.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"
#include "view/view_transform.h"

namespace sidereon {
namespace {

// Checks the classroom rules on a bare Model, with a fake dialog object collecting messages and no
// window. Each test starts from a new model with an 800 by 600 view and default settings, calls
// the commands directly and reads the resulting state. The cases cover how many simulation ticks a
// clock tick yields, where tape ends snap, how names and tape ends move between slots, and which
// value texts are shown.
class ClassroomRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model.dialogs = &dialogs;
        model.view.Width = 800;
        model.view.Height = 600;
        testing::useDefaultSettings(model);
    }

    Model model;
    testing::FakeDialogs dialogs;
};

TEST_F(ClassroomRulesTest, ThePaceCountsClockTicks) {
    const struct {
        int pace;
        std::vector<int> ticks;  // per clock tick, from a fresh count
    } cases[] = {
        {0, {0, 0, 0, 1, 0, 0, 0, 1}},
        {1, {0, 1, 0, 1}},
        {2, {1, 1, 1}},
        {3, {2, 2}},
        {4, {4}},
        {5, {8, 8}},
    };
    for (const auto& c : cases) {
        // Each row expects a count starting afresh on the shared model: at pace 0 three calls
        // yield nothing and the fourth yields 1, at pace 1 every second call does, and from pace 2
        // up every call yields ticks.
        SetPace(model, c.pace);
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            seen.push_back(ticksForClockTick(model.classroom));
        }
        EXPECT_EQ(seen, c.ticks) << paceText(c.pace);
    }
    SetPace(model, 99);
    EXPECT_EQ(model.classroom.pace, kPaceCount - 1) << "held to the slider's range";
    SetPace(model, -3);
    EXPECT_EQ(model.classroom.pace, 0);
}

TEST_F(ClassroomRulesTest, AnEndSnapsOnTheDiscOrNearItsCentre) {
    const int body = AddBody(model, kRed, 0, 0, 0, 0, 0.01);  // a disc of a pixel or two
    PlaceDiscs(model);
    const PixelPoint c = WorldToScreen(model.view, 0, 0);
    EXPECT_EQ(tapeSnapSlot(model, c.x, c.y), body);
    // The limit is inclusive: exactly kTapeSnapPixels from the centre still snaps, while one pixel
    // more gives slot 0, meaning no body.
    EXPECT_EQ(tapeSnapSlot(model, c.x + kTapeSnapPixels, c.y), body);
    EXPECT_EQ(tapeSnapSlot(model, c.x + kTapeSnapPixels + 1, c.y), 0);
    EXPECT_EQ(tapeSnapSlot(model, c.x + 4, c.y + 5), 0);  // 6.4 pixels away
    // Off, the pointer is the body commands' own.
    EXPECT_FALSE(TapePointerDown(model, c.x, c.y, kLeftButton));
    ShowTape(model, true);
    EXPECT_FALSE(TapePointerDown(model, c.x, c.y, kRightButton));
    EXPECT_TRUE(TapePointerDown(model, c.x, c.y, kLeftButton));
    EXPECT_TRUE(TapePointerUp(model, c.x + 100, c.y, kLeftButton));
    // The press landed on the disc, so this end holds the body's slot; the release 100 pixels away
    // holds none, and the length is those pixels divided by the zoom.
    EXPECT_EQ(model.classroom.measure.from.slot, body);
    EXPECT_EQ(model.classroom.measure.to.slot, 0);
    EXPECT_EQ(tapeLength(model), 100 / model.view.Zoom);
}

TEST_F(ClassroomRulesTest, NamesGoWithTheirBodies) {
    // Only merging is on, so the touching pair becomes one body and the count drops from 3 to 2,
    // while the body at x 500 stays as it is.
    model.settings.MergeOnCollision = true;
    model.settings.AnnihilateOnCollision = false;
    const int a = AddBody(model, kRed, 0, 0, 0, 0, 4);
    const int b = AddBody(model, kBlue, 1, 0, 0, 0, 1);  // touching a
    int c = AddBody(model, kBlue, 500, 0, 0, 0, 1);
    ASSERT_TRUE(SetBodyName(model, a, "Velký"));
    ASSERT_TRUE(SetBodyName(model, b, "Malý"));
    ASSERT_TRUE(SetBodyName(model, c, "Daleký"));
    EXPECT_FALSE(SetBodyName(model, c, " mezera"));
    EXPECT_EQ(model.classroom.bodyNames[static_cast<std::size_t>(c)], "Daleký");
    // A tape end held at the light one of the touching pair.
    ShowTape(model, true);
    model.classroom.measure.shown = true;
    model.classroom.measure.from.slot = b;
    HandleCollisions(model);
    ASSERT_EQ(model.bodies.BodyCount, 2);
    // The merged body, in a slot of its own, takes the heavier one's name, and the tape end.
    int merged = 0;
    // Slots are numbered from 1, and just two are active after the merge, so the active one that
    // is not c must be the merged body.
    for (int n = 1; n <= kMaxBodies; ++n) {
        if (model.bodies.at(n).Active && n != c) {
            merged = n;
        }
    }
    // A slot different from both partners shows that the name and the tape end were carried over
    // rather than left in place.
    ASSERT_NE(merged, 0);
    ASSERT_NE(merged, a);
    ASSERT_NE(merged, b);
    EXPECT_EQ(model.classroom.bodyNames[static_cast<std::size_t>(merged)], "Velký");
    EXPECT_TRUE(model.classroom.bodyNames[static_cast<std::size_t>(a)].empty());
    EXPECT_TRUE(model.classroom.bodyNames[static_cast<std::size_t>(b)].empty());
    EXPECT_EQ(model.classroom.bodyNames[static_cast<std::size_t>(c)], "Daleký");
    EXPECT_EQ(model.classroom.measure.from.slot, merged);
    // Outside a collision pass, a body added and another removed share nothing.
    const int added = AddBody(model, kRed, -500, 0, 0, 0, 1);
    RemoveBody(model, c);
    EXPECT_TRUE(model.classroom.bodyNames[static_cast<std::size_t>(added)].empty());
    c = AddBody(model, kBlue, 500, 0, 0, 0, 1);
    ASSERT_TRUE(SetBodyName(model, c, "Daleký"));

    // An edit without the name field keeps the name; with it, takes the field's. An edit
    // puts the body into the first free slot, and the name goes along.
    auto nameOfTheEdited = [&]() -> std::string {
        // The body is found by its x of 500, which the edits below keep. Since c is captured by
        // reference, each call also refreshes the slot that the next edit(c) uses.
        for (int n = 1; n <= kMaxBodies; ++n) {
            if (model.bodies.at(n).Active && model.bodies.at(n).X == 500) {
                c = n;
                return model.classroom.bodyNames[static_cast<std::size_t>(n)];
            }
        }
        return "(none)";
    };
    auto edit = [&](int slot) {
        return BodyDialogInput{"500", "10", "0", "0", "1", kBlue, 2, slot, false};
    };
    ASSERT_TRUE(ApplyBodyDialog(model, edit(c)));
    EXPECT_EQ(nameOfTheEdited(), "Daleký");
    ASSERT_TRUE(ApplyBodyDialog(model, edit(c), std::string_view("Nový")));
    EXPECT_EQ(nameOfTheEdited(), "Nový");
    // An empty name that is passed clears the old one, unlike the first edit, where no name is
    // passed at all.
    ASSERT_TRUE(ApplyBodyDialog(model, edit(c), std::string_view("")));
    EXPECT_EQ(nameOfTheEdited(), "");
    const std::size_t messages = dialogs.messages.size();
    ASSERT_TRUE(SetBodyName(model, c, "Daleký"));
    // The line break makes the name invalid, and the whole edit is refused with exactly one
    // message.
    EXPECT_FALSE(ApplyBodyDialog(model, edit(c), std::string_view("a\nb")));
    ASSERT_EQ(dialogs.messages.size(), messages + 1);
    EXPECT_EQ(dialogs.messages.back().text, kInvalidNameText);
    EXPECT_EQ(nameOfTheEdited(), "Daleký") << "a refused name changes nothing";

    ClearBodies(model);
    for (int n = 1; n <= kMaxBodies; ++n) {
        EXPECT_TRUE(model.classroom.bodyNames[static_cast<std::size_t>(n)].empty());
    }
}

TEST_F(ClassroomRulesTest, ValuesAreTheSpeedAndTheDistanceFromTheCentreOfMass) {
    AddBody(model, kRed, 0, 0, 3, 4, 3);
    AddBody(model, kBlue, 400, 0, 0, -1.0 / 3, 1);
    // The centre of mass lies at (3 * 0 + 1 * 400) / 4 = 100, so the bodies are 100 and 300 away
    // from it; the first one's speed is sqrt(9 + 16) = 5.
    const SystemStats s = ComputeSystemStats(model.bodies, model.settings.Kappa);
    ASSERT_EQ(s.cx, 100);
    EXPECT_EQ(valuesText(model, 1), "v=5 r=100");
    // The speed carries no sign although the velocity is -1/3, and it is written to four
    // significant digits.
    EXPECT_EQ(valuesText(model, 2), "v=0.3333 r=300");
    model.decimalSeparator = ',';
    EXPECT_EQ(valuesText(model, 2), "v=0,3333 r=300");
    EXPECT_FALSE(showsValuesOf(model, 1));
    ShowValues(model, true);
    EXPECT_TRUE(showsValuesOf(model, 1));
    // This narrower setting leaves nothing to show until FollowIndex names a slot, and then only
    // that body passes.
    ShowFollowedValuesOnly(model, true);
    EXPECT_FALSE(showsValuesOf(model, 1)) << "nobody is followed";
    model.bodies.FollowIndex = 1;
    EXPECT_TRUE(showsValuesOf(model, 1));
    EXPECT_FALSE(showsValuesOf(model, 2));
}

TEST_F(ClassroomRulesTest, TheLabelsNamesRoundTrip) {
    for (VectorLabels l : {VectorLabels::Full, VectorLabels::Short, VectorLabels::None}) {
        EXPECT_EQ(vectorLabelsFromName(vectorLabelsName(l)), l);
    }
    // An unknown name yields an empty optional, which the check reads as false.
    EXPECT_FALSE(vectorLabelsFromName("Short"));
    EXPECT_FALSE(vectorLabelsFromName(""));
}

}  // namespace
}  // namespace sidereon
