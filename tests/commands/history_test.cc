// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/history.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/body_dialog_logic.h"
#include "commands/model.h"
#include "commands/mouse.h"
#include "commands/parameter_fields.h"
#include "commands/presets_logic.h"
#include "commands/run_control.h"
#include "commands/settings_dialog_logic.h"
#include "commands/system_commands.h"
#include "commands/view_commands.h"
#include "core/number_text.h"
#include "core/presets.h"
#include "core/system_stats.h"
#include "files/records.h"
#include "files/settings_file.h"
#include "support/fake_dialogs.h"
#include "support/systems.h"
#include "support/temp_folder.h"

namespace sidereon {
namespace {

// Every field of every slot, the free ones and the discs' pixel places included, bit for bit.
void expectSameTable(const BodyTable& want, const BodyTable& got, const std::string& what) {
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    EXPECT_EQ(want.BodyCount, got.BodyCount) << what;
    EXPECT_EQ(want.FollowIndex, got.FollowIndex) << what;
    for (int n = 1; n <= kMaxBodies; ++n) {
        const Body& a = want.at(n);
        const Body& b = got.at(n);
        const std::string at = what + ", slot " + std::to_string(n);
        EXPECT_EQ(bits(a.X), bits(b.X)) << at;
        EXPECT_EQ(bits(a.Y), bits(b.Y)) << at;
        EXPECT_EQ(bits(a.VX), bits(b.VX)) << at;
        EXPECT_EQ(bits(a.VY), bits(b.VY)) << at;
        EXPECT_EQ(bits(a.PrevVX), bits(b.PrevVX)) << at;
        EXPECT_EQ(bits(a.PrevVY), bits(b.PrevVY)) << at;
        EXPECT_EQ(bits(a.Mass), bits(b.Mass)) << at;
        EXPECT_EQ(bits(a.DVX), bits(b.DVX)) << at;
        EXPECT_EQ(bits(a.DVY), bits(b.DVY)) << at;
        EXPECT_EQ(bits(a.Size), bits(b.Size)) << at;
        EXPECT_EQ(a.Active, b.Active) << at;
        EXPECT_EQ(a.Shape.visible, b.Shape.visible) << at;
        EXPECT_EQ(a.Shape.color, b.Shape.color) << at;
        EXPECT_EQ(a.Shape.left, b.Shape.left) << at;
        EXPECT_EQ(a.Shape.top, b.Shape.top) << at;
        EXPECT_EQ(a.Shape.width, b.Shape.width) << at;
        EXPECT_EQ(a.Shape.height, b.Shape.height) << at;
    }
}

void expectSameView(const ViewState& want, const ViewState& got, const std::string& what) {
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    EXPECT_EQ(bits(want.Zoom), bits(got.Zoom)) << what;
    EXPECT_EQ(bits(want.OffsetX), bits(got.OffsetX)) << what;
    EXPECT_EQ(bits(want.OffsetY), bits(got.OffsetY)) << what;
}

// The body dialog as the mouse handlers see it; its apply is the real one over what it holds.
class ApplyingBodyDialog : public BodyDialog {
  public:
    explicit ApplyingBodyDialog(Model& m) : model(m) {}
    void setField(int index, std::string_view text) override {
        fields[static_cast<std::size_t>(index)] = std::string(text);
    }
    void setPanelColor(Color c) override { colour = c; }
    void setDialogMode(int m) override { mode = m; }
    void setEditedBody(int s) override { edited = s; }
    void showModeless() override {}
    void showModal() override {}
    void apply() override { ApplyBodyDialog(model, contents().input()); }
    BodyDialogContents contents() const override {
        return {fields[1], fields[2], fields[3], fields[4], fields[5], colour, mode, edited, false};
    }

    Model& model;
    std::string fields[6] = {"", "0", "0", "0", "0", "1"};
    Color colour{};
    int mode = 1, edited = 0;
};

// One file the open dialog hands over, or a cancel.
class OneFileDialogs : public FileDialogs {
  public:
    std::optional<std::string> SaveDialog1Execute() override { return std::nullopt; }
    std::optional<std::string> OpenDialog1Execute() override { return open; }
    std::optional<std::string> open;
};

class CountingListener : public EditHistory::Listener, public BodyTableListener {
  public:
    void historyChanged() override { ++history; }
    void bodiesChanged(BodyNews n, int slot) override { news.emplace_back(n, slot); }
    int history = 0;
    std::vector<std::pair<BodyNews, int>> news;
};

class HistoryTest : public ::testing::Test {
  public:
    void SetUp() override {
        model.dialogs = &dialogs;
        testing::useDefaultSettings(model);
        model.view.Width = 800;
        model.view.Height = 600;
        // A system with a history of its own: a free slot between bodies, a followed body,
        // a view away from the centre.
        testing::addRandomSystem(model, 5, 7);
        RemoveBody(model, 2);
        model.bodies.FollowIndex = 4;
        fields.setText(ParameterFields::Z, "0.75");
        // A zoom one bit off its text's value: the view comes back with its own bits.
        model.view.Zoom = std::nextafter(0.75, 1.0);
        model.view.OffsetX = 120.5;
        model.view.OffsetY = -40.25;
        PlaceDiscs(model);
    }
    // A system file of three bodies in the folder.
    std::string threeBodyFile() {
        std::string bytes;
        for (int i = 0; i < 3; ++i) {
            SystemRecord r;
            r.X = 300.0 * i;
            r.Y = -50.0 * i;
            r.VX = i;
            r.Mass = 2.0 + i;
            r.color = Color::rgb(10, 20, static_cast<std::uint8_t>(30 * i));
            auto b = encode(r);
            bytes.append(b.begin(), b.end());
        }
        const auto path = folder / "three.pla";
        testing::TempFolder::write(path, bytes);
        return path.string();
    }
    BodyDialogInput input(const char* x, int mode = 1, int edited = 0, bool follow = false) {
        return BodyDialogInput{x, "10", "1", "-2", "4", kRed, mode, edited, follow};
    }

