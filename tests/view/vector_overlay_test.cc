// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/vector_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/model.h"
#include "commands/view_commands.h"

namespace sidereon {
namespace {

// Compares what the velocity overlay, in blue, and the acceleration overlay, in red, put on the
// canvas with operations worked out by hand. The fixture sets a view at zoom 1 and fixed vector
// scales; a test adds bodies, sets the flags, draws, and reads the canvas back, often as Drawn
// values that compare and print whole. An ordinary body gives three operations in a fixed order:
// line, mass label, value label. Drawing adds to what is there, so tests that draw repeatedly
// clear the canvas first, while the toggle commands redraw it themselves.
struct Drawn {
    std::string what;  // "line" or the label text
    int x1, y1, x2, y2;
    Color color;
    bool operator==(const Drawn&) const = default;
};

// googletest prints a mismatch through this. The stream is set back to decimal at the end because
// std::hex stays in force, and the coordinates of the next item in a vector would come out in
// hexadecimal.
std::ostream& operator<<(std::ostream& os, const Drawn& d) {
    return os << d.what << " (" << d.x1 << "," << d.y1 << ")-(" << d.x2 << "," << d.y2 << ") #"
              << std::hex << d.color.value << std::dec;
}

std::vector<Drawn> drawn(const Model& m) {
    std::vector<Drawn> out;
    for (const DrawOp& op : m.canvas.ops()) {
        if (op.kind == DrawOp::Kind::Line) {
            out.push_back({"line", op.x1, op.y1, op.x2, op.y2, op.color});
        } else {
            // A label has one position only, so its second point is set to zeros, as in the
            // expected lists; otherwise whole-struct comparison would have nothing fixed to
            // compare there.
            out.push_back({std::string(op.textView()), op.x1, op.y1, 0, 0, op.color});
        }
    }
    return out;
}

constexpr Color kText = Color::system(system_color::kWindowText);

class OverlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // In order: zoom, the two offsets, width and height. World (0, 0) therefore falls on pixel
        // (400, 300).
        model.view = ViewState{1, 0, 0, 800, 600};
        model.settings.VelocityVectorScale = 1;
        model.settings.AccelerationVectorScale = 50;
    }
    int add(double x, double y, double vx, double vy, double mass = 1) {
        return AddBody(model, kRed, x, y, vx, vy, mass);
    }
    Model model;
};

// One body at the origin of an 800 x 600 view at zoom 1, its disc 10 x 10; the tips and the
// labels worked out by hand.
TEST_F(OverlayTest, WorkedExamples) {
    const struct {
        const char* name;
        bool velocity;  // the velocity overlay, else the acceleration overlay
        struct {
            double vx, vy, dvx, dvy;
        } body;
        std::vector<Drawn> expected;
    } cases[] = {
        // Tip (0 + 1 * 10, 0 + 1 * -5) + (400, 300) = (410, 295); the mass label at the
        // disc's corner, (400 + Round(10 / 2), 300 + Round(10 / 2)) = (405, 305).
        {"velocity (10, -5)",
         true,
         {10, -5, 0, 0},
         {{"line", 400, 300, 410, 295, kBlue},
          {"m=1", 405, 305, 0, 0, kText},
          {"X=10 Y=-5", 410, 295, 0, 0, kText}}},
        // No velocity: a line of no length, both labels, the value at the disc's centre.
        {"velocity zero",
         true,
         {0, 0, 0, 0},
         {{"line", 400, 300, 400, 300, kBlue},
          {"m=1", 405, 305, 0, 0, kText},
          {"X=0 Y=0", 400, 300, 0, 0, kText}}},
        // 50 * 0.02 = 1 pixel long; 0.02 shows as 0.0 with one decimal.
        {"acceleration (0.02, 0)",
         false,
         {0, 0, 0.02, 0},
         {{"line", 400, 300, 401, 300, kRed},
          {"m=1", 405, 305, 0, 0, kText},
          {"X=0.0 Y=0.0", 401, 300, 0, 0, kText}}},
    };
    for (const auto& c : cases) {
        ClearCanvas(model);
        ClearBodies(model);
        // Just one flag is on in each case, so both drawing functions can be called below and the
        // one that is off must add nothing to the list.
        model.settings.ShowVelocityVectors = c.velocity;
        model.settings.ShowAccelerationVectors = !c.velocity;
        const int s = add(0, 0, c.body.vx, c.body.vy);
        // AddBody takes no acceleration, so it is written straight into the body once its slot is
        // known.
        model.bodies[s].DVX = c.body.dvx;
        model.bodies[s].DVY = c.body.dvy;
        DrawVelocityVectors(model);
        DrawAccelerationVectors(model);
        EXPECT_EQ(drawn(model), c.expected) << c.name;
    }
}

