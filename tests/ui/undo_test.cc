// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <utility>
#include <vector>

#include "commands/model.h"
#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "ui/body_dialog.h"
#include "ui/energy_window.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/options_dialog.h"
#include "ui/preset_window.h"
#include "ui/spin_button.h"
#include "ui/tick_source.h"

namespace sidereon {
namespace {

// The whole program after a quiet start-up, its main window shown and active.
class UndoGuiTest : public testing::ApplicationFixture {
  protected:
    UndoGuiTest() : ApplicationFixture(Options{.settingsFile = true, .showMainWindow = true}) {}

    QAction* undo() { return w().menuAction("undo"); }
    QAction* redo() { return w().menuAction("redo"); }
    QMenu* toolsMenu() {
        for (QAction* a : w().menuBar()->actions()) {
            if (a->text() == QStringLiteral("Nástroje")) {
                return a->menu();
            }
        }
        return nullptr;
    }
    // Keys pressed with the main window in front: they go where a keyboard's go, to the
    // window's focus widget.
    void press(const char* keys) {
        w().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w()));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus->window(), &w());
        QTest::keySequence(focus, QKeySequence(QString::fromLatin1(keys)));
    }
    void expectItems(bool canUndo, bool canRedo, const char* when) {
        EXPECT_EQ(undo()->isEnabled(), canUndo) << when;
        EXPECT_EQ(redo()->isEnabled(), canRedo) << when;
    }
    // Lagrange's three bodies from the preset window, as the user picks them.
    void pickLagrange() {
        w().HotovSystmy1Click();
        Teditor* editor = window<Teditor>("Teditor");
        ASSERT_TRUE(editor->isVisible());
        QTest::mouseClick(editor->button(Preset::Lagrange), Qt::LeftButton);
        ASSERT_EQ(m().bodies.BodyCount, 3);
    }
    // Keys pressed in another window in front: at its focus widget, or at the window itself
    // when nothing in it takes the keyboard.
    void pressIn(QWidget* window, const char* keys) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QWidget* focus = QApplication::focusWidget();
        QWidget* target = focus != nullptr && focus->window() == window ? focus : window;
        QTest::keySequence(target, QKeySequence(QString::fromLatin1(keys)));
    }
    QPoint centreOf(int slot) {
        const Disc& d = m().bodies[slot].Shape;
        return QPoint(d.left + d.width / 2, d.top + d.height / 2);
    }
    // Every slot's trail, newest point first.
    std::vector<std::vector<std::pair<double, double>>> trails() {
        std::vector<std::vector<std::pair<double, double>>> all(4);
        for (int slot = 1; slot <= 4; ++slot) {
            for (int age = 0; age < m().trails.length(slot); ++age) {
                const WorldPoint p = m().trails.point(slot, age);
                all[static_cast<std::size_t>(slot - 1)].emplace_back(p.x, p.y);
            }
        }
        return all;
    }
    // A body added through the body dialog, as the user clicks and types it.
    void addThroughTheDialog(double x, double y, const char* mass) {
        TForm2* dialog = window<TForm2>("TForm2");
        const PixelPoint p = WorldToScreen(m().view, x, y);
        const QPoint at(p.x, p.y);
        QWidget* canvas = w().canvas();
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(dialog->isVisible());
        dialog->edit(5)->setText(QString::fromLatin1(mass));
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);  // "Přidat"
        ASSERT_FALSE(dialog->isVisible());
    }
};