    testing::TempFolder folder;
    Model model;
    testing::FakeDialogs dialogs;
    ParameterFields fields{model};
    OneFileDialogs files;
};

struct EditCase {
    const char* name;
    std::function<void(HistoryTest&, Model&, ParameterFields&)> edit;
    bool keepsEnergy = false;  // the total energy comes out with the same bits
};

const EditCase kEdits[] = {
    {"DialogAdd",
     [](HistoryTest& t, Model& m, ParameterFields&) { ApplyBodyDialog(m, t.input("-333.5")); }},
    {"DialogChangeWithFollow",
     [](HistoryTest& t, Model& m, ParameterFields&) {
         ApplyBodyDialog(m, t.input("15", 2, 5, true));
     }},
    {"DialogDelete", [](HistoryTest&, Model& m, ParameterFields&) { DeleteBody(m, 4); }},
    {"MiddleButtonDrag",
     [](HistoryTest&, Model& m, ParameterFields& f) {
         ApplyingBodyDialog dialog(m);
         MouseHandlers mouse(m, f, dialog);
         mouse.DiscMouseDown(3, kLeftButton);  // the edit dialog's fields, then mouse3
         mouse.FormMouseMove(700, 100, kMiddleButton);
         mouse.FormMouseUp(700, 100, kMiddleButton);
     }},
    {"ClearBodies", [](HistoryTest&, Model& m, ParameterFields&) { ClearSystem(m); }},
    {"ReverseVelocities", [](HistoryTest&, Model& m, ParameterFields&) { ReverseVelocities(m); },
     true},
    {"ReverseVelocitiesWhileRunning",
     [](HistoryTest&, Model& m, ParameterFields&) {
         ToggleRun(m);
         ReverseVelocities(m);
         ToggleRun(m);
     },
     true},
    {"Preset",
     [](HistoryTest&, Model& m, ParameterFields& f) { LoadPreset(m, f, Preset::Lagrange); }},
    {"NewProject", [](HistoryTest&, Model& m, ParameterFields& f) { NewProject(m, f); }},
    {"Load",
     [](HistoryTest& t, Model& m, ParameterFields&) {
         t.files.open = t.threeBodyFile();
         LoadSystem(m, t.files);
     }},
    {"LoadNamedFile",
     [](HistoryTest& t, Model& m, ParameterFields&) { LoadSystemFile(m, t.threeBodyFile()); }},
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class EveryEdit : public HistoryTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EveryEdit, IsUndoneAndRedoneBitForBit) {
    const EditCase& c = GetParam();
    const Model before = model;
    const std::string zoomBefore(fields.text(ParameterFields::Z));
    c.edit(*this, model, fields);
    ASSERT_EQ(model.history.undoCount(), 1u);
    ASSERT_FALSE(sameSystem(takeEditSnapshot(before, &fields), model));
    const Model after = model;
    const std::string zoomAfter(fields.text(ParameterFields::Z));

    ASSERT_TRUE(Undo(model, fields));
    expectSameTable(before.bodies, model.bodies, "undone");
    expectSameView(before.view, model.view, "undone");
    EXPECT_EQ(fields.text(ParameterFields::Z), zoomBefore);
    EXPECT_EQ(model.bodies.SelectedBody, 0);
    EXPECT_FALSE(model.history.canUndo());
    EXPECT_TRUE(model.history.canRedo());

    ASSERT_TRUE(Redo(model, fields));
    expectSameTable(after.bodies, model.bodies, "redone");
    expectSameView(after.view, model.view, "redone");
    EXPECT_EQ(fields.text(ParameterFields::Z), zoomAfter);
    EXPECT_TRUE(model.history.canUndo());
    EXPECT_FALSE(model.history.canRedo());
}

// A run measured its drift from its start; after an edit, an undo or a redo that changes the
// energy of the stopped system the drift has no start (the window shows none) until "Start".
// An edit that keeps the energy (a reversal) keeps the start.
TEST_P(EveryEdit, ThatChangesTheEnergyEndsTheDriftsStart) {
    const EditCase& c = GetParam();
    auto total = [this] { return ComputeSystemStats(model.bodies, model.settings.Kappa).total; };
    ToggleRun(model);
    for (int i = 0; i < 50; ++i) {
        Timer1Timer(model);
    }
    ToggleRun(model);
    ASSERT_TRUE(model.run.startEnergy.has_value());
    const double beforeEdit = total();
    // The run moved the energy: a start would show a drift.
    ASSERT_NE(*model.run.startEnergy, beforeEdit);

    c.edit(*this, model, fields);
    ASSERT_EQ(model.history.undoCount(), 1u);
    if (c.keepsEnergy) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(total()), std::bit_cast<std::uint64_t>(beforeEdit));
        EXPECT_TRUE(model.run.startEnergy.has_value()) << "edited";
    } else {
        ASSERT_NE(total(), beforeEdit);
        EXPECT_FALSE(model.run.startEnergy.has_value()) << "edited";
    }

    // A start after the edit measures from the edited system, and an undo ends it again.
    ToggleRun(model);
    ToggleRun(model);
    const std::optional<double> restarted = model.run.startEnergy;
    ASSERT_TRUE(restarted.has_value());
    ASSERT_TRUE(Undo(model, fields));
    if (c.keepsEnergy) {
        EXPECT_EQ(model.run.startEnergy, restarted) << "undone";
    } else {
        EXPECT_FALSE(model.run.startEnergy.has_value()) << "undone";
    }
    ToggleRun(model);
    ASSERT_TRUE(Redo(model, fields));  // stops the run first
    EXPECT_FALSE(model.run.Running());
    if (c.keepsEnergy) {
        EXPECT_TRUE(model.run.startEnergy.has_value()) << "redone";
    } else {
        EXPECT_FALSE(model.run.startEnergy.has_value()) << "redone";
    }
}