TEST_F(OverlayTest, VelocityLabelRoundsHalfEven) {
    model.settings.ShowVelocityVectors = true;
    const struct {
        double vx, vy;
        // Ties go to the even number: 2.5 to 2, 3.5 to 4, -2.5 to -2, 0.5 to 0. A value that
        // rounds to zero from below shows no minus sign, and 1e20, beyond a 64-bit integer, is
        // written with an exponent.
        const char* label;
    } cases[] = {{2.5, 3.5, "X=2 Y=4"}, {-0.4, -2.5, "X=0 Y=-2"}, {1e20, 0.5, "X=1E20 Y=0"}};
    for (auto c : cases) {
        ClearCanvas(model);
        ClearBodies(model);
        add(0, 0, c.vx, c.vy);
        DrawVelocityVectors(model);
        ASSERT_EQ(model.canvas.ops().size(), 3u) << c.label;
        EXPECT_EQ(model.canvas.ops()[2].textView(), c.label);
    }
}

TEST_F(OverlayTest, DecimalSeparatorComesFromTheModel) {
    model.settings.ShowAccelerationVectors = true;
    model.decimalSeparator = ',';
    int s = add(0, 0, 0, 0, 2.5);
    model.bodies[s].DVX = 1.25;
    DrawAccelerationVectors(model);
    EXPECT_EQ(model.canvas.ops()[1].textView(), "m=2,5");
    // 1.25 is exact in binary and so a true tie at one decimal; half to even gives 1,2 and not
    // 1,3.
    EXPECT_EQ(model.canvas.ops()[2].textView(), "X=1,2 Y=0,0");
}

TEST_F(OverlayTest, MassLabelSitsAtTheDiscCorner) {
    model.settings.ShowVelocityVectors = true;
    const struct {
        double mass;
        // A disc's width at zoom 1 is 10 times the square root of the mass: 0.5 * 10 = 5 and 0.7 *
        // 10 = 7. Both halves are ties, one rounding down and one up.
        int offset;
    } cases[] = {{0.25, 2}, {0.49, 4}};  // discs 5 and 7 wide: Round(2.5) = 2, Round(3.5) = 4
    for (auto c : cases) {
        ClearCanvas(model);
        ClearBodies(model);
        add(0, 0, 0, 0, c.mass);
        DrawVelocityVectors(model);
        ASSERT_EQ(model.canvas.ops().size(), 3u) << c.mass;
        EXPECT_EQ(model.canvas.ops()[1].x1, 400 + c.offset) << c.mass;
        EXPECT_EQ(model.canvas.ops()[2].x1, 400) << c.mass;  // zero velocity: at the centre
    }
}

TEST_F(OverlayTest, BothFlagsOffDrawNothing) {
    add(0, 0, 5, 5);
    DrawVelocityVectors(model);
    DrawAccelerationVectors(model);
    EXPECT_TRUE(model.canvas.ops().empty());
}

TEST_F(OverlayTest, ButtonsToggleAndRedrawInTheirOrder) {
    add(0, 0, 5, 5);
    model.settings.ShowAccelerationVectors = true;
    ToggleVelocityVectors(model);  // velocity on: velocity first, then acceleration
    EXPECT_TRUE(model.settings.ShowVelocityVectors);
    // Two overlays of three operations for one body. The lines are at 0 and 3, so their colours
    // tell which overlay was drawn first; the button pressed draws its own before the other.
    ASSERT_EQ(model.canvas.ops().size(), 6u);
    EXPECT_EQ(model.canvas.ops()[0].color, kBlue);
    EXPECT_EQ(model.canvas.ops()[3].color, kRed);
    ToggleAccelerationVectors(model);  // acceleration off; what is left is the velocity overlay
    EXPECT_FALSE(model.settings.ShowAccelerationVectors);
    ASSERT_EQ(model.canvas.ops().size(), 3u);
    ToggleAccelerationVectors(model);  // back on: acceleration drawn first this time
    ASSERT_EQ(model.canvas.ops().size(), 6u);
    EXPECT_EQ(model.canvas.ops()[0].color, kRed);
    ToggleVelocityVectors(model);
    ToggleVelocityVectors(model);  // twice: flag as it was, overlay redrawn
    EXPECT_TRUE(model.settings.ShowVelocityVectors);
    EXPECT_EQ(model.canvas.ops().size(), 6u);
}

TEST_F(OverlayTest, ExtremeValuesAreClampedAndOthersStillDrawn) {
    model.settings.ShowVelocityVectors = true;
    add(0, 0, 1e300, 0);
    add(10, 10, 1, 1);
    // Written after AddBody, directly into the body, so that the first body has both a speed far
    // beyond pixel range and one that is not a number.
    model.bodies[1].VY = std::numeric_limits<double>::quiet_NaN();
    DrawVelocityVectors(model);
    auto ops = drawn(model);
    // How much the first body draws is left open. The checks count from the end, where the second
    // body's three operations are: its tip is at x = 10 + 1 + 400 = 411.
    ASSERT_GE(ops.size(), 4u);
    EXPECT_EQ(ops.back().what, "X=1 Y=1");
    EXPECT_EQ(ops[ops.size() - 3].what, "line");
    EXPECT_EQ(ops[ops.size() - 3].x2, 411);
}

}  // namespace
}  // namespace sidereon
