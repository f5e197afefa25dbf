// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "commands/body_dialog_logic.h"
#include "commands/model.h"
#include "commands/mouse.h"
#include "commands/parameter_fields.h"
#include "commands/path_preview.h"
#include "commands/view_commands.h"
#include "files/system_file.h"
#include "support/fake_dialogs.h"

namespace sidereon {
namespace {

// Records what the mouse handlers do to the body dialog.
class FakeBodyDialog : public BodyDialog {
  public:
    void setField(int index, std::string_view text) override {
        fields[static_cast<std::size_t>(index)] = std::string(text);
    }
    void setPanelColor(Color c) override { colour = c; }
    void setDialogMode(int m) override { mode = m; }
    void setEditedBody(int s) override { edited = s; }
    void showModeless() override { shown.push_back("modeless"); }
    void showModal() override { shown.push_back(model->run.Running() ? "modal-running" : "modal"); }
    void apply() override { ++applies; }
    BodyDialogContents contents() const override {
        return {fields[1], fields[2], fields[3], fields[4], fields[5], colour, mode, edited, false};
    }

    // Not owned. SetUp must set it before showModal can run.
    Model* model = nullptr;
    std::string fields[6] = {"", "0", "0", "0", "0", "1"};
    Color colour{};
    int mode = 1, edited = 0, applies = 0;
    std::vector<std::string> shown;
};

class InteractionTest : public ::testing::Test {
  protected:
    // Zoom 1, no offset and an 800x600 view put world (0, 0) at pixel (400, 300). The expected
    // coordinates in the tests below are worked out from that centre.
    void SetUp() override {
        model.dialogs = &dialogs;
        model.view = ViewState{1, 0, 0, 800, 600};
        // The accuracy field shows the reciprocal of this value, here 300.
        model.settings.TimeStep = 1.0 / 300.0;
        model.settings.Kappa = 1e7;
        dialog.model = &model;
    }
    // Declaration order matters: fields and mouse are built from the members above them, so the
    // model has to come first and mouse last.
    Model model;
    testing::FakeDialogs dialogs;
    ParameterFields fields{model};
    FakeBodyDialog dialog;
    MouseHandlers mouse{model, fields, dialog};
};

// The steps share one field, so a row's expectation can depend on the row before. Text that is not
// yet a number, "-" or empty, leaves both the value and the shown text at 123, while "1e3" is
// taken as 1000 and stays as typed.
TEST_F(InteractionTest, TypingDigitByDigitTakesEffectAtEveryKeystroke) {
    const struct {
        const char* text;
        double kappa;
        const char* shown;
    } steps[] = {{"1", 1, "1"},    {"12", 12, "12"}, {"123", 123, "123"}, {"-", 123, "123"},
                 {"", 123, "123"}, {"-4", -4, "-4"}, {"0", 0, "0"},       {"1e3", 1000, "1e3"}};
    for (auto s : steps) {
        fields.setText(ParameterFields::G, s.text);
        EXPECT_EQ(model.settings.Kappa, s.kappa) << s.text;
        EXPECT_EQ(fields.text(ParameterFields::G), s.shown) << s.text;
    }
}

TEST_F(InteractionTest, ZeroAccuracySnapsBackAndZeroZoomIsTaken) {
    // A zero has no reciprocal, so the old text and time step both survive. A negative accuracy
    // does have one and is accepted: -50 gives a step of -0.02.
    fields.setText(ParameterFields::Ac, "0");
    EXPECT_EQ(fields.text(ParameterFields::Ac), "300");
    EXPECT_DOUBLE_EQ(model.settings.TimeStep, 1.0 / 300.0);
    fields.setText(ParameterFields::Ac, "-50");
    EXPECT_DOUBLE_EQ(model.settings.TimeStep, -1.0 / 50.0);
    AddBody(model, kRed, 100, 100, 0, 0, 1);
    fields.setText(ParameterFields::Z, "0");
    EXPECT_EQ(model.view.Zoom, 0);
    // At zoom 0 the body at (100, 100) collapses onto the view centre, but its disc keeps a width
    // of 2, so its left edge is 400 - 1 = 399.
    EXPECT_EQ(model.bodies[1].Shape.width, 2);
    EXPECT_EQ(model.bodies[1].Shape.left, 399);
}

// Down takes ten while the value is above 10, then one, and stops at 1. Up adds ten below 1000000
// and nothing from there on, so 999995 can still pass the limit to 1000005. Fractions go to a
// whole number first: 2.5 counts as 2 and steps to 1, and 1000000.4 is rewritten as 1000000
// without a step.
TEST_F(InteractionTest, AccuracySpinSequences) {
    const struct {
        const char* start;
        bool up;
        const char* expected;
    } cases[] = {
        {"300", false, "290"},       {"20", false, "10"},          {"10", false, "9"},
        {"11", false, "1"},          {"15", false, "5"},           {"1", false, "1"},
        {"1", true, "11"},           {"10", true, "20"},           {"2.5", false, "1"},
        {"999995", true, "1000005"}, {"1000005", true, "1000005"}, {"1000000.4", true, "1000000"}};
    for (auto c : cases) {
        fields.setText(ParameterFields::Ac, c.start);
        bool ok = fields.stepAccuracy(c.up);
        // Reaching a limit still counts as success; failure is kept for values that cannot be
        // stepped.
        EXPECT_TRUE(ok);
        EXPECT_EQ(fields.text(ParameterFields::Ac), c.expected) << c.start;
        EXPECT_DOUBLE_EQ(model.settings.TimeStep, 1.0 / std::stod(c.expected)) << c.start;
    }
    // From 300 down to 1 by the written steps.
    fields.setText(ParameterFields::Ac, "300");
    std::vector<std::string> seen;
    // 29 presses of ten lead from 300 to 10, nine of one lead to 1, and the 39th shows that 1 is
    // held.
    for (int i = 0; i < 39; ++i) {
        fields.stepAccuracy(false);
        seen.emplace_back(fields.text(ParameterFields::Ac));
    }
    EXPECT_EQ(seen[0], "290");
    EXPECT_EQ(seen[28], "10");
    EXPECT_EQ(seen[29], "9");
    EXPECT_EQ(seen[37], "1");
    EXPECT_EQ(seen[38], "1");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(InteractionTest, AccuracySpinRefusesWhatItCannotStep) {
    fields.setText(ParameterFields::Ac, "0.4");  // rounds to 0: Down would divide by it
    EXPECT_FALSE(fields.stepAccuracy(false));
    fields.setText(ParameterFields::Ac, "1e12");  // beyond 32 bits
    EXPECT_FALSE(fields.stepAccuracy(true));
    // One message for each of the two refusals, and the refused text stays in the field.
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(fields.text(ParameterFields::Ac), "1e12");
}

TEST_F(InteractionTest, TenthStepsOfKappaAndZoom) {
    // Each press adds or takes a tenth of the value itself: 1 - 0.1 = 0.9, 0.9 + 0.09 = 0.99,
    // a tenth of 0 is 0, -100 - (-10) = -90.
    const struct {
        const char* name;
        ParameterFields::Field field;
        const char* start;  // nullptr: the field as the previous case left it
        bool up;
        const char* shown;
        double value;
    } cases[] = {
        {"zoom down from 1", ParameterFields::Z, nullptr, false, "0.9", 0.9},
        {"zoom up from 0.9", ParameterFields::Z, nullptr, true, "0.99", 0.99},
        {"kappa up from 0", ParameterFields::G, "0", true, "0", 0},
        {"kappa down from -100", ParameterFields::G, "-100", false, "-90", -90},
    };
    // Order matters here: the second zoom case starts from the 0.9 that the first one left.
    for (const auto& c : cases) {
        if (c.start != nullptr) {
            fields.setText(c.field, c.start);
        }
        const bool zoom = c.field == ParameterFields::Z;
        if (zoom) {
            fields.stepZoom(c.up);
        } else {
            fields.stepKappa(c.up);
        }
        EXPECT_EQ(fields.text(c.field), c.shown) << c.name;
        // Tenths are not exact in binary: the value is the shown text's, within 4 ulps.
        EXPECT_DOUBLE_EQ(zoom ? model.view.Zoom : model.settings.Kappa, c.value) << c.name;
    }
}

TEST_F(InteractionTest, ZoomSpinRedrawsOnlyWhileStopped) {
    model.settings.ShowVelocityVectors = true;
    AddBody(model, kRed, 0, 0, 5, 5, 1);
    fields.stepZoom(true);
    EXPECT_EQ(model.canvas.ops().size(), 3u);
    ToggleRun(model);
    // Clears what was drawn before the run, so an empty list proves that this press drew nothing.
    model.canvas.clear();
    fields.stepZoom(true);
    EXPECT_TRUE(model.canvas.ops().empty());
}

TEST_F(InteractionTest, PointerStatusUsesTheFixedFormat) {
    // World position is pixel minus half the view size at zoom 1 and no offset: 410 - 400 = 10 and
    // 290 - 300 = -10. World Y grows downwards, like pixel Y.
    mouse.FormMouseMove(410, 290, 0);
    EXPECT_EQ(mouse.CursorX, 10);
    EXPECT_EQ(mouse.CursorY, -10);
    EXPECT_EQ(model.status.panel(0), "X: 10.00 Y: -10.00");
    model.view.Width = 801;
    mouse.FormMouseMove(400, 300, 0);
    // Half of 801 is 400.5, so halving in integers would give 0 here instead of -0.5.
    EXPECT_EQ(mouse.CursorX, -0.5);
}

TEST_F(InteractionTest, WheelZoomsAboutThePointer) {
    mouse.FormMouseMove(500, 350, 0);  // world (100, 50)
    std::vector<std::string> texts;
    for (int i = 0; i < 3; ++i) {
        mouse.FormMouseWheelUp();
        texts.emplace_back(fields.text(ParameterFields::Z));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"1.1", "1.21", "1.331"}));
    // The offset is minus the world point under the pointer, which brings that point to the view
    // centre. It stays at -100 over three notches because the position from the last mouse move is
    // used; working it out again at the new zoom would shift it further.
    EXPECT_EQ(model.view.OffsetX, -100);
    EXPECT_EQ(model.view.OffsetY, -50);
    fields.setText(ParameterFields::Z, "1");
    mouse.FormMouseWheelUp();
    mouse.FormMouseWheelDown();
    // Up and down do not cancel, as each takes a tenth of the current value: 1.1 - 0.11 = 0.99.
    EXPECT_EQ(fields.text(ParameterFields::Z), "0.99");
}

TEST_F(InteractionTest, LeftPressOnEmptySpaceOpensTheAddDialog) {
    mouse.FormMouseDown(410, 290, kRightButton);
    mouse.FormMouseDown(410, 290, kMiddleButton);
    EXPECT_TRUE(dialog.shown.empty());
    mouse.FormMouseDown(410, 290, kLeftButton);
    EXPECT_EQ(dialog.fields[1], "10");
    EXPECT_EQ(dialog.fields[2], "-10");
    EXPECT_EQ(dialog.fields[5], "1");  // untouched
    EXPECT_EQ(dialog.mode, 1);
    EXPECT_EQ(dialog.shown, (std::vector<std::string>{"modeless"}));
    // While running: stopped around a modal dialog, then running again.
    AddBody(model, kRed, 300, 0, 0, 0, 1);
    ToggleRun(model);
    mouse.FormMouseDown(400, 300, kLeftButton);
    EXPECT_EQ(dialog.shown.back(), "modal");
    EXPECT_TRUE(model.run.Running());
}

TEST_F(InteractionTest, PressOnADiscSelectsTheNearestBodyToItsCorner) {
    int a = AddBody(model, kRed, 0, 0, 1, 2, 1);
    int b = AddBody(model, kBlue, 3, 0, 3, 4, 4);  // overlapping discs
    // The pressed disc does not decide the selection: its corner is used as the search point, so
    // pressing b can select a.
    mouse.DiscMouseDown(b, kLeftButton);
    // b's disc corner is (-7, -10): a at distance ~12.2 is nearer than b at ~14.1.
    EXPECT_EQ(model.bodies.SelectedBody, a);
    EXPECT_EQ(dialog.mode, 2);
    EXPECT_EQ(dialog.edited, a);
    EXPECT_EQ(dialog.fields[3], "1");
    EXPECT_EQ(dialog.fields[4], "2");
    EXPECT_EQ(dialog.colour, kRed);
    // Far zoomed out the corner of the 2x2 disc lies beyond the limit: selection kept.
    model.bodies.SelectedBody = 0;
    model.view.Zoom = 0.01;
    // Zoom was set directly, not through the field, so the discs must be placed again before their
    // corners are used. One pixel is now 100 world units, which puts the corner about 141 units
    // from the body.
    PlaceDiscs(model);
    mouse.DiscMouseDown(a, kLeftButton);
    EXPECT_EQ(model.bodies.SelectedBody, 0);
}

TEST_F(InteractionTest, MiddleDragPointsTheVelocityAndReleaseApplies) {
    int s = AddBody(model, kRed, 0, 0, 0, 0, 1);
    mouse.DiscMouseDown(s, kMiddleButton);  // selects, no dialog
    EXPECT_TRUE(dialog.shown.empty());
    ASSERT_EQ(model.bodies.SelectedBody, s);
    mouse.FormMouseMove(430, 260, kMiddleButton);
    // The velocity is the pointer's world position minus the body's: 430 - 400 = 30 and 260 - 300
    // = -40.
    EXPECT_EQ(dialog.fields[3], "30");
    EXPECT_EQ(dialog.fields[4], "-40");
    // Stops the test here if too little was drawn, since the next lines index the list.
    ASSERT_GE(model.canvas.ops().size(), 2u);
    EXPECT_EQ(model.canvas.ops()[0].kind, DrawOp::Kind::Line);
    EXPECT_EQ(model.canvas.ops()[1].textView(), "X=30 Y=-40");
    mouse.FormMouseUp(430, 260, kMiddleButton);
    EXPECT_EQ(dialog.applies, 1);
    model.bodies.SelectedBody = 0;
    mouse.FormMouseUp(430, 260, kLeftButton);
    EXPECT_EQ(dialog.applies, 1);  // nothing selected: nothing applied
}

// While a velocity is pointed, the preview starts from the system the release will leave,
// whatever the dialog holds: the pointed body itself, another body it edits, a body to add
// (merged at once where it lands on another), a full table, or texts the apply refuses.
TEST_F(InteractionTest, ThePreviewWhileAimingStartsWhereTheReleaseLeavesTheSystem) {
    const struct {
        const char* name;
        int mode, edited;  // edited: 0 none, 1 the pointed body, 2 the other one
        const char* x;
        const char* mass;
        int extra;  // bodies added beforehand
        bool changes;
    } cases[] = {
        {"edits the pointed body", 2, 1, "0", "1", 0, true},
        {"edits another body", 2, 2, "100", "2", 0, true},
        {"adds a body", 1, 0, "-200", "1", 0, true},
        {"adds a body onto another", 1, 0, "100", "1", 0, true},
        {"adds into a full table", 1, 0, "-200", "1", 98, false},
        {"holds a bad mass", 2, 2, "100", "abc", 0, false},
    };
    for (const auto& c : cases) {
        Model m;
        m.dialogs = &dialogs;
        m.view = model.view;
        m.settings = model.settings;
        m.settings.MergeOnCollision = true;
        FakeBodyDialog d;
        d.model = &m;
        MouseHandlers handlers{m, fields, d};
        const int pointed = AddBody(m, kRed, 0, 0, 0, 0, 1);
        const int other = AddBody(m, kBlue, 100, 0, 0, 5, 2);
        for (int i = 0; i < c.extra; ++i) {
            AddBody(m, kWhite, -1000.0 - 30 * i, 500, 0, 0, 1);
        }
        d.mode = c.mode;
        d.edited = c.edited == 1 ? pointed : (c.edited == 2 ? other : 0);
        d.fields[1] = c.x;
        d.fields[5] = c.mass;
        handlers.DiscMouseDown(pointed, kMiddleButton);
        handlers.FormMouseMove(430, 260, kMiddleButton);
        const PreviewInput aimed = previewInput(m);
        Model released = m;
        released.aim = PointedVelocity{};
        ApplyBodyDialog(released, d.contents().input());
        EXPECT_EQ(encodeSystem(aimed.bodies), encodeSystem(released.bodies)) << c.name;
        EXPECT_EQ(encodeSystem(aimed.bodies) != encodeSystem(m.bodies), c.changes) << c.name;
    }
}

// A middle button let go over a disc applies nothing; the next movement over the surface
// without it ends the pointing, and the preview starts from the system as it stands.
TEST_F(InteractionTest, PointingEndedWithoutAReleaseShowsTheSystemAsItStands) {
    const int s = AddBody(model, kRed, 0, 0, 0, 0, 1);
    dialog.mode = 2;
    dialog.edited = s;
    mouse.DiscMouseDown(s, kMiddleButton);
    mouse.FormMouseMove(430, 260, kMiddleButton);
    ASSERT_EQ(model.aim.slot, s);
    EXPECT_NE(encodeSystem(previewInput(model).bodies), encodeSystem(model.bodies));
    mouse.FormMouseMove(500, 260, 0);
    EXPECT_EQ(model.aim.slot, 0);
    EXPECT_EQ(encodeSystem(previewInput(model).bodies), encodeSystem(model.bodies));
    EXPECT_EQ(dialog.applies, 0);
}

TEST_F(InteractionTest, ApplyRefusesBadInputAndReplacesEditedBodies) {
    int s = AddBody(model, kRed, 0, 0, 0, 0, 1);
    for (const char* mass : {"0", "-1", "abc", ""}) {
        // Set again on each turn because a refused apply clears the selection.
        model.bodies.SelectedBody = s;
        BodyDialogInput in{"1", "2", "3", "4", mass, kBlue, 2, s, false};
        EXPECT_FALSE(ApplyBodyDialog(model, in)) << mass;
        EXPECT_EQ(model.bodies.SelectedBody, 0);
        // The input is checked before the body is touched, so after a refusal the old one is still
        // active at its old place.
        EXPECT_EQ(model.bodies[s].X, 0);
        EXPECT_TRUE(model.bodies[s].Active);
    }
    EXPECT_EQ(dialogs.messages.back().text, "Některý z parametrů je neplatný!");
    EXPECT_EQ(dialogs.messages.back().caption, "Chyba");

    // Editing body 5 while slot 2 is free moves it to slot 2 and follows it if asked.
    ClearBodies(model);
    // Slots count from 1, so this fills 1 to 5; index 0 stands for no body in the selection and in
    // the following.
    for (int i = 0; i < 5; ++i) {
        AddBody(model, kRed, i * 100.0, 0, 0, 0, 1);
    }
    RemoveBody(model, 2);
    model.bodies.FollowIndex = 5;
    BodyDialogInput edit{"900", "0", "0", "0", "2", kBlue, 2, 5, true};
    EXPECT_TRUE(ApplyBodyDialog(model, edit));
    EXPECT_FALSE(model.bodies[5].Active);
    EXPECT_EQ(model.bodies[2].X, 900);
    EXPECT_EQ(model.bodies.FollowIndex, 2);
    // Unticked, the following ends.
    BodyDialogInput unfollow{"900", "0", "0", "0", "2", kBlue, 2, 2, false};
    EXPECT_TRUE(ApplyBodyDialog(model, unfollow));
    EXPECT_EQ(model.bodies.FollowIndex, 0);
}

TEST_F(InteractionTest, ViewCommands) {
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    fields.setText(ParameterFields::Z, "2");
    const int top = model.bodies[1].Shape.top;
    PanViewUp(model);
    // A fifteenth of the 600 px height is 40 px, which at zoom 2 is 20 world units.
    EXPECT_EQ(model.view.OffsetY, 20.0);
    // Raising the offset moves the picture down: 20 world units at zoom 2 are 40 pixels.
    EXPECT_EQ(model.bodies[1].Shape.top, top + 40);
    const double x = model.view.OffsetX;
    PanViewLeft(model);
    PanViewRight(model);
    // The sideways step is not a whole number, so left then right may miss the start by a rounding
    // error.
    EXPECT_NEAR(model.view.OffsetX, x, 1e-12);
    fields.setText(ParameterFields::Z, "3");
    model.view.OffsetX = 10;
    model.view.OffsetY = -20;
    ResetView(model, fields);
    EXPECT_EQ(model.view.Zoom, 1);
    EXPECT_EQ(fields.text(ParameterFields::Z), "1");
    EXPECT_EQ(model.view.OffsetX, 0);
    // A body of mass 1 has a disc 10 pixels wide at zoom 1, so its left edge is 400 - 5. After the
    // resize the centre is 500 and the edge 495.
    EXPECT_EQ(model.bodies[1].Shape.left, 395);
    FormResize(model, 1000, 700);
    EXPECT_EQ(model.bodies[1].Shape.left, 495);
}

// A drag of the page's surface moves the discs with the pointer at any zoom; at zoom 0, or
// for a distance that is not a number, nothing moves.
TEST_F(InteractionTest, PanByPixelsMovesTheDiscsWithThePointer) {
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    const struct {
        const char* zoom;
        double dx, dy;
        int movedX, movedY;
    } cases[] = {
        {"1", 30, -20, 30, -20}, {"2", 30, -20, 30, -20},      {"0.5", -8, 6, -8, 6},
        {"0", 30, 30, 0, 0},     {"1", std::nan(""), 5, 0, 0},
    };
    for (const auto& c : cases) {
        fields.setText(ParameterFields::Z, c.zoom);
        const Disc before = model.bodies[1].Shape;
        const double offsetX = model.view.OffsetX;
        PanViewByPixels(model, c.dx, c.dy);
        EXPECT_EQ(model.bodies[1].Shape.left - before.left, c.movedX) << c.zoom << " " << c.dx;
        EXPECT_EQ(model.bodies[1].Shape.top - before.top, c.movedY) << c.zoom << " " << c.dx;
        EXPECT_TRUE(std::isfinite(model.view.OffsetX)) << offsetX;
    }
    // Stopped, the surface is redrawn with the discs' overlays at their new place.
    model.settings.ShowVelocityVectors = true;
    fields.setText(ParameterFields::Z, "1");
    PanViewByPixels(model, 10, 0);
    EXPECT_FALSE(model.canvas.ops().empty());
}

// The scale bar's switch: on and off, each a repaint.
TEST_F(InteractionTest, ShowScaleBarSwitchesAndRepaints) {
    for (bool on : {true, false, true}) {
        model.canvas.markPainted();
        ShowScaleBar(model, on);
        EXPECT_EQ(model.extras.scaleBar, on);
        EXPECT_TRUE(model.canvas.repaintPending()) << on;
    }
}

// "Stopy" on keeps points; off forgets them; each asks for a repaint.
TEST_F(InteractionTest, ShowTrailsSwitchesAndRepaints) {
    AddBody(model, kRed, 0, 0, 0, 0, 1);
    const struct {
        bool on;
        int lengthAfterRecord;
    } steps[] = {{true, 1}, {false, 0}, {true, 1}};
    for (const auto& s : steps) {
        // Clears any pending repaint, so the check below can pass only if ShowTrails asked for a
        // new one.
        model.canvas.markPainted();
        ShowTrails(model, s.on);
        EXPECT_EQ(model.trails.enabled(), s.on);
        EXPECT_TRUE(model.canvas.repaintPending()) << s.on;
        model.trails.record(model.bodies);
        // The last row expects 1 and not 2, which shows that switching off dropped the point
        // recorded in the first row.
        EXPECT_EQ(model.trails.length(1), s.lengthAfterRecord) << s.on;
    }
}

}  // namespace
}  // namespace sidereon