INSTANTIATE_TEST_SUITE_P(History, EveryEdit, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HistoryTest, EditsThatChangeNothingLeaveNoEntryAndKeepTheRedo) {
    ApplyBodyDialog(model, input("1"));
    ASSERT_TRUE(Undo(model, fields));
    ASSERT_TRUE(model.history.canRedo());
    const Model before = model;
    const EditCase cases[] = {
        {"refused dialog input",
         [](HistoryTest& t, Model& m, ParameterFields&) { ApplyBodyDialog(m, t.input("x")); }},
        {"mass 0 refused",
         [](HistoryTest&, Model& m, ParameterFields&) {
             ApplyBodyDialog(m, BodyDialogInput{"1", "1", "0", "0", "0", kRed, 1, 0, false});
         }},
        {"Použít without a change",
         [](HistoryTest&, Model& m, ParameterFields&) {
             // Slot 1 is the lowest free one after its own removal: the body comes back there.
             const Body& b = m.bodies[1];
             const std::string x = formatGeneral(b.X, 17, '.');
             const std::string y = formatGeneral(b.Y, 17, '.');
             const std::string vx = formatGeneral(b.VX, 17, '.');
             const std::string vy = formatGeneral(b.VY, 17, '.');
             const std::string mass = formatGeneral(b.Mass, 17, '.');
             ApplyBodyDialog(m, BodyDialogInput{x, y, vx, vy, mass, b.Shape.color, 2, 1, false});
         }},
        {"delete of no slot", [](HistoryTest&, Model& m, ParameterFields&) { DeleteBody(m, 0); }},
        {"cancelled load",
         [](HistoryTest& t, Model& m, ParameterFields&) {
             t.files.open.reset();
             LoadSystem(m, t.files);
         }},
        {"load of a missing file",
         [](HistoryTest& t, Model& m, ParameterFields&) {
             t.files.open = (t.folder / "none.pla").string();
             LoadSystem(m, t.files);
         }},
    };
    for (const EditCase& c : cases) {
        c.edit(*this, model, fields);
        EXPECT_FALSE(model.history.canUndo()) << c.name;
        EXPECT_TRUE(model.history.canRedo()) << c.name;
        expectSameTable(before.bodies, model.bodies, c.name);
    }

    // On an empty table with the view at rest, clearing, a new project and a reversal (which
    // only flips the signs of the free slots' zeros) change nothing either.
    Model empty;
    ParameterFields emptyFields{empty};
    ClearSystem(empty);
    NewProject(empty, emptyFields);
    ReverseVelocities(empty);
    EXPECT_FALSE(empty.history.canUndo());
    // The same new project with the view moved is an edit: the view comes back with it.
    empty.view.OffsetX = 5;
    NewProject(empty, emptyFields);
    ASSERT_TRUE(empty.history.canUndo());
    ASSERT_TRUE(Undo(empty, emptyFields));
    EXPECT_EQ(empty.view.OffsetX, 5);
}

TEST_F(HistoryTest, KeepsTheLastHundredEditsAndDropsTheOldest) {
    // 101 edits of one body: after edit k its x is k.
    std::vector<BodyTable> states{model.bodies};
    for (int k = 1; k <= 101; ++k) {
        ApplyBodyDialog(model, input(std::to_string(k).c_str(), 2, 1));
        ASSERT_EQ(model.bodies[1].X, k);
        states.push_back(model.bodies);
    }
    EXPECT_EQ(model.history.undoCount(), EditHistory::kCapacity);
    for (int k = 100; k >= 1; --k) {
        ASSERT_TRUE(Undo(model, fields)) << k;
        expectSameTable(states[static_cast<std::size_t>(k)], model.bodies,
                        "undone to " + std::to_string(k));
    }
    // The state before the first edit is gone; the one after it is the oldest kept.
    EXPECT_FALSE(Undo(model, fields));
    EXPECT_EQ(model.bodies[1].X, 1);
    EXPECT_EQ(model.history.redoCount(), EditHistory::kCapacity);
    for (int k = 2; k <= 101; ++k) {
        ASSERT_TRUE(Redo(model, fields)) << k;
        expectSameTable(states[static_cast<std::size_t>(k)], model.bodies,
                        "redone to " + std::to_string(k));
    }
    EXPECT_FALSE(Redo(model, fields));

    // The ring keeps working once wrapped: a full history after more undos and edits.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(Undo(model, fields));
    }
    for (int k = 200; k < 260; ++k) {
        ApplyBodyDialog(model, input(std::to_string(k).c_str(), 2, 1));
    }
    EXPECT_EQ(model.history.undoCount(), EditHistory::kCapacity);
    EXPECT_EQ(model.history.redoCount(), 0u);
    for (int k = 258; k >= 200; --k) {
        ASSERT_TRUE(Undo(model, fields));
        EXPECT_EQ(model.bodies[1].X, k);
    }
    ASSERT_TRUE(Undo(model, fields));
    EXPECT_EQ(model.bodies[1].X, 71);  // 101 - 30, the state before the first of those edits
    // Then the forty older ones that are left, oldest last, and no more.
    for (int k = 70; k >= 31; --k) {
        ASSERT_TRUE(Undo(model, fields));
        EXPECT_EQ(model.bodies[1].X, k);
    }
    EXPECT_FALSE(Undo(model, fields));
}

TEST_F(HistoryTest, ANewEditAfterUndoClearsTheRedo) {
    ApplyBodyDialog(model, input("1"));
    ApplyBodyDialog(model, input("2"));
    ASSERT_TRUE(Undo(model, fields));
    ASSERT_TRUE(model.history.canRedo());
    ApplyBodyDialog(model, input("3"));
    EXPECT_FALSE(model.history.canRedo());
    EXPECT_FALSE(Redo(model, fields));
    EXPECT_EQ(model.history.undoCount(), 2u);
}

