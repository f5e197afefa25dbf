// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>

#include "commands/model.h"
#include "commands/mouse.h"
#include "files/records.h"
#include "support/artifacts.h"
#include "support/modal_driver.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "ui/application.h"
#include "ui/body_dialog.h"
#include "ui/canvas_widget.h"
#include "ui/main_window.h"
#include "ui/spin_button.h"
#include "ui/splash_window.h"
#include "ui/tick_source.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;
using testing::ModalDriver;

// Drives the program's windows with made-up events and reads the outcome back from the widgets and
// from the model behind them. The first test starts a whole application in a temporary folder and
// the second ticks a splash window by hand; the rest share a fixture with one main window, its
// body dialog and one model. Mouse events go to the drawing surface at pixels given by pixelOf and
// centreOf, while wheel events go to the window. A press leaves its selection in the model for the
// move and the release that follow, so the order of events matters.
TEST(StartUp, WithoutASettingsFileShowsTheMessagesAfterTheSplash) {
    testing::TempFolder folder;
    // Made before the start so that it can record the modal windows in the order they appear. It
    // sits outside the inner block and so outlives the application.
    ModalDriver driver;
    {
        auto started = testing::startApplicationIn(folder, 30);
        SidereonApplication& app = *started;
        // An assertion rather than an expectation, because the lines below index the first three
        // entries.
        ASSERT_EQ(driver.seen.size(), 3u);
        EXPECT_EQ(driver.seen[0].kind, QStringLiteral("splash"));
        EXPECT_EQ(driver.seen[1].caption, QStringLiteral("Chyba"));
        EXPECT_TRUE(driver.seen[1].text.startsWith(QStringLiteral("Chyba při čtení nastaneví")));
        EXPECT_EQ(driver.seen[2].caption, QStringLiteral("Hlášení"));
        fs::path created = folder / "Config.cng";
        ASSERT_TRUE(fs::exists(created));
        // The start itself writes the settings file it did not find, and the size must be exactly
        // 80 bytes.
        EXPECT_EQ(fs::file_size(created), 80u);
        TForm1& w = app.mainWindow();
        Model& m = app.model();
        EXPECT_EQ(w.fieldEdit(ParameterFields::G)->text(), QStringLiteral("10000000"));
        EXPECT_EQ(w.fieldEdit(ParameterFields::Z)->text(), QStringLiteral("1"));
        EXPECT_EQ(w.fieldEdit(ParameterFields::Ac)->text(), QStringLiteral("300"));
        // The Ac field and the stored step are reciprocals: 300 in the field goes with a TimeStep
        // of 1/300, about 0.0033.
        EXPECT_DOUBLE_EQ(m.settings.TimeStep, 1.0 / 300.0);
        EXPECT_EQ(m.status.panel(3), "Simulátor je připraven...");
        EXPECT_EQ(m.status.start1Caption(), "Start");
        EXPECT_FALSE(m.run.Running());
        EXPECT_EQ(m.bodies.BodyCount, 0);
        EXPECT_EQ(m.step.MinDistance, 100);
        EXPECT_EQ(m.os.OsPlatformId, 2);
        // The other windows already exist after the start but stay hidden until they are asked
        // for. Each is looked up by its name, and a null result ends the test before it is used.
        for (const char* name : {"TForm2", "TForm3", "TForm4", "THelp", "Tabout", "Teditor",
                                 "TForm8", "TOptions", "TOSverze"}) {
            QWidget* win = app.window(name);
            ASSERT_NE(win, nullptr) << name;
            EXPECT_FALSE(win->isVisible()) << name;
        }
        EXPECT_EQ(app.window("TForm3")->windowTitle(), QStringLiteral("Hlavní Nabídka"));
    }
    // The application is gone once the block ends, and it must take its windows with it. The
    // QApplication serves the whole run, so a window left behind would still be there for later
    // tests.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST(StartUp, SplashClosesAtItsSecondTickOrAtAClick) {
    TForm8 splash(1000);
    splash.show();
    // The tick handler is called directly, so the test need not wait for the timer. The first tick
    // leaves SplashTicksLeft at 1 with the window still up, and the second hides it.
    splash.Timer1Timer();
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.SplashTicksLeft, 1);
    splash.Timer1Timer();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.size(), QSize(325, 237));
    TForm8 clicked(1000);
    clicked.show();
    QTest::mouseClick(clicked.Image1, Qt::LeftButton);
    EXPECT_FALSE(clicked.isVisible());
    // Hiding is not enough after a click: a timer left running would go on ticking for a splash
    // that is already closed.
    EXPECT_FALSE(clicked.Timer1.isActive());
}

