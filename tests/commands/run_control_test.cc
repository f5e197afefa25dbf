// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/run_control.h"

#include <gtest/gtest.h>

#include <functional>

#include "commands/body_dialog_logic.h"
#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "commands/presets_logic.h"
#include "commands/system_commands.h"
#include "commands/view_commands.h"
#include "core/system_stats.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"
#include "support/temp_folder.h"

namespace sidereon {
namespace {

class RunControlTest : public ::testing::Test {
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

TEST_F(RunControlTest, StoppedTimerDoesNothing) {
    AddBody(model, kRed, 0, 0, 10, 0, 1);
    Timer1Timer(model);
    EXPECT_EQ(model.bodies[1].X, 0);
    EXPECT_EQ(model.status.start1Caption(), "Start");
}

TEST_F(RunControlTest, StartAndStopWriteTheStateTexts) {
    AddBody(model, kRed, 0, 0, 10, 0, 1);
    model.step.StepCounter = 7;
    ToggleRun(model);
    EXPECT_TRUE(model.run.Running());
    EXPECT_EQ(model.step.StepCounter, 0);
    EXPECT_EQ(model.status.panel(3), "Simulace je v chodu...");
    EXPECT_EQ(model.status.start1Caption(), "Stop");
    EXPECT_TRUE(model.canvas.ops().empty());  // the first tick draws the overlay
    Timer1Timer(model);
    EXPECT_GT(model.bodies[1].X, 0);
    EXPECT_EQ(model.step.StepCounter, 1);
    ToggleRun(model);
    EXPECT_FALSE(model.run.Running());
    EXPECT_EQ(model.step.StepCounter, 0);
    EXPECT_EQ(model.status.panel(3), "Vstup uživatele...");
    EXPECT_EQ(model.status.start1Caption(), "Start");
    EXPECT_FALSE(model.canvas.ops().empty());  // the stopped picture shows the vectors
}

TEST_F(RunControlTest, StartWithoutBodiesKeepsTheStateText) {
    model.status.setPanel(3, "Simulátor je připraven...");
    ToggleRun(model);
    EXPECT_TRUE(model.run.Running());
    EXPECT_EQ(model.status.start1Caption(), "Stop");
    EXPECT_EQ(model.status.panel(3), "Simulátor je připraven...");
    Timer1Timer(model);
    EXPECT_EQ(model.status.panel(2), "0");
}

TEST_F(RunControlTest, ATickDrawsWhatItMerged) {
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    AddBody(model, kBlue, 4, 0, 0, 0, 1);
    ToggleRun(model);
    Timer1Timer(model);
    EXPECT_EQ(model.bodies.BodyCount, 1);
    EXPECT_TRUE(model.bodies[3].Shape.visible);
    EXPECT_EQ(model.bodies[3].Shape.width, 14);  // placed in the same tick: 10 * sqrt(2)
    EXPECT_EQ(model.status.panel(2), "2");       // counted before the merge
}

TEST_F(RunControlTest, ReversingTwiceWhileStoppedRestoresEveryVelocity) {
    testing::addRandomSystem(model, 20, 9);
    Body before[kMaxBodies + 1];
    for (int s = 1; s <= kMaxBodies; ++s) {
        before[s] = model.bodies[s];
    }
    ReverseVelocities(model);
    EXPECT_EQ(model.bodies[3].VX, -before[3].VX);
    EXPECT_FALSE(model.canvas.ops().empty());  // vectors redrawn at once
    ReverseVelocities(model);
    for (int s = 1; s <= kMaxBodies; ++s) {
        EXPECT_EQ(model.bodies[s].VX, before[s].VX);
        EXPECT_EQ(model.bodies[s].VY, before[s].VY);
        EXPECT_EQ(model.bodies[s].PrevVX, before[s].PrevVX);
    }
}

TEST_F(RunControlTest, ReversingWhileRunningKeepsRunning) {
    AddBody(model, kRed, 0, 0, 5, 0, 1);
    ToggleRun(model);
    Timer1Timer(model);
    Timer1Timer(model);
    ReverseVelocities(model);
    EXPECT_TRUE(model.run.Running());
    EXPECT_EQ(model.step.StepCounter, 0);
    EXPECT_EQ(model.bodies[1].VX, -5);
    EXPECT_EQ(model.status.panel(3), "Simulace je v chodu...");
}

TEST_F(RunControlTest, StartOrStopFollowsTheRunState) {
    StartOrStop(model);
    EXPECT_EQ(model.status.start1Caption(), "Stop");
    StartOrStop(model);
    EXPECT_EQ(model.status.start1Caption(), "Start");
}

// A message box inside a tick runs its own event loop; a tick it delivers must not nest.
class ReentrantDialogs : public UserDialogs {
  public:
    Model* model = nullptr;
    int shown = 0;
    int stepsSeenInside = -1;
    void showMessage(std::string_view, std::string_view) override {
        ++shown;
        int before = model->step.StepCounter;
        Timer1Timer(*model);
        Timer1Timer(*model);
        stepsSeenInside = model->step.StepCounter - before;
    }
    bool askYesNo(std::string_view, std::string_view) override { return false; }
};

TEST_F(RunControlTest, TickArrivingDuringATickIsDropped) {
    ReentrantDialogs reentrant;
    reentrant.model = &model;
    model.dialogs = &reentrant;
    for (int i = 0; i < kMaxBodies; ++i) {
        AddBody(model, kRed, i * 100.0, 0, 0, 0, 1);
    }
    SetBodyPosition(model, 2, 102, 0);  // touches slot 2's neighbour 3 only after the step
    SetBodyPosition(model, 3, 104, 0);
    ToggleRun(model);
    Timer1Timer(model);
    EXPECT_EQ(reentrant.shown, 1);
    EXPECT_EQ(reentrant.stepsSeenInside, 0);
    EXPECT_FALSE(model.run.tickInProgress);
    Timer1Timer(model);
    EXPECT_EQ(model.step.StepCounter, 2);
}

// "Sledovat těžiště": every tick puts the centre of mass of the active bodies at the view's
// centre, where the follow of a body puts it; that follow, when on, keeps its body.
TEST_F(RunControlTest, FollowingTheCentreOfMassCentresItEveryTick) {
    model.settings.MergeOnCollision = false;
    model.settings.AnnihilateOnCollision = false;
    testing::addRandomSystem(model, 12, 9, 300);
    FollowCentreOfMass(model, true);
    const CentreOfMassPoint start = CentreOfMass(model.bodies);
    EXPECT_EQ(model.view.OffsetX, -start.x);  // at once, not only from the next tick
    EXPECT_EQ(model.view.OffsetY, -start.y);
    ToggleRun(model);
    for (int i = 0; i < 300; ++i) {
        Timer1Timer(model);
        const CentreOfMassPoint c = CentreOfMass(model.bodies);
        ASSERT_EQ(model.view.OffsetX, -c.x) << i;
        ASSERT_EQ(model.view.OffsetY, -c.y) << i;
    }
    EXPECT_NE(model.view.OffsetX, -start.x);  // the centre did move
    FollowCentreOfMass(model, false);
    const double x = model.view.OffsetX;
    Timer1Timer(model);
    EXPECT_EQ(model.view.OffsetX, x);  // off: the view stays

    FollowCentreOfMass(model, true);
    int slot = 1;
    while (!model.bodies.at(slot).Active) {
        ++slot;
    }
    model.bodies.FollowIndex = slot;  // a body followed again wins its own follow
    Timer1Timer(model);
    EXPECT_EQ(model.view.OffsetX, -model.bodies.at(slot).X);
}

TEST_F(RunControlTest, FollowingTheCentreEndsTheFollowOfABody) {
    AddBody(model, kRed, 10, 0, 0, 0, 1);
    AddBody(model, kBlue, -30, 0, 0, 0, 3);
    model.bodies.FollowIndex = 1;
    FollowCentreOfMass(model, true);
    EXPECT_EQ(model.bodies.FollowIndex, 0);
    EXPECT_EQ(model.view.OffsetX, 20.0);
    EXPECT_EQ(model.view.OffsetY, -0.0);
}

// The system's clock: each tick's own length as its step reports it, the standard step's
// shrinking near a close pair included; a stop keeps it and a new start runs on from it.
TEST_F(RunControlTest, TheSimulatedTimeAddsEachTicksLength) {
    const struct {
        IntegrationMethod method;
        double x2;  // the second body's place: near makes the standard step shrink
    } cases[] = {{IntegrationMethod::Euler, 5000},
                 {IntegrationMethod::Euler, 20},
                 {IntegrationMethod::Leapfrog, 20},
                 {IntegrationMethod::Ias15, 5000}};
    for (const auto& c : cases) {
        Model m;
        testing::useDefaultSettings(m);
        m.method = c.method;
        m.settings.MergeOnCollision = false;
        AddBody(m, kRed, 0, 0, 0, 0, 0.01);
        AddBody(m, kBlue, c.x2, 0, 0, 0, 0.01);
        ToggleRun(m);
        double expected = 0.0;
        for (int i = 0; i < 50; ++i) {
            Timer1Timer(m);
            expected += c.method == IntegrationMethod::Euler
                            ? m.settings.TimeStep * m.step.StepFactor
                            : tickLength(m.settings);
        }
        EXPECT_EQ(m.simulatedTime, expected) << methodName(c.method) << " " << c.x2;
        if (c.method == IntegrationMethod::Euler && c.x2 < 100) {
            EXPECT_LT(m.simulatedTime, 50 * m.settings.TimeStep);  // the step did shrink
        } else {
            EXPECT_NEAR(m.simulatedTime, 50 * tickLength(m.settings), 1e-12);
        }
        ToggleRun(m);
        EXPECT_EQ(m.simulatedTime, expected);  // a stop keeps it
        ToggleRun(m);
        EXPECT_EQ(m.simulatedTime, expected);  // and a start runs on
        Timer1Timer(m);
        EXPECT_GT(m.simulatedTime, expected);
        ToggleRun(m);
    }
}

// The clock restarts only where the system is replaced or the user resets it, and goes back
// and forth with the edits it belongs to.
TEST_F(RunControlTest, TheClockRestartsWithANewSystemAndFollowsUndo) {
    ParameterFields fields{model};
    auto runFor = [this](int ticks) {
        ToggleRun(model);
        for (int i = 0; i < ticks; ++i) {
            Timer1Timer(model);
        }
        ToggleRun(model);
    };
    const double tick = tickLength(model.settings);
    AddBody(model, kRed, -1000, 0, 0, -1, 1);
    AddBody(model, kBlue, 1000, 0, 0, 1, 1);
    runFor(10);
    EXPECT_NEAR(model.simulatedTime, 10 * tick, 1e-12);
    ResetClock(model);
    EXPECT_EQ(model.simulatedTime, 0.0);
    runFor(4);
    const double atEdit = model.simulatedTime;
    ApplyBodyDialog(model, BodyDialogInput{"0", "3000", "0", "0", "1", kWhite, 1, 0, false});
    ASSERT_TRUE(model.history.canUndo());
    runFor(6);
    const double afterRun = model.simulatedTime;
    EXPECT_NEAR(afterRun, atEdit + 6 * tick, 1e-12);
    ASSERT_TRUE(Undo(model, fields));
    EXPECT_EQ(model.simulatedTime, atEdit);
    ASSERT_TRUE(Redo(model, fields));
    EXPECT_EQ(model.simulatedTime, afterRun);
    // A preset and a new project are systems of their own; undo brings back the old clock.
    const testing::TempFolder folder;
    const auto bytes = encodeSystem(model);
    testing::TempFolder::write(folder / "saved.pla", std::string(bytes.begin(), bytes.end()));
    const struct {
        const char* name;
        std::function<void()> replace;
    } cases[] = {
        {"load", [&] { LoadSystemFile(model, (folder / "saved.pla").string()); }},
        {"preset", [&] { LoadPreset(model, fields, Preset::TwoOrbiting); }},
        {"new project", [&] { NewProject(model, fields); }},
    };
    for (const auto& c : cases) {
        runFor(3);
        const double before = model.simulatedTime;
        ASSERT_GT(before, 0.0) << c.name;
        c.replace();
        EXPECT_EQ(model.simulatedTime, 0.0) << c.name;
        ASSERT_TRUE(Undo(model, fields)) << c.name;
        EXPECT_EQ(model.simulatedTime, before) << c.name;
    }
}

}  // namespace
}  // namespace sidereon