// A body selected for a middle-button drag is a gesture in progress, not part of the system:
// after an undo nothing is selected, and the release that would have applied the dialog to
// the slot, now free or another body's, applies nothing.
TEST_F(HistoryTest, AnUndoEndsAGestureInProgress) {
    ApplyBodyDialog(model, input("-500"));
    ApplyingBodyDialog dialog(model);
    MouseHandlers mouse(model, fields, dialog);
    mouse.DiscMouseDown(3, kLeftButton);
    mouse.FormMouseMove(700, 100, kMiddleButton);
    ASSERT_EQ(model.bodies.SelectedBody, 3);
    ASSERT_TRUE(Undo(model, fields));
    EXPECT_EQ(model.bodies.SelectedBody, 0);
    const BodyTable undone = model.bodies;
    mouse.FormMouseUp(700, 100, kMiddleButton);
    expectSameTable(undone, model.bodies, "after the release");
    EXPECT_FALSE(model.history.canUndo());
    EXPECT_TRUE(model.history.canRedo());
}

// Undo goes back to the state just before the last edit, dropping the motion since; redo goes
// back to the state just before that undo, motion included.
TEST_F(HistoryTest, UndoAfterARunRestoresTheStateBeforeTheEdit) {
    model.bodies.FollowIndex = 0;  // the view stays where it is while the system moves
    const Model beforeEdit = model;
    ApplyBodyDialog(model, input("-300"));
    ToggleRun(model);
    for (int i = 0; i < 200; ++i) {
        Timer1Timer(model);
    }
    ASSERT_TRUE(model.run.Running());
    const Model atUndo = model;
    ASSERT_TRUE(Undo(model, fields));
    EXPECT_FALSE(model.run.Running());  // stopped first
    expectSameTable(beforeEdit.bodies, model.bodies, "undone after a run");
    ASSERT_TRUE(Redo(model, fields));
    expectSameTable(atUndo.bodies, model.bodies, "redone");
    // The run was no edit: nothing else to undo.
    ASSERT_TRUE(Undo(model, fields));
    EXPECT_FALSE(model.history.canUndo());
}

// The run merged or annihilated the body an edit added: "Zpět" brings back the system as it
// was before the edit, the partner the run took away included; "Znovu" the one the run left.
TEST(HistoryAfterCollisions, UndoBringsBackWhatTheRunTookAway) {
    struct Case {
        const char* name;
        bool merge;
        int countAfterRun;
    };
    for (const Case& c : {Case{"merge", true, 1}, Case{"annihilation", false, 0}}) {
        Model m;
        ParameterFields f{m};
        testing::useDefaultSettings(m);
        m.view.Width = 800;
        m.view.Height = 600;
        m.settings.MergeOnCollision = c.merge;
        m.settings.AnnihilateOnCollision = !c.merge;
        AddBody(m, kBlue, 200, 0, -20, 0, 100);
        PlaceDiscs(m);
        const BodyTable beforeEdit = m.bodies;
        ASSERT_TRUE(
            ApplyBodyDialog(m, BodyDialogInput{"-200", "0", "20", "0", "100", kRed, 1, 0, false}));
        ASSERT_EQ(m.bodies.BodyCount, 2) << c.name;
        ToggleRun(m);
        for (int i = 0; i < 200000 && m.bodies.BodyCount == 2; ++i) {
            Timer1Timer(m);
        }
        ASSERT_EQ(m.bodies.BodyCount, c.countAfterRun) << c.name;
        const BodyTable afterRun = m.bodies;

        ASSERT_TRUE(Undo(m, f)) << c.name;
        expectSameTable(beforeEdit, m.bodies, std::string(c.name) + ", undone");
        ASSERT_TRUE(Redo(m, f)) << c.name;
        expectSameTable(afterRun, m.bodies, std::string(c.name) + ", redone");
    }
}

// The followed body goes with the edit that made it followed: after "Zpět" the slot is free
// and the view stays where it is while the system runs; after "Znovu" it follows again.
TEST_F(HistoryTest, TheFollowGoesWithTheEditThatSetIt) {
    model.bodies.FollowIndex = 0;
    ApplyBodyDialog(model, input("15", 2, 5, true));
    const int followed = model.bodies.FollowIndex;
    ASSERT_EQ(followed, 2);  // body 5 again, in the lowest free slot
    auto run = [&](int ticks) {
        if (!model.run.Running()) {
            ToggleRun(model);
        }
        for (int i = 0; i < ticks; ++i) {
            Timer1Timer(model);
        }
    };
    run(50);
    ASSERT_EQ(model.view.OffsetX, -model.bodies[followed].X);

    ASSERT_TRUE(Undo(model, fields));
    EXPECT_EQ(model.bodies.FollowIndex, 0);
    EXPECT_FALSE(model.bodies[followed].Active);
    const ViewState still = model.view;
    run(50);
    expectSameView(still, model.view, "a run after the undo");

    ASSERT_TRUE(Redo(model, fields));
    EXPECT_EQ(model.bodies.FollowIndex, followed);
    run(50);
    EXPECT_EQ(model.view.OffsetX, -model.bodies[followed].X);
    EXPECT_EQ(model.view.OffsetY, -model.bodies[followed].Y);
}

