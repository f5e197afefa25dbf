// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include "commands/model.h"
#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "ui/body_dialog.h"
#include "ui/main_window.h"
#include "ui/preset_window.h"
#include "ui/tick_source.h"

namespace sidereon {
namespace {

// The whole program after a quiet start-up, its main window shown and active.
class UndoGuiTest : public testing::ApplicationFixture {
  protected:
    UndoGuiTest() : ApplicationFixture(Options{.settingsFile = true, .showMainWindow = true}) {}

    QAction* undo() { return w().menuAction("Zpt1"); }
    QAction* redo() { return w().menuAction("Znovu1"); }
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
    for (const Field& f : {Field{"mass", dialog->edit(5), dialog},
                           Field{"zoom", w().fieldEdit(ParameterFields::Z), &w()}}) {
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
    // The zoom typed in took effect as typing does, and its undo went with it.
    EXPECT_EQ(m().view.Zoom, 2);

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

}  // namespace
}  // namespace sidereon