// The main window with its body dialog, driven by events sent to the drawing surface.
class InteractionGuiTest : public testing::WindowFixture {
  protected:
    // Asks the base fixture for the body dialog as well; the tests below use `dialog` without
    // checking it for null.
    InteractionGuiTest() : WindowFixture(Options{.bodyDialog = true}) {}

    QLineEdit* edit(ParameterFields::Field f) { return window->fieldEdit(f); }
    void typeInto(QLineEdit* e, const QString& keys) { QTest::keyClicks(e, keys); }
    // As in Qt, `button` is the one that changed and `held` the ones down after the event. A press
    // therefore names its button in both, a release only in `button`, and a move passes NoButton
    // with whatever is held.
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
        sendToCanvas(type, pos, button, held);
    }
    // One notch is 120 units of angle delta, positive when turned away from the user. The position
    // is fixed, so a test that cares where the pointer is sends a mouse move to the drawing
    // surface first.
    void wheel(int notches) {
        QPoint pos(300, 200);
        QWheelEvent event(QPointF(pos), window->mapToGlobal(QPointF(pos)), QPoint(),
                          QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(window.get(), &event);
    }
};

TEST_F(InteractionGuiTest, TypingIntoTheFieldsTakesEffectAndSnapsBack) {
    QLineEdit* g = edit(ParameterFields::G);
    // With everything selected, the first key replaces the old text instead of adding to it.
    g->selectAll();
    // Each keystroke takes effect at once: the field reads 1, then 12, then 123.
    const struct {
        const char* key;
        double kappa;
    } keys[] = {{"1", 1}, {"2", 12}, {"3", 123}};
    for (const auto& k : keys) {
        typeInto(g, QString::fromLatin1(k.key));
        // What is typed into the G field arrives as settings.Kappa. Whole numbers this small are
        // exact in a double, so plain equality is enough.
        EXPECT_EQ(model.settings.Kappa, k.kappa) << "after " << k.key;
    }
    QLineEdit* z = edit(ParameterFields::Z);
    z->selectAll();
    // Deleting the selection leaves the field empty, which gives no zoom; the text returns without
    // waiting for the focus to leave the field.
    QTest::keyClick(z, Qt::Key_Backspace);
    EXPECT_EQ(z->text(), QStringLiteral("1"));  // refilled at once
    QLineEdit* ac = edit(ParameterFields::Ac);
    ac->selectAll();
    // The time step is the reciprocal of this field, so 0 cannot be used and the field falls back
    // to 300.
    typeInto(ac, QStringLiteral("0"));
    EXPECT_EQ(ac->text(), QStringLiteral("300"));
}

TEST_F(InteractionGuiTest, SpinButtonsStepTheFields) {
    SpinButton* ac = window->spinButton(ParameterFields::Ac);
    // Ac steps by ten: 300 becomes 290.
    QTest::mouseClick(ac->downButton(), Qt::LeftButton);
    EXPECT_EQ(edit(ParameterFields::Ac)->text(), QStringLiteral("290"));
    QLineEdit* acEdit = edit(ParameterFields::Ac);
    acEdit->selectAll();
    typeInto(acEdit, QStringLiteral("1"));
    // From 1: down stays at 1, up goes by ten to 11, down from 11 back to 1.
    const struct {
        bool up;
        const char* shown;
    } presses[] = {{false, "1"}, {true, "11"}, {false, "1"}};
    for (std::size_t i = 0; i < std::size(presses); ++i) {
        QTest::mouseClick(presses[i].up ? ac->upButton() : ac->downButton(), Qt::LeftButton);
        EXPECT_EQ(acEdit->text(), QString::fromLatin1(presses[i].shown)) << "press " << i + 1;
    }
    // The zoom moves by a tenth where Ac moves by ten. The model is compared with EXPECT_DOUBLE_EQ
    // because 1.1 has no exact binary form.
    QTest::mouseClick(window->spinButton(ParameterFields::Z)->upButton(), Qt::LeftButton);
    EXPECT_EQ(edit(ParameterFields::Z)->text(), QStringLiteral("1.1"));
    EXPECT_DOUBLE_EQ(model.view.Zoom, 1.1);
}