// Ticking "follow" for a body and changing nothing else is an edit of its own: the body lands
// in its own slot again with the same bits, only the followed body differs, and undo and redo
// take exactly that back and forth.
TEST_F(HistoryTest, AnEditThatOnlyFollowsABodyIsUndoneAndRedone) {
    ClearSystem(model);
    model.bodies.FollowIndex = 0;
    ASSERT_EQ(AddBody(model, kBlue, -300, 0, 0, 0, 2), 1);
    ASSERT_TRUE(ApplyBodyDialog(model, input("15")));
    ASSERT_TRUE(model.bodies[2].Active);
    const Model before = model;
    const std::size_t undos = model.history.undoCount();

    ASSERT_TRUE(ApplyBodyDialog(model, input("15", 2, 2, true)));
    ASSERT_EQ(model.bodies.FollowIndex, 2);
    for (int n : {1, 2}) {
        EXPECT_EQ(model.bodies[n].X, before.bodies[n].X);
        EXPECT_EQ(model.bodies[n].VY, before.bodies[n].VY);
        EXPECT_EQ(model.bodies[n].Mass, before.bodies[n].Mass);
    }
    EXPECT_EQ(model.history.undoCount(), undos + 1);

    ASSERT_TRUE(Undo(model, fields));
    EXPECT_EQ(model.bodies.FollowIndex, 0);
    EXPECT_TRUE(sameSystem(takeEditSnapshot(before, nullptr), model));
    ASSERT_TRUE(Redo(model, fields));
    EXPECT_EQ(model.bodies.FollowIndex, 2);
}

// Restoring replaces the table and tells its listeners of the slots that changed; it resolves
// no collisions, since the state it brings back was a settled one.
TEST_F(HistoryTest, RestoringTellsTheListenersAndRunsNoCollisionPass) {
    Model m;
    ParameterFields f{m};
    m.settings.MergeOnCollision = false;
    m.settings.AnnihilateOnCollision = false;
    AddBody(m, kRed, 0, 0, 0, 0, 100);
    AddBody(m, kBlue, 1, 0, 0, 0, 100);  // in contact, left as they are
    ClearSystem(m);
    m.settings.MergeOnCollision = true;
    CountingListener listener;
    m.bodies.addListener(&listener);
    m.history.setListener(&listener);
    ASSERT_TRUE(Undo(m, f));
    EXPECT_EQ(m.bodies.BodyCount, 2);
    EXPECT_TRUE(m.bodies[1].Active && m.bodies[2].Active);
    // Slot by slot, so that the bodies left in place hear nothing (here both came back).
    const std::vector<std::pair<BodyNews, int>> told{
        {BodyNews::Added, 1}, {BodyNews::Added, 2}, {BodyNews::Refresh, 0}};
    EXPECT_EQ(listener.news, told);
    EXPECT_EQ(listener.history, 1);
    // The discs are placed for the view in effect.
    EXPECT_TRUE(m.bodies[1].Shape.visible);
    EXPECT_EQ(m.bodies[1].Shape.width, 100);
    m.bodies.removeListener(&listener);
}

TEST_F(HistoryTest, TheHistoryListenerHearsEveryChange) {
    CountingListener listener;
    model.history.setListener(&listener);
    ApplyBodyDialog(model, input("1"));
    EXPECT_EQ(listener.history, 1);
    ApplyBodyDialog(model, input("bad"));
    EXPECT_EQ(listener.history, 1);  // nothing changed
    Undo(model, fields);
    Redo(model, fields);
    EXPECT_EQ(listener.history, 3);
    Redo(model, fields);  // nothing to redo
    EXPECT_EQ(listener.history, 3);
    model.history.setListener(nullptr);
}

// An edit during a run measures the drift from the edited system, so the run goes on with a
// drift of 0 where the added body would have shown as a jump of the energy.
TEST_F(HistoryTest, AnEditWhileRunningMeasuresTheDriftFromTheEditedSystem) {
    ToggleRun(model);
    for (int i = 0; i < 50; ++i) {
        Timer1Timer(model);
    }
    ApplyBodyDialog(model, input("-333.5"));
    ASSERT_TRUE(model.run.Running());
    const double now = ComputeSystemStats(model.bodies, model.settings.Kappa).total;
    ASSERT_TRUE(model.run.startEnergy.has_value());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*model.run.startEnergy),
              std::bit_cast<std::uint64_t>(now));
}

// An edit taken back leaves no trace in the run that follows: the same steps, the same bits
// and the same saved bytes as a run that never had the edit.
TEST_F(HistoryTest, AnUndoneEditLeavesTheRunBitForBitAsWithoutIt) {
    Model plain = model;
    ApplyBodyDialog(model, input("50"));
    LoadPreset(model, fields, Preset::FourOrbiting);
    ASSERT_TRUE(Undo(model, fields));
    ASSERT_TRUE(Undo(model, fields));
    for (int i = 0; i < 500; ++i) {
        AdvanceOneStep(plain);
        AdvanceOneStep(model);
    }
    expectSameTable(plain.bodies, model.bodies, "after the run");
    EXPECT_EQ(encodeSystem(plain), encodeSystem(model));
}

TEST(HistoryCopy, ACopiedModelCarriesItsHistoryButNotTheListener) {
    Model m;
    ParameterFields f{m};
    CountingListener listener;
    m.history.setListener(&listener);
    AddBody(m, kRed, 0, 0, 0, 0, 1);
    ClearSystem(m);
    Model copy = m;
    ParameterFields copyFields{copy};
    ASSERT_TRUE(Undo(copy, copyFields));
    EXPECT_EQ(copy.bodies.BodyCount, 1);
    EXPECT_EQ(m.bodies.BodyCount, 0);
    EXPECT_EQ(listener.history, 1);  // the edit on m only
}

// The trails ("Stopy") through undo and redo. Lagrange's three bodies in slots 1 to 3 have run
// with the trails on and stand still; slot 4 is free.
class HistoryTrailsTest : public ::testing::Test {
  public:
    void SetUp() override {
        testing::useDefaultSettings(model);
        model.view.Width = 800;
        model.view.Height = 600;
        for (const PresetBody& b : presetBodies(Preset::Lagrange)) {
            AddBody(model, b.color, b.X, b.Y, b.VX, b.VY, b.Mass);
        }
        PlaceDiscs(model);
        ShowTrails(model, true);
        for (int i = 0; i < kTicks; ++i) {
            RunTick(model);
        }
    }
    // Every slot's points, newest first.
    using Points = std::array<std::vector<WorldPoint>, 4>;
    Points points() const {
        Points p;
        for (int slot = 1; slot <= 4; ++slot) {
            for (int age = 0; age < model.trails.length(slot); ++age) {
                p[static_cast<std::size_t>(slot - 1)].push_back(model.trails.point(slot, age));
            }
        }
        return p;
    }

