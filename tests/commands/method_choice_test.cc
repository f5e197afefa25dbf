// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/method_choice.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "commands/history.h"
#include "commands/model.h"
#include "commands/parameter_fields.h"
#include "commands/run_control.h"
#include "core/system_stats.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"

namespace sidereon {
namespace {

class MethodChoiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model.dialogs = &dialogs;
        model.view.Width = 800;
        model.view.Height = 600;
        testing::useDefaultSettings(model);
        // Two bodies on a close orbit: every method moves them differently in one tick.
        AddBody(model, kRed, -100, 0, 0, -150, 1);
        AddBody(model, kBlue, 100, 0, 0, 150, 1);
    }
    double total() const { return ComputeSystemStats(model.bodies, model.settings.Kappa).total; }

    Model model;
    testing::FakeDialogs dialogs;
};

bool sameBodies(const BodyTable& a, const BodyTable& b) {
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (int n = 1; n <= kMaxBodies; ++n) {
        const Body& p = a.at(n);
        const Body& q = b.at(n);
        if (p.Active != q.Active || bits(p.X) != bits(q.X) || bits(p.Y) != bits(q.Y) ||
            bits(p.VX) != bits(q.VX) || bits(p.VY) != bits(q.VY)) {
            return false;
        }
    }
    return true;
}

TEST(MethodCaption, NamesEachMethodWithItsOrder) {
    const struct {
        IntegrationMethod method;
        const char* caption;
    } cases[] = {
        {IntegrationMethod::Euler, "Eulerova metoda (1. řád)"},
        {IntegrationMethod::Leapfrog, "Leapfrog (2. řád)"},
        {IntegrationMethod::Pefrl, "PEFRL (4. řád)"},
        {IntegrationMethod::Ias15, "IAS15 (15. řád, adaptivní krok)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(methodCaption(c.method), c.caption);
        // The caption and the method table agree on the order.
        std::string order = "(";
        order += std::to_string(methodOrder(c.method));
        order += ". řád";
        EXPECT_NE(std::string(methodCaption(c.method)).find(order), std::string::npos) << c.caption;
    }
}

TEST_F(MethodChoiceTest, EachMethodIsTakenOnceAndAgainChangesNothing) {
    for (IntegrationMethod m : {IntegrationMethod::Leapfrog, IntegrationMethod::Pefrl,
                                IntegrationMethod::Ias15, IntegrationMethod::Euler}) {
        EXPECT_TRUE(ChooseMethod(model, m)) << methodName(m);
        EXPECT_EQ(model.method, m);
        EXPECT_FALSE(ChooseMethod(model, m)) << methodName(m);
        EXPECT_EQ(model.method, m);
    }
}

// The run goes on through the choice and its next tick is the chosen method's, from wherever
// the previous method left the bodies.
TEST_F(MethodChoiceTest, ARunningSimulationGoesOnWithTheChosenMethodAtTheNextTick) {
    ToggleRun(model);
    Timer1Timer(model);  // an Euler tick first
    for (IntegrationMethod m :
         {IntegrationMethod::Leapfrog, IntegrationMethod::Pefrl, IntegrationMethod::Euler}) {
        const IntegrationMethod previous = model.method;
        Model chosen = model;
        chosen.method = m;
        AdvanceOneStep(chosen);
        Model unchanged = model;
        AdvanceOneStep(unchanged);
        ASSERT_FALSE(sameBodies(chosen.bodies, unchanged.bodies))
            << methodName(m) << " and " << methodName(previous) << " must differ here";

        ChooseMethod(model, m);
        EXPECT_TRUE(model.run.Running()) << methodName(m);
        Timer1Timer(model);
        EXPECT_TRUE(sameBodies(model.bodies, chosen.bodies)) << methodName(m);
    }
    ToggleRun(model);
}

TEST_F(MethodChoiceTest, IsNoEditOfTheSystem) {
    ParameterFields fields(model);
    ReverseVelocities(model);  // one edit to take back
    ASSERT_EQ(model.history.undoCount(), 1u);
    ChooseMethod(model, IntegrationMethod::Pefrl);
    EXPECT_EQ(model.history.undoCount(), 1u);
    EXPECT_FALSE(model.history.canRedo());
    ASSERT_TRUE(Undo(model, fields));
    EXPECT_EQ(model.method, IntegrationMethod::Pefrl);  // the undo takes back the reversal only
    EXPECT_FALSE(model.history.canUndo());
    ASSERT_TRUE(Redo(model, fields));
    EXPECT_EQ(model.method, IntegrationMethod::Pefrl);
}

// The energy error shown is the chosen method's: measured from the change during a run, from
// the next start when stopped; a choice of the method in use leaves the measure alone.
TEST_F(MethodChoiceTest, TheEnergyErrorIsMeasuredForTheChosenMethod) {
    EXPECT_FALSE(model.run.startEnergy.has_value());
    ChooseMethod(model, IntegrationMethod::Leapfrog);
    EXPECT_FALSE(model.run.startEnergy.has_value());  // no run has started

    ToggleRun(model);
    const double atStart = *model.run.startEnergy;
    for (int i = 0; i < 20; ++i) {
        Timer1Timer(model);
    }
    ASSERT_NE(total(), atStart);
    ChooseMethod(model, IntegrationMethod::Leapfrog);
    EXPECT_EQ(*model.run.startEnergy, atStart);
    ChooseMethod(model, IntegrationMethod::Pefrl);
    EXPECT_EQ(*model.run.startEnergy, total());

    Timer1Timer(model);
    ToggleRun(model);
    ASSERT_TRUE(model.run.startEnergy.has_value());  // the stopped run's error stays shown
    ChooseMethod(model, IntegrationMethod::Euler);
    EXPECT_FALSE(model.run.startEnergy.has_value());
    ToggleRun(model);
    EXPECT_EQ(*model.run.startEnergy, total());
    ToggleRun(model);
}

}  // namespace
}  // namespace sidereon
