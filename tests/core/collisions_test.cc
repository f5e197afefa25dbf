// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/collisions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>

#include "commands/model.h"
#include "support/fake_dialogs.h"

namespace sidereon {
namespace {

class CollisionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model.dialogs = &dialogs;
        model.settings.MergeOnCollision = true;
        model.settings.AnnihilateOnCollision = false;
    }
    int add(double x, double y, double mass = 1, double vx = 0, double vy = 0, Color c = kRed) {
        return AddBody(model, c, x, y, vx, vy, mass);
    }
    int active() const {
        int n = 0;
        for (int s = 1; s <= kMaxBodies; ++s) {
            n += model.bodies[s].Active ? 1 : 0;
        }
        return n;
    }

    Model model;
    testing::FakeDialogs dialogs;
};

TEST_F(CollisionTest, ExactlyTouchingIsNotContact) {
    add(0, 0);
    add(10, 0);  // sizes 10 and 10: contact below 10
    HandleCollisions(model);
    EXPECT_EQ(active(), 2);
    SetBodyPosition(model, 2, 9.999999, 0);
    HandleCollisions(model);
    EXPECT_EQ(active(), 1);
}

TEST_F(CollisionTest, MergeKeepsMassAndMomentumAtTheCentreOfMass) {
    add(0, 0, 1, 0, 0);
    add(10, 0, 3, 4, 0);
    HandleCollisions(model);
    ASSERT_EQ(active(), 1);
    const Body& m = model.bodies[3];  // lowest free slot while 1 and 2 were still active
    ASSERT_TRUE(m.Active);
    // By hand: r = 1 / (1 + 3) = 0.25, X = 0.25 * 0 + 0.75 * 10 = 7.5,
    // VX = 0.25 * 0 + 0.75 * 4 = 3, Size = 10 * sqrt(4) = 20; all exact in binary.
    EXPECT_EQ(m.Mass, 4.0);
    EXPECT_EQ(m.X, 7.5);
    EXPECT_EQ(m.Y, 0.0);
    EXPECT_EQ(m.VX, 3.0);
    EXPECT_EQ(m.VY, 0.0);
    EXPECT_EQ(m.Size, 20.0);
}

TEST_F(CollisionTest, ThreeOverlappingBodiesMergeIntoOneInOneCall) {
    add(0, 0);
    add(5, 0);
    add(0, 5);
    HandleCollisions(model);
    ASSERT_EQ(active(), 1);
    // By hand: slots 1 and 2 merge into slot 4 (mass 2 at (2.5, 0)); slot 3 then merges with
    // slot 4 into slot 1, with r = 1/3: X = (2/3) * 2.5 = 5/3, Y = (1/3) * 5 = 5/3.
    EXPECT_FALSE(model.bodies[4].Active);
    const Body& m = model.bodies[1];
    ASSERT_TRUE(m.Active);
    EXPECT_EQ(m.Mass, 3.0);
    // 5/3 is not exact in binary and r = 1/3 is rounded: within four units in the last place.
    EXPECT_DOUBLE_EQ(m.X, 1.6666666666666667);
    EXPECT_DOUBLE_EQ(m.Y, 1.6666666666666667);
}

TEST_F(CollisionTest, AnnihilationTakesEveryOverlappingPartnerWithIt) {
    model.settings.MergeOnCollision = false;
    model.settings.AnnihilateOnCollision = true;
    add(0, 0);
    add(5, 0);
    add(0, 5);
    add(500, 500);
    HandleCollisions(model);
    EXPECT_EQ(active(), 1);
    EXPECT_TRUE(model.bodies[4].Active);
    EXPECT_EQ(model.bodies.BodyCount, 1);
}

TEST_F(CollisionTest, PassesFollowTheFlags) {
    const struct {
        const char* name;
        bool merge, annihilate;
        int left;
    } cases[] = {{"neither pass", false, false, 2},
                 {"merging", true, false, 1},
                 {"annihilation", false, true, 0},
                 {"both, merging first", true, true, 1}};
    for (auto c : cases) {
        ClearBodies(model);
        model.settings.MergeOnCollision = c.merge;
        model.settings.AnnihilateOnCollision = c.annihilate;
        add(0, 0);
        add(3, 0);
        HandleCollisions(model);
        EXPECT_EQ(active(), c.left) << c.name;
    }
}