    static constexpr int kTicks = 40;
    Model model;
    ParameterFields fields{model};
};

// What a step does to a slot's trail.
enum class Trail {
    Kept,     // the same points as before it
    Started,  // a body stands there with no points yet
    None,     // no body, no points
};

struct TrailCase {
    const char* name;
    std::function<void(Model&, ParameterFields&)> edit;
    std::array<Trail, 4> edited, undone, redone;  // slots 1 to 4
};

constexpr Trail K = Trail::Kept, S = Trail::Started, N = Trail::None;

// The text that gives back a value's bits.
std::string exact(double v) {
    return formatGeneral(v, 17, '.');
}

// "Použít" on body 2 with its texts, `change` applied to them first.
void applyToBodyTwo(Model& m, const std::function<void(std::array<std::string, 5>&)>& change) {
    const Body& b = m.bodies[2];
    std::array<std::string, 5> t{exact(b.X), exact(b.Y), exact(b.VX), exact(b.VY), exact(b.Mass)};
    change(t);
    ASSERT_TRUE(ApplyBodyDialog(
        m, BodyDialogInput{t[0], t[1], t[2], t[3], t[4], b.Shape.color, 2, 2, false}));
}

const TrailCase kTrailCases[] = {
    {"DeleteBody",
     [](Model& m, ParameterFields&) { DeleteBody(m, 2); },
     {K, N, K, N},
     {K, S, K, N},
     {K, N, K, N}},
    {"MoveThroughTheDialog",
     [](Model& m, ParameterFields&) {
         applyToBodyTwo(m, [](std::array<std::string, 5>& t) { t[0] = "-300"; });
     },
     {K, S, K, N},
     {K, S, K, N},
     {K, S, K, N}},
    // The dialog puts the body in afresh, so its own trail starts; taking back a change of
    // velocity alone leaves it in place.
    {"NewVelocityThroughTheDialog",
     [](Model& m, ParameterFields&) {
         applyToBodyTwo(m, [](std::array<std::string, 5>& t) { t[2] = "7"; });
     },
     {K, S, K, N},
     {K, K, K, N},
     {K, K, K, N}},
    {"NewMassThroughTheDialog",
     [](Model& m, ParameterFields&) {
         applyToBodyTwo(m, [](std::array<std::string, 5>& t) { t[4] = "3"; });
     },
     {K, S, K, N},
     {K, S, K, N},
     {K, S, K, N}},
    {"MiddleButtonDrag",
     [](Model& m, ParameterFields& f) {
         ApplyingBodyDialog dialog(m);
         MouseHandlers mouse(m, f, dialog);
         mouse.DiscMouseDown(3, kLeftButton);
         mouse.FormMouseMove(700, 100, kMiddleButton);
         mouse.FormMouseUp(700, 100, kMiddleButton);
     },
     {K, K, S, N},
     {K, K, S, N},
     {K, K, S, N}},
    {"AddThroughTheDialog",
     [](Model& m, ParameterFields&) {
         ASSERT_TRUE(ApplyBodyDialog(
             m, BodyDialogInput{"-333.5", "10", "1", "-2", "4", kRed, 1, 0, false}));
     },
     {K, K, K, S},
     {K, K, K, N},
     {K, K, K, S}},
    {"ReverseVelocities",
     [](Model& m, ParameterFields&) { ReverseVelocities(m); },
     {K, K, K, N},
     {K, K, K, N},
     {K, K, K, N}},
    {"ChangeOfKappa",
     [](Model&, ParameterFields& f) { f.stepKappa(true); },
     {K, K, K, N},
     {K, K, K, N},
     {K, K, K, N}},
    {"ClearBodies",
     [](Model& m, ParameterFields&) { ClearSystem(m); },
     {N, N, N, N},
     {S, S, S, N},
     {N, N, N, N}},
    {"Preset",
     [](Model& m, ParameterFields& f) { LoadPreset(m, f, Preset::FourOrbiting); },
     {S, S, S, S},
     {S, S, S, N},
     {S, S, S, S}},
};

void PrintTo(const TrailCase& c, std::ostream* os) {
    *os << c.name;
}

class EveryTrailCase : public HistoryTrailsTest, public ::testing::WithParamInterface<TrailCase> {
  protected:
    void expectTrails(const Points& before, const std::array<Trail, 4>& want, const char* when) {
        for (int slot = 1; slot <= 4; ++slot) {
            const auto i = static_cast<std::size_t>(slot - 1);
            const std::string at = std::string(when) + ", slot " + std::to_string(slot);
            const int length = model.trails.length(slot);
            switch (want[i]) {
                case Trail::Kept:
                    ASSERT_EQ(length, static_cast<int>(before[i].size())) << at;
                    for (int age = 0; age < length; ++age) {
                        const WorldPoint p = model.trails.point(slot, age);
                        const WorldPoint q = before[i][static_cast<std::size_t>(age)];
                        ASSERT_TRUE(p.x == q.x && p.y == q.y) << at << ", age " << age;
                    }
                    break;
                case Trail::Started:
                    EXPECT_TRUE(model.bodies[slot].Active) << at;
                    EXPECT_EQ(length, 0) << at;
                    break;
                case Trail::None:
                    EXPECT_FALSE(model.bodies[slot].Active) << at;
                    EXPECT_EQ(length, 0) << at;
                    break;
            }
        }
    }
};

