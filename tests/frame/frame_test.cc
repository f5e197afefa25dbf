// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/model.h"
#include "commands/view_commands.h"
#include "core/color.h"

namespace sidereon {
namespace {

// A scheme whose every scheme colour is one marked grey, so that the tests can tell a
// resolved scheme colour from an RGB one.
class MarkedScheme : public ColorScheme {
  public:
    Rgb schemeColor(std::uint32_t index) const override {
        return rgbOf(0x10, static_cast<std::uint8_t>(index), 0x20);
    }
};

// The overlay stands out from the background as Qt's qGray weighs it: 11 red, 16 green,
// 5 blue over 32.
TEST(FrameOverlay, BlackOverALightBackgroundWhiteOverADarkOne) {
    const struct {
        std::uint8_t r, g, b;
        bool black;
    } cases[] = {
        {128, 128, 128, true}, {127, 127, 127, false}, {255, 0, 0, false}, {0, 255, 0, false},
        {0, 255, 40, true},    {192, 192, 192, true},  {0, 0, 255, false}, {255, 255, 255, true},
    };
    for (const auto& c : cases) {
        const Rgb expected = c.black ? rgbOf(0, 0, 0) : rgbOf(255, 255, 255);
        EXPECT_EQ(overlayColor(rgbOf(c.r, c.g, c.b)), expected) << +c.r << " " << +c.g;
    }
}

TEST(FrameColors, RgbColoursAreThemselvesAndSchemeColoursAskTheScheme) {
    const MarkedScheme scheme;
    EXPECT_EQ(scheme.resolve(Color::rgb(1, 2, 3)), 0xFF010203u);
    EXPECT_EQ(scheme.resolve(kBlue), 0xFF0000FFu);
    EXPECT_EQ(scheme.resolve(Color::system(system_color::kWindowText)),
              rgbOf(0x10, system_color::kWindowText, 0x20));
}

// The frame holds what the surface holds: the operations with their texts and colours, a
// disc per visible body, the extras that are on; a second description over the same frame
// keeps nothing of the first.
TEST(FrameDescription, HoldsTheSurfaceAndForgetsTheFrameBefore) {
    Model model;
    FormResize(model, 800, 600);
    model.settings.ShowVelocityVectors = true;
    AddBody(model, kRed, 0, 0, 5, 0, 1);
    AddBody(model, Color::system(system_color::kWindowText), 50, 0, 0, 5, 1);
    ClearCanvas(model);
    DrawVelocityVectors(model);
    RefreshBodies(model);
    ShowCentreOfMass(model, true);
    ShowScaleBar(model, true);
    ShowGrid(model, true);

    const MarkedScheme scheme;
    Frame frame;
    describeFrame(frame, model, 800, 600, scheme);
    EXPECT_EQ(frame.width, 800);
    EXPECT_EQ(frame.height, 600);
    EXPECT_EQ(frame.background, scheme.resolve(model.settings.BackgroundColor));
    ASSERT_EQ(frame.discs.size(), 2u);
    EXPECT_EQ(frame.discs[0].color, rgbOf(255, 0, 0));
    EXPECT_EQ(frame.discs[1].color, rgbOf(0x10, system_color::kWindowText, 0x20));
    ASSERT_EQ(frame.ops.size(), model.canvas.ops().size());
    bool labelled = false;
    for (std::size_t i = 0; i < frame.ops.size(); ++i) {
        const DrawOp& op = model.canvas.ops()[i];
        EXPECT_EQ(frame.ops[i].line, op.kind == DrawOp::Kind::Line);
        EXPECT_EQ(frame.ops[i].x2, op.x2);
        if (!frame.ops[i].line) {
            labelled = true;
            EXPECT_EQ(std::string(frame.ops[i].text, frame.ops[i].textLength), op.textView());
        }
    }
    EXPECT_TRUE(labelled);
    EXPECT_TRUE(frame.cross);
    EXPECT_EQ(frame.crossAt.x, 25.0);
    EXPECT_TRUE(frame.scaleBar);
    EXPECT_FALSE(frame.barLabel.empty());
    EXPECT_EQ(frame.timeLabel, "");  // the time is "Čas"'s, not the bar's
    EXPECT_FALSE(frame.gridX.empty());
    ShowClock(model, true);
    describeFrame(frame, model, 400, 300, scheme);
    EXPECT_EQ(frame.timeLabel, "t = 0");
    ShowClock(model, false);

    ShowCentreOfMass(model, false);
    ShowScaleBar(model, false);
    ShowGrid(model, false);
    ClearCanvas(model);
    describeFrame(frame, model, 400, 300, scheme, nullptr, nullptr, 20);
    EXPECT_EQ(frame.width, 400);
    EXPECT_EQ(frame.bottomInset, 20);
    EXPECT_TRUE(frame.ops.empty());
    EXPECT_EQ(frame.discs.size(), 2u);
    EXPECT_FALSE(frame.cross);
    EXPECT_FALSE(frame.scaleBar);
    EXPECT_TRUE(frame.barLabel.empty());
    EXPECT_TRUE(frame.gridX.empty());
    EXPECT_TRUE(frame.gridY.empty());
}

// The trails' fade: the newest band in full colour, the oldest a tenth of it, whatever the
// length.
TEST(FrameTrails, TheBandsFadeFromFullToFaint) {
    for (int length : {100, 250, 2000, 100000}) {
        EXPECT_EQ(trailBandAlpha(0, length), 255) << length;
        EXPECT_EQ(trailBandAlpha(1000000, length), 25) << length;
        for (int band = 1; band < 40; ++band) {
            EXPECT_LE(trailBandAlpha(band, length), trailBandAlpha(band - 1, length));
        }
    }
}

}  // namespace
}  // namespace sidereon