TEST_F(CollisionTest, FollowIndexMovesToTheMergedBody) {
    add(0, 0);
    add(3, 0);
    model.bodies.FollowIndex = 2;
    HandleCollisions(model);
    EXPECT_EQ(model.bodies.FollowIndex, 3);
}

TEST_F(CollisionTest, FullTableLosesThePairAfterOneMessage) {
    for (int i = 0; i < kMaxBodies; ++i) {
        add(i * 100.0, 0);
    }
    SetBodyPosition(model, 50, model.bodies[49].X + 2, 0);
    model.bodies.FollowIndex = 49;
    HandleCollisions(model);
    EXPECT_EQ(active(), 98);
    EXPECT_EQ(model.bodies.FollowIndex, 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Hlášení");
}

// The contact test settles far pairs on squares before it takes a root. Near the boundary,
// at every scale (subnormal squares included), it must give what the rooted rule gives.
TEST_F(CollisionTest, SquareScreenAgreesWithTheRootedRuleAtTheBoundary) {
    const double masses[] = {1e-320, 1e-300, 1e-100, 1e-6, 1.0, 3.0, 1e6, 1e100};
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    for (double ma : masses) {
        for (double mb : {ma, ma * 3.7}) {
            int inside = 0;
            int outside = 0;
            for (int n = 0; n < 400; ++n) {
                ClearBodies(model);
                add(0, 0, ma);
                add(1e9, 1e9, mb);  // apart, so AddBody's pass cannot touch them
                const Body& a = model.bodies[1];
                const Body& b = model.bodies[2];
                const double reach = (a.Size + b.Size) / 2.0;
                const double t = angle(random);
                // Offsets of a few representable steps, and relative ones that reach past
                // the coarse rounding of subnormal squares.
                const int offset = n % 9 - 4;
                const double scale = n % 3 == 0 ? 1.0 : 1.0 + offset * (n % 3 == 1 ? 1e-9 : 1e-4);
                double x = reach * scale * std::cos(t);
                const double y = reach * scale * std::sin(t);
                for (int k = 0; n % 3 == 0 && k < std::abs(offset); ++k) {
                    x = std::nextafter(x, offset < 0 ? 0.0 : std::copysign(HUGE_VAL, x));
                }
                SetBodyPosition(model, 2, x, y);
                const double q = x * x + y * y;
                const bool rooted = std::sqrt(q) < reach;
                (rooted ? inside : outside) += 1;
                ASSERT_EQ(inContact(model, 1, 2), rooted)
                    << "masses " << ma << ", " << mb << " at (" << x << ", " << y << ")";
            }
            // Both sides of the boundary were reached, or the table proves nothing.
            EXPECT_GT(inside, 0) << ma;
            EXPECT_GT(outside, 0) << ma;
        }
    }
}

// Merges at the ends of the range of a double: the pair always becomes one finite body at
// its centre of mass; a total mass beyond the range is held at the largest double, and the
// state panel says so.
struct RangeMerge {
    const char* name;
    double m1, m2;
    double x1, y1, x2, y2;
    double vx1, vx2;
    bool limited;
};

void PrintTo(const RangeMerge& c, std::ostream* os) {
    *os << c.name;
}

class MergeAtRangeEnd : public ::testing::TestWithParam<RangeMerge> {};

TEST_P(MergeAtRangeEnd, GivesOneFiniteBodyAtTheCentreOfMass) {
    const RangeMerge& c = GetParam();
    constexpr double kMax = std::numeric_limits<double>::max();
    Model model;
    testing::FakeDialogs dialogs;
    model.dialogs = &dialogs;
    model.settings.MergeOnCollision = true;
    ASSERT_NE(AddBody(model, kRed, c.x1, c.y1, c.vx1, 0, c.m1), 0);
    ASSERT_NE(AddBody(model, kBlue, c.x2, c.y2, c.vx2, 0, c.m2), 0);
    model.bodies.FollowIndex = 2;
    HandleCollisions(model);
    ASSERT_EQ(model.bodies.BodyCount, 1) << "the pair vanished or did not merge";
    const Body& m = model.bodies[3];
    ASSERT_TRUE(m.Active);
    EXPECT_EQ(model.bodies.FollowIndex, 3);
    // The share of body 1, written so that nothing overflows.
    const double r = 1.0 / (1.0 + c.m2 / c.m1);
    auto near = [](double got, double want) {
        return std::fabs(got - want) <= 1e-12 * std::max(std::fabs(want), 1e-300);
    };
    EXPECT_EQ(m.Mass, c.limited ? kMax : c.m1 + c.m2);
    EXPECT_TRUE(near(m.X, r * c.x1 + (1 - r) * c.x2)) << m.X;
    EXPECT_TRUE(near(m.Y, r * c.y1 + (1 - r) * c.y2)) << m.Y;
    EXPECT_TRUE(near(m.VX, r * c.vx1 + (1 - r) * c.vx2)) << m.VX;
    EXPECT_TRUE(std::isfinite(m.Size));
    EXPECT_EQ(model.status.panel(3), c.limited ? kMassLimitedText : "");
    EXPECT_TRUE(dialogs.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeAtRangeEnd,
    ::testing::Values(
        RangeMerge{"sum_overflows_equal", 1.5e308, 1.5e308, 0, 0, 1, 0, 2, 4, true},
        RangeMerge{"sum_overflows_unequal", 1.7e308, 0.5e308, 0, 0, 1, 0, 2, 4, true},
        RangeMerge{"largest_twice", std::numeric_limits<double>::max(),
                   std::numeric_limits<double>::max(), 0, 0, 0, 1, -3, 5, true},
        RangeMerge{"sum_just_fits", 0.8e308, 0.9e308, 0, 0, 1, 0, 2, 4, false},
        RangeMerge{"largest_and_one", std::numeric_limits<double>::max(), 1, 0, 0, 0, 1, 7, 1,
                   false},
        // Discs this large overlap farther out than the square of the distance
        // can be written.
        RangeMerge{"contact_beyond_the_square", 0.8e308, 0.8e308, 0, 0, 5e154, 0, 1, -1, false},
        RangeMerge{"at_the_edge_of_the_plane", 1, 2, std::numeric_limits<double>::max(), 0,
                   std::numeric_limits<double>::max(), 3, 1e308, 1.7e308, false}),
    [](const ::testing::TestParamInfo<RangeMerge>& info) { return info.param.name; });

TEST(MixColor, MixesEachByteByMassShare) {
    const struct {
        Color a, b;
        double r;
        Color expected;
    } cases[] = {
        // 0.5 * 255 = 127.5 for red and blue: the tie goes to the even 128.
        {Color::rgb(255, 0, 0), Color::rgb(0, 0, 255), 0.5, Color::rgb(128, 0, 128)},
        // 0.25 * 255 = 63.75, rounded to 64.
        {Color::rgb(255, 255, 255), Color::rgb(0, 0, 0), 0.25, Color::rgb(64, 64, 64)},
        {Color::rgb(10, 20, 30), Color::rgb(200, 100, 50), 1.0, Color::rgb(10, 20, 30)},
        {Color::rgb(10, 20, 30), Color::rgb(200, 100, 50), 0.0, Color::rgb(200, 100, 50)},
        // 0.5 * 1 = 0.5 goes to 0 and 0.5 * 3 = 1.5 to 2.
        {Color::rgb(1, 0, 3), Color::rgb(0, 0, 0), 0.5, Color::rgb(0, 0, 2)},
    };
    for (auto c : cases) {
        EXPECT_EQ(MixColor(c.a, c.b, c.r).value, c.expected.value)
            << std::hex << c.a.value << " with " << c.b.value << std::dec << " at " << c.r;
    }
    EXPECT_EQ(MixColor(Color{0xFFFFFFFF}, Color{0xFFFFFFFF}, 0.5).value >> 24, 0u);
}

}  // namespace
}  // namespace sidereon