TEST_F(InteractionGuiTest, WheelZoomsByTenthsAboutThePointer) {
    QPoint over = pixelOf(100, 50);
    send(QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton);
    wheel(1);
    wheel(1);
    wheel(1);
    // The notches multiply: 1.1 * 1.1 * 1.1 = 1.331, where adding tenths would give 1.3.
    EXPECT_EQ(edit(ParameterFields::Z)->text(), QStringLiteral("1.331"));
    // The offsets are the pointed position (100, 50) negated, once and not once per notch.
    EXPECT_EQ(model.view.OffsetX, -100);
    EXPECT_EQ(model.view.OffsetY, -50);
    // Draws a frame now, so that the position panel can be read without waiting for the timer.
    window->refreshNow();
    EXPECT_EQ(panel(0), QStringLiteral("X: 100.00 Y: 50.00"));
}

TEST_F(InteractionGuiTest, LeftClickOnEmptySpaceOpensTheAddDialog) {
    QPoint p = pixelOf(40, -30);
    send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(dialog->isVisible());
    // Nothing is running, so the dialog is modeless and send() returns with it still open. The
    // next test covers the modal case.
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Přidat těleso"));
    EXPECT_EQ(dialog->Button1->text(), QStringLiteral("Přidat"));
    EXPECT_TRUE(dialog->Button3->isHidden());
    EXPECT_TRUE(dialog->CheckBox1->isHidden());
    // Fields 1 and 2 hold the position, 3 and 4 the velocity and 5 the mass. The click has filled
    // in the position, and only the mass is set by hand.
    EXPECT_EQ(dialog->edit(1)->text(), QStringLiteral("40"));
    EXPECT_EQ(dialog->edit(2)->text(), QStringLiteral("-30"));
    dialog->edit(5)->setText(QStringLiteral("4"));
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // The table was empty, so the new body takes slot 1.
    ASSERT_TRUE(model.bodies[1].Active);
    EXPECT_EQ(model.bodies[1].X, 40);
    EXPECT_EQ(model.bodies[1].Mass, 4);
}