TEST_P(EveryTrailCase, UndoAndRedoEndOrStartOnlyTheTrailsOfTheBodiesTheyMove) {
    const TrailCase& c = GetParam();
    Points before = points();
    for (int slot = 1; slot <= 3; ++slot) {
        ASSERT_EQ(before[static_cast<std::size_t>(slot - 1)].size(), std::size_t{kTicks});
    }
    c.edit(model, fields);
    ASSERT_EQ(model.history.undoCount(), 1u);
    expectTrails(before, c.edited, "edited");

    before = points();
    ASSERT_TRUE(Undo(model, fields));
    expectTrails(before, c.undone, "undone");

    before = points();
    ASSERT_TRUE(Redo(model, fields));
    expectTrails(before, c.redone, "redone");

    // The trails go on from where they stand: a kept one grows by a point, a new one has its
    // first.
    before = points();
    RunTick(model);
    for (int slot = 1; slot <= 4; ++slot) {
        const auto held = before[static_cast<std::size_t>(slot - 1)].size();
        const int want = model.bodies[slot].Active ? static_cast<int>(held) + 1 : 0;
        EXPECT_EQ(model.trails.length(slot), want) << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(History, EveryTrailCase, ::testing::ValuesIn(kTrailCases),
                         [](const ::testing::TestParamInfo<TrailCase>& info) {
                             return std::string(info.param.name);
                         });

// An undo after a run brings every body back to where it stood at the edit: each of them is
// moved, and each trail starts again.
TEST_F(HistoryTrailsTest, AnUndoAfterARunStartsTheTrailOfEveryBodyItMovesBack) {
    DeleteBody(model, 2);
    for (int i = 0; i < 5; ++i) {
        RunTick(model);
    }
    ASSERT_EQ(model.trails.length(1), kTicks + 5);
    ASSERT_TRUE(Undo(model, fields));
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_TRUE(model.bodies[slot].Active) << slot;
        EXPECT_EQ(model.trails.length(slot), 0) << slot;
    }
}

// G (Kappa) through undo and redo: a step of its own, in the history between the edits of
// the bodies.
class KappaHistoryTest : public HistoryTest {
  public:
    void SetUp() override {
        HistoryTest::SetUp();
        // A G of the program's writing, as a settings file leaves it: no step.
        fields.setText(ParameterFields::G, "2500000.5");
        ASSERT_EQ(model.settings.Kappa, 2500000.5);
        ASSERT_FALSE(model.history.canUndo());
    }
    OptionsFields options(std::string_view kappa, std::string_view zoom = "1") {
        return OptionsFields{kappa, zoom, "300", "10", "1", "100", "1", "1", kSilver};
    }
    std::uint64_t kappaBits() const { return std::bit_cast<std::uint64_t>(model.settings.Kappa); }
};

struct KappaChange {
    const char* name;
    std::function<void(KappaHistoryTest&)> change;
};

const KappaChange kKappaChanges[] = {
    {"SpinUp", [](KappaHistoryTest& t) { t.fields.stepKappa(true); }},
    {"SpinDown", [](KappaHistoryTest& t) { t.fields.stepKappa(false); }},
    {"Typed",
     [](KappaHistoryTest& t) {
         t.fields.typeText(ParameterFields::G, "4");
         t.fields.typeText(ParameterFields::G, "45");
         t.fields.typeText(ParameterFields::G, "45.");
         t.fields.typeText(ParameterFields::G, "45.25");
         t.fields.endTyping(ParameterFields::G);
     }},
    {"SettingsDialogSave",
     [](KappaHistoryTest& t) {
         ASSERT_TRUE(SaveOptions(t.model, &t.fields, t.options("4321"), t.folder.path()));
     }},
    // A field after G that does not parse stops the save with G already in effect.
    {"SettingsDialogSaveStoppedAfterG",
     [](KappaHistoryTest& t) {
         ASSERT_FALSE(SaveOptions(t.model, &t.fields, t.options("4321", "x"), t.folder.path()));
     }},
    // A G that does not parse leaves the standard one in effect.
    {"SettingsDialogSaveOfABadG",
     [](KappaHistoryTest& t) {
         ASSERT_FALSE(SaveOptions(t.model, &t.fields, t.options("x"), t.folder.path()));
         ASSERT_EQ(t.model.settings.Kappa, 10000000.0);
     }},
    {"SettingsDialogDefault",
     [](KappaHistoryTest& t) {
         t.model.os.OsPlatformId = 2;
         RestoreDefaultOptions(t.model, &t.fields, t.folder.path());
         ASSERT_EQ(t.model.settings.Kappa, 10000000.0);
     }},
};

void PrintTo(const KappaChange& c, std::ostream* os) {
    *os << c.name;
}

class EveryKappaChange : public KappaHistoryTest,
                         public ::testing::WithParamInterface<KappaChange> {};

// The failure this guards against: the change of G left no step, so "Zpět" took back the
// edit before it and G stayed.
TEST_P(EveryKappaChange, IsAStepOfItsOwnThatLeavesTheBodies) {
    ApplyBodyDialog(model, input("-333.5"));
    const BodyTable edited = model.bodies;
    const std::uint64_t kappaBefore = kappaBits();
    const std::string textBefore(fields.text(ParameterFields::G));
    GetParam().change(*this);
    ASSERT_NE(kappaBits(), kappaBefore);
    EXPECT_EQ(model.history.undoCount(), 2u);
    EXPECT_FALSE(model.history.canRedo());
    const std::uint64_t kappaAfter = kappaBits();
    const std::string textAfter(fields.text(ParameterFields::G));
    // The bodies as they were (the dialog may move the view, and the discs with it).
    EditSnapshot bodiesEdited;
    bodiesEdited.bodies = edited;
    EXPECT_TRUE(sameSystem(bodiesEdited, model));

    // The bodies move on; the undo of G leaves them where the run took them.
    for (int i = 0; i < 30; ++i) {
        AdvanceOneStep(model);
    }
    const BodyTable ran = model.bodies;
    ASSERT_TRUE(Undo(model, fields));
    EXPECT_EQ(kappaBits(), kappaBefore);
    EXPECT_EQ(fields.text(ParameterFields::G), textBefore);
    expectSameTable(ran, model.bodies, "undone");
    EXPECT_EQ(model.history.undoCount(), 1u);
    EXPECT_EQ(model.history.redoCount(), 1u);

    ASSERT_TRUE(Redo(model, fields));
    EXPECT_EQ(kappaBits(), kappaAfter);
    EXPECT_EQ(fields.text(ParameterFields::G), textAfter);
    expectSameTable(ran, model.bodies, "redone");

    // Two steps back: G, then the body; G stays as the first undo left it.
    ASSERT_TRUE(Undo(model, fields));
    ASSERT_TRUE(Undo(model, fields));
    EXPECT_EQ(kappaBits(), kappaBefore);
    EXPECT_EQ(model.bodies.BodyCount, edited.BodyCount - 1);
    EXPECT_FALSE(model.history.canUndo());
}

INSTANTIATE_TEST_SUITE_P(History, EveryKappaChange, ::testing::ValuesIn(kKappaChanges),
                         [](const ::testing::TestParamInfo<KappaChange>& info) {
                             return std::string(info.param.name);
                         });

// The case as a user meets it: a preset, a change of G, Ctrl+Z.
TEST_F(KappaHistoryTest, APresetThenGThenUndoKeepsThePresetsBodies) {
    LoadPreset(model, fields, Preset::Lagrange);
    const BodyTable preset = model.bodies;
    fields.stepKappa(true);
    ASSERT_TRUE(Undo(model, fields));
    EXPECT_EQ(model.settings.Kappa, 2500000.5);
    expectSameTable(preset, model.bodies, "after the undo of G");
}

TEST_F(KappaHistoryTest, TheKeystrokesOfOneTypingAreOneStep) {
    for (const char* t : {"7", "70", "700"}) {
        fields.typeText(ParameterFields::G, t);
    }
    EXPECT_EQ(model.history.undoCount(), 1u);
    // A keystroke that is no number snaps back and changes nothing.
    fields.typeText(ParameterFields::G, "700x");
    EXPECT_EQ(fields.text(ParameterFields::G), "700");
    EXPECT_EQ(model.history.undoCount(), 1u);
    // The field is left; the next typing is a step of its own.
    fields.endTyping(ParameterFields::G);
    fields.typeText(ParameterFields::G, "7000");
    EXPECT_EQ(model.history.undoCount(), 2u);
    // Typed back to where that typing began: nothing of it is left to take back.
    fields.typeText(ParameterFields::G, "700");
    EXPECT_EQ(model.history.undoCount(), 1u);
    EXPECT_FALSE(model.history.canRedo());
    // Another edit between keystrokes closes the typing too.
    fields.typeText(ParameterFields::G, "71");
    ApplyBodyDialog(model, input("9"));
    fields.typeText(ParameterFields::G, "712");
    EXPECT_EQ(model.history.undoCount(), 4u);
    // The zoom and the accuracy are settings of the view and the step, not edits.
    fields.typeText(ParameterFields::Z, "2");
    fields.typeText(ParameterFields::Ac, "200");
    EXPECT_EQ(model.history.undoCount(), 4u);

    ASSERT_TRUE(Undo(model, fields));
    EXPECT_EQ(model.settings.Kappa, 71);
    ASSERT_TRUE(Undo(model, fields));  // the body
    ASSERT_TRUE(Undo(model, fields));
    EXPECT_EQ(model.settings.Kappa, 700);
    EXPECT_EQ(fields.text(ParameterFields::G), "700");
    ASSERT_TRUE(Undo(model, fields));
    EXPECT_EQ(model.settings.Kappa, 2500000.5);
    EXPECT_EQ(fields.text(ParameterFields::G), "2500000.5");
    EXPECT_FALSE(model.history.canUndo());
    // A keystroke after an undo starts a step of its own and drops the redo.
    fields.typeText(ParameterFields::G, "3");
    EXPECT_EQ(model.history.undoCount(), 1u);
    EXPECT_FALSE(model.history.canRedo());
}

// G as the program writes it (a settings file read, start-up, a G already in effect) and a
// spin press that leaves G where it is are no steps.
TEST_F(KappaHistoryTest, WritesOfTheProgramAndNoChangeLeaveNoStep) {
    SettingsRecord r = defaultSettings(PlatformFamily::NT);
    r.Kappa = 123.0;
    testing::TempFolder::write(folder / "config.cng", [&] {
        const auto b = encode(r);
        return std::string(b.begin(), b.end());
    }());
    ReadSettingsFile(model, &fields, folder.path());
    ASSERT_EQ(model.settings.Kappa, 123.0);
    TakeParameterFieldsIntoForce(model, fields);
    ASSERT_TRUE(SaveOptions(model, &fields, options("123"), folder.path()));
    fields.setText(ParameterFields::G, "0");
    fields.stepKappa(true);  // a tenth of 0
    EXPECT_EQ(model.settings.Kappa, 0.0);
    EXPECT_FALSE(model.history.canUndo());
}

// A change of G changes the total energy, so it measures the drift afresh as an edit of the
// bodies does; its undo stops a run first.
TEST_F(KappaHistoryTest, MeasuresTheDriftAfreshAndItsUndoStopsARun) {
    ToggleRun(model);
    for (int i = 0; i < 50; ++i) {
        Timer1Timer(model);
    }
    fields.stepKappa(true);
    const double now = ComputeSystemStats(model.bodies, model.settings.Kappa).total;
    ASSERT_TRUE(model.run.startEnergy.has_value());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*model.run.startEnergy),
              std::bit_cast<std::uint64_t>(now));
    ASSERT_TRUE(Undo(model, fields));
    EXPECT_FALSE(model.run.Running());
    EXPECT_FALSE(model.run.startEnergy.has_value());
}

}  // namespace
}  // namespace sidereon