TEST_F(UndoGuiTest, UndoAndRedoHaveTheirKeysAndStartDisabled) {
    QMenu* menu = toolsMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(undo()->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)}));
    EXPECT_EQ(redo()->shortcuts(),
              (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                   QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    expectItems(false, false, "at start-up");

    // The menu open after one edit, for a person to look at: "Zpět" live, "Znovu" not.
    addThroughTheDialog(-60, 20, "9");
    expectItems(true, false, "after an add");
    menu->popup(w().mapToGlobal(QPoint(60, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QImage shot = w().grab().toImage();
    {
        QPainter painter(&shot);
        painter.drawImage(w().mapFromGlobal(menu->pos()), menu->grab().toImage());
    }
    shot.save(testing::artifactPath(QStringLiteral("undo-tools-menu.png")));
    menu->close();
}

TEST_F(UndoGuiTest, CtrlZTakesBackABodyDialogAddAndBothRedoKeysBringItBack) {
    addThroughTheDialog(40, -30, "4");
    ASSERT_EQ(m().bodies.BodyCount, 1);
    ASSERT_EQ(m().bodies[1].X, 40);
    expectItems(true, false, "after the add");

    press("Ctrl+Z");
    EXPECT_EQ(m().bodies.BodyCount, 0);
    EXPECT_FALSE(m().bodies[1].Active);
    EXPECT_FALSE(m().bodies[1].Shape.visible);
    expectItems(false, true, "after Ctrl+Z");
    press("Ctrl+Z");  // nothing more to take back
    EXPECT_EQ(m().bodies.BodyCount, 0);

    press("Ctrl+Shift+Z");
    EXPECT_EQ(m().bodies.BodyCount, 1);
    EXPECT_EQ(m().bodies[1].Mass, 4);
    EXPECT_TRUE(m().bodies[1].Shape.visible);
    expectItems(true, false, "after Ctrl+Shift+Z");
    press("Ctrl+Z");
    press("Ctrl+Y");
    EXPECT_EQ(m().bodies.BodyCount, 1);
    expectItems(true, false, "after Ctrl+Y");
}

// While a text field has the focus the undo keys are the field's own: its text comes back,
// the system and its history stay as they are.
TEST_F(UndoGuiTest, ATextFieldKeepsItsOwnUndoKeys) {
    addThroughTheDialog(40, -30, "4");
    addThroughTheDialog(-40, 30, "5");
    press("Ctrl+Z");  // something on both sides, so that a wrong Zpět or Znovu shows
    ASSERT_EQ(m().bodies.BodyCount, 1);
    expectItems(true, true, "before typing");

    struct Field {
        const char* name;
        QLineEdit* edit;
        QWidget* window;
    };
    TForm2* dialog = window<TForm2>("TForm2");
    // The body dialog's own fields too, with the dialog in front of the main window.
    const QPoint empty(450, 330);  // no disc, bar or button there
    QTest::mouseClick(w().canvas(), Qt::LeftButton, Qt::NoModifier, empty);
    ASSERT_TRUE(dialog->isVisible());
    // And the settings dialog's, open beside the main window.
    auto* options = window<TOptions>("TOptions");
    w().Nastaven1Click();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
    for (const Field& f : {Field{"mass", dialog->edit(5), dialog},
                           Field{"zoom", w().fieldEdit(ParameterFields::Z), &w()},
                           Field{"settings' Kappa", options->Edit1, options}}) {
        f.window->activateWindow();
        f.edit->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == f.window; }))
            << f.name;
        ASSERT_TRUE(f.edit->hasFocus()) << f.name;
        const QString was = f.edit->text();
        f.edit->selectAll();
        QTest::keyClicks(f.edit, QStringLiteral("2"));
        ASSERT_EQ(f.edit->text(), QStringLiteral("2")) << f.name;
        QTest::keySequence(f.edit, QKeySequence(QStringLiteral("Ctrl+Z")));
        EXPECT_EQ(f.edit->text(), was) << f.name;
        QTest::keySequence(f.edit, QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
        EXPECT_EQ(f.edit->text(), QStringLiteral("2")) << f.name;
        QTest::keySequence(f.edit, QKeySequence(QStringLiteral("Ctrl+Y")));
        EXPECT_EQ(m().bodies.BodyCount, 1) << f.name;
        EXPECT_EQ(m().history.undoCount(), 1u) << f.name;
        EXPECT_EQ(m().history.redoCount(), 1u) << f.name;
    }
    // The zoom typed in took effect as typing does, and its undo went with it; the settings
    // dialog's fields act only when saved.
    EXPECT_EQ(m().view.Zoom, 2);
    EXPECT_EQ(m().settings.Kappa, 10000000.0);
    options->hide();

    // A press on the surface takes the keyboard back from the field (a middle press on empty
    // space does nothing else): Ctrl+Z is "Zpět"'s again.
    // Through the window, as the windowing system delivers it: that is where a press moves
    // the keyboard focus.
    QWindow* handle = w().windowHandle();
    QTest::mouseClick(handle, Qt::MiddleButton, Qt::NoModifier,
                      handle->mapFromGlobal(w().canvas()->mapToGlobal(empty)));
    press("Ctrl+Z");
    EXPECT_EQ(m().bodies.BodyCount, 0);
    EXPECT_EQ(w().fieldEdit(ParameterFields::Z)->text(), QStringLiteral("2"));
    dialog->Button2Click();
}

// A body dialog open on a body closes with an undo: the slot it edits holds another body or
// none afterwards, and its "Použít" would replace the wrong one. An add dialog stays open.
TEST_F(UndoGuiTest, UndoClosesAnEditDialogAndLeavesAnAddDialogOpen) {
    addThroughTheDialog(40, -30, "4");
    addThroughTheDialog(-200, 100, "9");
    TForm2* dialog = window<TForm2>("TForm2");
    const Disc& disc = m().bodies[2].Shape;
    const QPoint centre(disc.left + disc.width / 2, disc.top + disc.height / 2);
    QTest::mousePress(w().canvas(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(w().canvas(), Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_EQ(dialog->DialogMode, 2);
    ASSERT_EQ(dialog->EditedBody, 2);

    press("Ctrl+Z");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(m().bodies.BodyCount, 1);
    EXPECT_EQ(m().bodies.SelectedBody, 0);

    const PixelPoint empty = WorldToScreen(m().view, 300, 300);
    QTest::mouseClick(w().canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(empty.x, empty.y));
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_EQ(dialog->DialogMode, 1);
    press("Ctrl+Shift+Z");
    EXPECT_EQ(m().bodies.BodyCount, 2);
    EXPECT_TRUE(dialog->isVisible());
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);  // "Přidat" into the redone system
    EXPECT_EQ(m().bodies.BodyCount, 3);
}

TEST_F(UndoGuiTest, CtrlZTakesBackAPresetWithItsView) {
    AddBody(m(), kRed, 123, -45, 0, 0, 2);
    w().fields().setText(ParameterFields::Z, "2.5");
    m().view.OffsetX = 30;
    PlaceDiscs(m());
    const Disc before = m().bodies[1].Shape;
    w().HotovSystmy1Click();  // the save question is answered No
    Teditor* editor = window<Teditor>("Teditor");
    ASSERT_TRUE(editor->isVisible());
    QTest::mouseClick(editor->button(Preset::Lagrange), Qt::LeftButton);
    ASSERT_EQ(m().bodies.BodyCount, 3);
    ASSERT_EQ(m().view.Zoom, 1);
    expectItems(true, false, "after the preset");

    press("Ctrl+Z");
    EXPECT_EQ(m().bodies.BodyCount, 1);
    EXPECT_EQ(m().bodies[1].X, 123);
    EXPECT_EQ(m().view.Zoom, 2.5);
    EXPECT_EQ(m().view.OffsetX, 30);
    EXPECT_EQ(w().fieldEdit(ParameterFields::Z)->text(), QStringLiteral("2.5"));
    EXPECT_EQ(m().bodies[1].Shape.left, before.left);
    EXPECT_EQ(m().bodies[1].Shape.width, before.width);
    EXPECT_FALSE(m().bodies[2].Active);
    expectItems(false, true, "after Ctrl+Z");
}

TEST_F(UndoGuiTest, CtrlZTakesBackNovyProjekt) {
    AddBody(m(), kRed, -80, 10, 1, 2, 3);
    AddBody(m(), kBlue, 80, 10, -1, -2, 3);
    m().view.OffsetY = -15;
    PlaceDiscs(m());
    w().menuAction("NovProjekt1")->trigger();  // the save question is answered No
    ASSERT_EQ(driver.seen.size(), 1u);
    ASSERT_EQ(m().bodies.BodyCount, 0);
    ASSERT_EQ(m().view.OffsetY, 0);
    expectItems(true, false, "after Nový Projekt");

    press("Ctrl+Z");
    EXPECT_EQ(m().bodies.BodyCount, 2);
    EXPECT_TRUE(m().bodies[1].Shape.visible && m().bodies[2].Shape.visible);
    EXPECT_EQ(m().bodies[2].VY, -2);
    EXPECT_EQ(m().view.OffsetY, -15);
    expectItems(false, true, "after Ctrl+Z");
    EXPECT_EQ(driver.seen.size(), 1u);  // no question of its own
}

TEST_F(UndoGuiTest, UndoWhileRunningStopsTheRunFirst) {
    addThroughTheDialog(0, 0, "1");
    w().SpeedButton1Click();
    ASSERT_TRUE(m().run.Running());
    undo()->trigger();
    EXPECT_FALSE(m().run.Running());
    EXPECT_FALSE(w().timer1()->isActive());
    EXPECT_EQ(m().status.start1Caption(), "Start");
    EXPECT_EQ(m().bodies.BodyCount, 0);
    // Starting and stopping a run is no edit: the history stays as it was.
    w().SpeedButton1Click();
    w().SpeedButton1Click();
    expectItems(false, true, "after a run");
}

// The user's case: Lagrange's bodies with "Stopy" on run a while and stop; one is deleted and
// the deletion taken back, a reversal is taken back and brought back. The other bodies'
// trails stay; the one brought back starts its own.
TEST_F(UndoGuiTest, TheTrailsOfBodiesAnUndoLeavesInPlaceStay) {
    m().settings.ShowVelocityVectors = false;
    m().settings.ShowAccelerationVectors = false;
    pickLagrange();
    w().menuAction("toggleTrails")->trigger();
    ASSERT_TRUE(m().trails.enabled());
    w().SpeedButton1Click();  // Start
    QTRY_VERIFY_WITH_TIMEOUT(m().trails.length(1) >= 150, 20000);
    w().SpeedButton1Click();  // Stop
    ASSERT_FALSE(m().run.Running());
    const auto ran = trails();

    // "Smazat" in the dialog of body 2, opened by a click on its disc.
    TForm2* dialog = window<TForm2>("TForm2");
    const Disc& disc = m().bodies[2].Shape;
    const QPoint centre(disc.left + disc.width / 2, disc.top + disc.height / 2);
    QTest::mouseClick(w().canvas(), Qt::LeftButton, Qt::NoModifier, centre);
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_EQ(dialog->EditedBody, 2);
    QTest::mouseClick(dialog->Button3, Qt::LeftButton);
    ASSERT_FALSE(m().bodies[2].Active);
    EXPECT_EQ(m().trails.length(2), 0);

    press("Ctrl+Z");
    ASSERT_TRUE(m().bodies[2].Active);
    auto now = trails();
    EXPECT_EQ(now[0], ran[0]);
    EXPECT_EQ(now[2], ran[2]);
    EXPECT_TRUE(now[1].empty());  // brought back: its trail starts afresh
    // What the user sees: body 1's trail is still drawn, halfway along it.
    const auto mid = now[0][now[0].size() / 2];
    const QImage shot = w().canvas()->grab().toImage();
    shot.save(testing::artifactPath(QStringLiteral("undo-keeps-trails.png")));
    const PixelPoint p = WorldToScreen(m().view, mid.first, mid.second);
    bool drawn = false;
    for (int dy = -1; dy <= 1 && !drawn; ++dy) {
        for (int dx = -1; dx <= 1 && !drawn; ++dx) {
            drawn = shot.pixelColor(p.x + dx, p.y + dy) != QColor(0xC0, 0xC0, 0xC0);
        }
    }
    EXPECT_TRUE(drawn);

    // The reversal keeps the trails, and so do its undo and redo.
    const auto before = trails();
    w().SpeedButton5Click();
    ASSERT_EQ(trails(), before);
    press("Ctrl+Z");
    EXPECT_EQ(trails(), before);
    press("Ctrl+Y");
    EXPECT_EQ(trails(), before);
}

// "Zpět" and "Znovu" act in every window of the program, whichever has the keyboard.
TEST_F(UndoGuiTest, CtrlZAndCtrlYActInEveryWindow) {
    const struct {
        const char* name;
        std::function<QWidget*()> open;
    } windows[] = {
        {"Energie a hybnost",
         [this]() -> QWidget* {
             w().menuAction("showEnergy")->trigger();
             return window<EnergyWindow>("EnergyWindow");
         }},
        {"Hotové systémy",
         [this]() -> QWidget* {
             w().HotovSystmy1Click();
             return window<Teditor>("Teditor");
         }},
        {"Nápověda",
         [this]() -> QWidget* {
             w().Pomoc2Click();
             auto* help = window<THelp>("THelp");
             help->Memo1->setFocus();  // a text the user reads, not one to type in
             return help;
         }},
        {"Nastavení",
         [this]() -> QWidget* {
             w().Nastaven1Click();
             auto* options = window<TOptions>("TOptions");
             options->CheckBox1->setFocus();  // the keyboard away from its text fields
             return options;
         }},
    };
    addThroughTheDialog(40, -30, "4");
    for (const auto& c : windows) {
        QWidget* shown = c.open();
        ASSERT_NE(shown, nullptr) << c.name;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown)) << c.name;
        ASSERT_EQ(m().bodies.BodyCount, 1) << c.name;
        pressIn(shown, "Ctrl+Z");
        EXPECT_EQ(m().bodies.BodyCount, 0) << c.name;
        expectItems(false, true, c.name);
        pressIn(shown, "Ctrl+Y");
        EXPECT_EQ(m().bodies.BodyCount, 1) << c.name;
        pressIn(shown, "Ctrl+Z");
        pressIn(shown, "Ctrl+Shift+Z");
        EXPECT_EQ(m().bodies.BodyCount, 1) << c.name;
        expectItems(true, false, c.name);
        shown->hide();
    }
}

// A modal body dialog (opened on a body during a run) keeps every undo key for its fields,
// and the system and its history stay as they are under it.
TEST_F(UndoGuiTest, AModalBodyDialogsFieldsKeepTheirUndoKeys) {
    addThroughTheDialog(40, -30, "4");
    addThroughTheDialog(-200, 100, "9");
    press("Ctrl+Z");
    ASSERT_EQ(m().history.undoCount(), 1u);
    ASSERT_EQ(m().history.redoCount(), 1u);
    TForm2* dialog = window<TForm2>("TForm2");
    QString typed, undone, redone;
    bool wasModal = false;
    QTimer::singleShot(0, [&] {
        wasModal = QApplication::activeModalWidget() == dialog;
        QLineEdit* mass = dialog->edit(5);
        mass->setFocus();
        mass->selectAll();
        QTest::keyClicks(mass, QStringLiteral("7"));
        typed = mass->text();
        QTest::keySequence(mass, QKeySequence(QStringLiteral("Ctrl+Z")));
        undone = mass->text();
        QTest::keySequence(mass, QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
        QTest::keySequence(mass, QKeySequence(QStringLiteral("Ctrl+Y")));
        redone = mass->text();
        dialog->Button2Click();
    });
    w().SpeedButton1Click();  // a left press on a body while running opens it modally
    QTest::mouseClick(w().canvas(), Qt::LeftButton, Qt::NoModifier, centreOf(1));
    EXPECT_TRUE(wasModal);
    EXPECT_EQ(typed, QStringLiteral("7"));
    EXPECT_EQ(undone, QStringLiteral("4"));
    EXPECT_EQ(redone, QStringLiteral("7"));
    EXPECT_EQ(m().bodies.BodyCount, 1);
    EXPECT_EQ(m().history.undoCount(), 1u);
    EXPECT_EQ(m().history.redoCount(), 1u);
}

// A change of G from the tool bar or the settings dialog is a step of its own: after a preset,
// Ctrl+Z takes back G, shown in the G field, and leaves the preset's bodies; Ctrl+Y brings G
// back; the next Ctrl+Z takes back G again, and the one after it the preset.
TEST_F(UndoGuiTest, CtrlZTakesBackAChangeOfGAndLeavesTheBodies) {
    const struct {
        const char* name;
        std::function<void()> change;
        const char* shown;  // the G field afterwards
    } changes[] = {
        {"spin button",
         [this] {
             QTest::mouseClick(w().spinButton(ParameterFields::G)->upButton(), Qt::LeftButton);
         },
         "11000000"},
        {"typed in the G field",
         [this] {
             QLineEdit* g = w().fieldEdit(ParameterFields::G);
             g->setFocus();
             g->selectAll();
             QTest::keyClicks(g, QStringLiteral("2500"));
             // A press on the surface takes the keyboard back, as the user's next Ctrl+Z needs.
             QWindow* handle = w().windowHandle();
             QTest::mouseClick(handle, Qt::MiddleButton, Qt::NoModifier,
                               handle->mapFromGlobal(w().canvas()->mapToGlobal(QPoint(5, 400))));
             ASSERT_FALSE(g->hasFocus());
         },
         "2500"},
        {"settings dialog",
         [this] {
             w().Nastaven1Click();
             auto* options = window<TOptions>("TOptions");
             ASSERT_TRUE(QTest::qWaitForWindowExposed(options));
             options->Edit1->setText(QStringLiteral("333"));
             QTest::mouseClick(options->Button1, Qt::LeftButton);  // "Uložit"
             ASSERT_FALSE(options->isVisible());
         },
         "333"},
    };
    for (const auto& c : changes) {
        pickLagrange();
        const BodyTable preset = m().bodies;
        const std::size_t steps = m().history.undoCount();
        ASSERT_EQ(w().fieldEdit(ParameterFields::G)->text(), QStringLiteral("10000000")) << c.name;
        c.change();
        ASSERT_EQ(w().fieldEdit(ParameterFields::G)->text(), QString::fromLatin1(c.shown))
            << c.name;
        EXPECT_EQ(m().history.undoCount(), steps + 1) << c.name;
        expectItems(true, false, c.name);

        press("Ctrl+Z");
        EXPECT_EQ(m().settings.Kappa, 10000000.0) << c.name;
        EXPECT_EQ(w().fieldEdit(ParameterFields::G)->text(), QStringLiteral("10000000")) << c.name;
        EXPECT_EQ(m().bodies.BodyCount, 3) << c.name;
        EXPECT_EQ(m().bodies[1].X, preset[1].X) << c.name;
        press("Ctrl+Y");
        EXPECT_EQ(w().fieldEdit(ParameterFields::G)->text(), QString::fromLatin1(c.shown))
            << c.name;
        EXPECT_EQ(m().bodies.BodyCount, 3) << c.name;
        press("Ctrl+Z");
        press("Ctrl+Z");  // now the preset
        EXPECT_EQ(m().history.undoCount(), steps - 1) << c.name;
        EXPECT_EQ(w().fieldEdit(ParameterFields::G)->text(), QStringLiteral("10000000")) << c.name;
    }
}

// An edit dialog open on a body stays open through the undo of a change of G, which leaves
// every slot as it was.
TEST_F(UndoGuiTest, AnEditDialogStaysOpenThroughTheUndoOfG) {
    addThroughTheDialog(40, -30, "4");
    QTest::mouseClick(w().spinButton(ParameterFields::G)->downButton(), Qt::LeftButton);
    ASSERT_EQ(m().settings.Kappa, 9000000.0);
    TForm2* dialog = window<TForm2>("TForm2");
    QTest::mouseClick(w().canvas(), Qt::LeftButton, Qt::NoModifier, centreOf(1));
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_EQ(dialog->DialogMode, 2);
    press("Ctrl+Z");
    EXPECT_EQ(m().settings.Kappa, 10000000.0);
    EXPECT_TRUE(dialog->isVisible());
    press("Ctrl+Z");  // the add: the slot is free now
    EXPECT_FALSE(dialog->isVisible());
}

// Typing in the G field is a step of the history (the redo goes), and the field's own Ctrl+Z,
// which types the old text back, leaves none: the keys stay the field's, G is as before.
TEST_F(UndoGuiTest, TheGFieldsOwnUndoTakesBackItsTypingAndLeavesNoStep) {
    addThroughTheDialog(40, -30, "4");
    QLineEdit* g = w().fieldEdit(ParameterFields::G);
    g->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return g->hasFocus(); }));
    g->selectAll();
    QTest::keyClicks(g, QStringLiteral("25"));
    ASSERT_EQ(m().settings.Kappa, 25.0);
    EXPECT_EQ(m().history.undoCount(), 2u);
    QTest::keySequence(g, QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_EQ(g->text(), QStringLiteral("10000000"));
    EXPECT_EQ(m().settings.Kappa, 10000000.0);
    EXPECT_EQ(m().history.undoCount(), 1u);
    EXPECT_EQ(m().bodies.BodyCount, 1);
}

}  // namespace
}  // namespace sidereon