TEST_F(InteractionGuiTest, LeftClickWhileRunningPausesAroundAModalDialog) {
    AddBody(model, kRed, 200, 0, 0, 0, 1);
    window->SpeedButton1Click();
    ASSERT_TRUE(model.run.Running());
    bool sawStopped = false;
    bool sawModal = false;
    // A modal dialog runs its own event loop inside send(), so nothing after the press executes
    // until it closes. The checks are therefore queued beforehand, and the click on Button2 is
    // what lets send() return. Passing the dialog as context drops the call if the dialog is
    // destroyed first.
    QTimer::singleShot(20, dialog.get(), [&] {
        sawModal = dialog->isVisible() && dialog->isModal();
        sawStopped = !model.run.Running();
        QTest::mouseClick(dialog->Button2, Qt::LeftButton);  // Zpět
    });
    send(QEvent::MouseButtonPress, pixelOf(-100, 0), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(sawModal);
    EXPECT_TRUE(sawStopped);
    // The run was only paused for the dialog: cancelling it resumes the simulation and its timer.
    EXPECT_TRUE(model.run.Running());
    EXPECT_TRUE(window->timer1()->isActive());
    // A second click on the same button ends the run before the disc is looked up.
    window->SpeedButton1Click();
    // The modal dialog ended the left button's capture: a movement over a disc is the disc's.
    model.status.setPanel(0, "before");
    // Brings the discs up to date with the bodies before centreOf reads one. The marker text in
    // panel 0 would be overwritten if the surface took the movement for itself.
    PlaceDiscs(model);
    send(QEvent::MouseMove, centreOf(1), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(model.status.panel(0), "before");
}

TEST_F(InteractionGuiTest, ClickOnADiscOpensItInEditModeAndBadInputIsRefused) {
    // The arguments after the colour are position, velocity and mass, each with a different value
    // so that a swapped field shows up in the dialog.
    int s = AddBody(model, Color::rgb(0, 0, 255), 50, 60, 7, -8, 9);
    // The cursor follows each movement: a hand over a disc, a cross over empty space. The second
    // point lies far from the body at (50, 60).
    send(QEvent::MouseMove, centreOf(s), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window->canvas()->cursor().shape(), Qt::PointingHandCursor);
    send(QEvent::MouseMove, pixelOf(-200, -100), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(window->canvas()->cursor().shape(), Qt::CrossCursor);
    send(QEvent::MouseButtonPress, centreOf(s), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centreOf(s), Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Parametry tělesa"));
    EXPECT_EQ(dialog->Button1->text(), QStringLiteral("Použít"));
    EXPECT_FALSE(dialog->Button3->isHidden());
    EXPECT_EQ(dialog->edit(1)->text(), QStringLiteral("50"));
    EXPECT_EQ(dialog->edit(3)->text(), QStringLiteral("7"));
    EXPECT_EQ(dialog->edit(5)->text(), QStringLiteral("9"));
    EXPECT_EQ(dialog->panelColor(), Color::rgb(0, 0, 255));
    EXPECT_EQ(model.bodies.SelectedBody, s);  // the disc's release does not apply

    // One unreadable field refuses the whole edit: a message is recorded, the dialog stays open
    // and the body keeps its mass of 9.
    dialog->edit(5)->setText(QStringLiteral("abc"));
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    // Calling back() on an empty list is undefined, so the test must stop here if no message came.
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back().text, "Některý z parametrů je neplatný!");
    EXPECT_EQ(model.bodies[s].Mass, 9);
    QTest::mouseClick(dialog->Button2, Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(InteractionGuiTest, MiddleDragEntersTheVelocity) {
    int s = AddBody(model, kRed, 0, 0, 0, 0, 1);
    // The middle press selects the body without opening the dialog; the drag writes into the
    // fields of the hidden dialog.
    send(QEvent::MouseButtonPress, centreOf(s), Qt::MiddleButton, Qt::MiddleButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(model.bodies.SelectedBody, s);
    // The body sits at the origin, so the pointed place and its distance from the body are the
    // same numbers, (30, -40).
    QPoint to = pixelOf(30, -40);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::MiddleButton);
    EXPECT_EQ(dialog->edit(3)->text(), QStringLiteral("30"));
    EXPECT_EQ(dialog->edit(4)->text(), QStringLiteral("-40"));
    // Saves a picture of the window in mid-drag for a person to look at; nothing is checked
    // against it.
    QImage shot = window->grab().toImage();
    shot.save(testing::artifactPath(QStringLiteral("middle_drag.png")));
    // As after "Zadat ručně(mouse3)": the dialog is in edit mode for the selected body, and
    // the release replaces that body by one with the pointed velocity.
    dialog->setDialogMode(2);
    dialog->setEditedBody(s);
    send(QEvent::MouseButtonRelease, to, Qt::MiddleButton, Qt::NoButton);
    // Replacing takes the old body out and adds a new one. The count stays at 1, the new body is
    // in slot 1 again, and no body is selected any more.
    EXPECT_EQ(model.bodies.SelectedBody, 0);
    EXPECT_EQ(model.bodies.BodyCount, 1);
    EXPECT_EQ(model.bodies[1].VX, 30);
    EXPECT_EQ(model.bodies[1].VY, -40);
}

// The right button is the pop-up menu's: pressed on a disc and dragged, it selects the body
// but enters no velocity, where the middle button would.
TEST_F(InteractionGuiTest, ARightDragFromADiscEntersNoVelocity) {
    int s = AddBody(model, kRed, 0, 0, 0, 0, 1);
    // The texts are remembered instead of written out, since only their staying the same matters
    // here.
    const QString vx = dialog->edit(3)->text();
    const QString vy = dialog->edit(4)->text();
    send(QEvent::MouseButtonPress, centreOf(s), Qt::RightButton, Qt::RightButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(model.bodies.SelectedBody, s);
    send(QEvent::MouseMove, pixelOf(30, -40), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(dialog->edit(3)->text(), vx);
    EXPECT_EQ(dialog->edit(4)->text(), vy);
    send(QEvent::MouseButtonRelease, pixelOf(30, -40), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(model.bodies[s].VX, 0);
    EXPECT_EQ(model.bodies[s].VY, 0);
}

TEST_F(InteractionGuiTest, EditingAFollowedBodyKeepsOrEndsTheFollowing) {
    // Fills slots 1 to 5 at x = -200, -100, 0, 100 and 200. Taking out number 2 then leaves a gap
    // below the followed body.
    for (int i = 0; i < 5; ++i) {
        AddBody(model, kRed, i * 100.0 - 200, 0, 0, 0, 1);
    }
    RemoveBody(model, 2);
    model.bodies.FollowIndex = 5;
    PlaceDiscs(model);
    send(QEvent::MouseButtonPress, centreOf(5), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->CheckBox1->isChecked());
    // Applying replaces the body even when nothing was edited, so it goes from slot 5 to the free
    // slot 2. FollowIndex has to move with it, or it would point at an empty slot.
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    EXPECT_EQ(model.bodies.FollowIndex, 2);  // moved to the lowest free slot, still followed
    send(QEvent::MouseButtonPress, centreOf(2), Qt::LeftButton, Qt::LeftButton);
    dialog->CheckBox1->setChecked(false);
    QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    // 0 stands for following no body; slots count from 1.
    EXPECT_EQ(model.bodies.FollowIndex, 0);
}

TEST_F(InteractionGuiTest, ArrowButtonsResetAndFullScreen) {
    int s = AddBody(model, kRed, 0, 0, 0, 0, 1);
    edit(ParameterFields::Z)->selectAll();
    typeInto(edit(ParameterFields::Z), QStringLiteral("2"));
    // Read after the zoom has become 2, so that the difference below comes from the arrow alone.
    const int top = model.bodies[s].Shape.top;
    QTest::mouseClick(window->arrowButton("Up"), Qt::LeftButton);
    // An arrow moves the picture by a fifteenth of the height on the screen, and the offset is
    // kept in unzoomed units. At zoom 2 a height of 600 gives 40 pixels and an offset of 20. The
    // disc's edge is a whole pixel, hence the tolerance of 1.
    EXPECT_DOUBLE_EQ(model.view.OffsetY, model.view.Height / 15.0 / 2.0);
    EXPECT_NEAR(model.bodies[s].Shape.top - top, model.view.Height / 15.0, 1.0);
    QTest::mouseClick(window->arrowButton("Left"), Qt::LeftButton);
    EXPECT_GT(model.view.OffsetX, 0);
    // The reset has to reach the zoom, both offsets and the text of the Z field, which would
    // otherwise go on showing 2.
    window->SpeedButton2Click();
    EXPECT_EQ(model.view.Zoom, 1);
    EXPECT_EQ(model.view.OffsetX, 0);
    EXPECT_EQ(model.view.OffsetY, 0);
    EXPECT_EQ(edit(ParameterFields::Z)->text(), QStringLiteral("1"));

    window->ToggleFullScreen();
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window->isMaximized());
    window->ToggleFullScreen();
    EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(window->isMaximized());
    // Tells what the next toggle will do: after leaving full screen it enters again.
    EXPECT_TRUE(window->fullScreenNext());

    // Hiding the bars and arrows must not shift the drawing, so the disc's edge is compared before
    // and after.
    const int left = model.bodies[s].Shape.left;
    window->ToolBar2Click();
    window->StatusBar2Click();
    window->ipky1Click();
    // isHidden() reports the widget's own state, whereas isVisible() would also be false while the
    // window around it is not shown.
    EXPECT_TRUE(window->toolBar()->isHidden());
    EXPECT_TRUE(window->arrowButton("Up")->isHidden());
    EXPECT_EQ(model.bodies[s].Shape.left, left);
    window->ipky1Click();
    EXPECT_FALSE(window->arrowButton("Down")->isHidden());

    // Each bar's menu item hides it and shows it again, whatever the others do.
    window->ToolBar2Click();
    window->StatusBar2Click();
    const struct {
        TForm1::Command command;
        QWidget* bar;
    } bars[] = {{TForm1::Command::ToggleToolBar, window->toolBar()},
                {TForm1::Command::ToggleStatusBar, window->statusBar1()},
                {TForm1::Command::ToggleArrows, window->arrowButton("Left")}};
    for (const auto& b : bars) {
        ASSERT_FALSE(b.bar->isHidden()) << b.bar->objectName().toStdString();
        window->commandAction(b.command)->trigger();
        EXPECT_TRUE(b.bar->isHidden()) << b.bar->objectName().toStdString();
        window->commandAction(b.command)->trigger();
        EXPECT_FALSE(b.bar->isHidden()) << b.bar->objectName().toStdString();
    }
}

}  // namespace
}  // namespace sidereon
