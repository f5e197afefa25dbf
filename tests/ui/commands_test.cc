// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "commands/model.h"
#include "files/records.h"
#include "support/artifacts.h"
#include "support/modal_driver.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "ui/about_window.h"
#include "ui/application.h"
#include "ui/body_dialog.h"
#include "ui/exit_window.h"
#include "ui/help_window.h"
#include "ui/main_menu_window.h"
#include "ui/main_window.h"
#include "ui/options_dialog.h"
#include "ui/preset_window.h"
#include "ui/tick_source.h"
#include "ui/version_window.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;
using testing::ModalDriver;

// The whole program in an empty working folder, which stays the working folder; its
// start-up messages answered.
class CommandsTest : public testing::ApplicationFixture {
  protected:
    CommandsTest() : ApplicationFixture(Options{.stayInFolder = true, .showMainWindow = true}) {}

    // Collects the captions in the order the driver recorded them, so one comparison checks which
    // windows came up, how many and in what order. It does not filter by kind.
    std::vector<QString> captions() const {
        std::vector<QString> out;
        for (const auto& s : driver.seen) {
            out.push_back(s.caption);
        }
        return out;
    }
    // Reads the file from disk on each call, so a test takes one copy before a command and another
    // after it and compares the two. The name is spelled exactly as the program's own file in this
    // folder.
    std::string settingsBytes() { return testing::TempFolder::read(folder / "Config.cng"); }
};

// Runs each preset through its real button and compares the model with presetBodies(), the same
// table for six presets, so changing a preset's numbers there needs no change in the loop. The
// literal values after the loop pin Lagrange down independently of that table.
TEST_F(CommandsTest, EachPresetPutsItsBodiesIntoTheFirstSlots) {
    Teditor* editor = window<Teditor>("Teditor");
    for (Preset p : {Preset::OneBody, Preset::TwoOrbiting, Preset::Lagrange, Preset::FourOrbiting,
                     Preset::OneAroundHeavy, Preset::TwoAroundHeavy}) {
        // These three values are moved off their reset state on each round. Without this the
        // checks at the end of the loop could pass on what the previous preset left behind.
        w().fields().setText(ParameterFields::Z, "3");
        m().view.OffsetX = 10;
        m().bodies.FollowIndex = 1;
        editor->show();
        QTest::mouseClick(editor->button(p), Qt::LeftButton);
        EXPECT_FALSE(editor->isVisible());
        auto bodies = presetBodies(p);
        // An ASSERT, because the loop below indexes the model's bodies by the size of the preset.
        // With a wrong count it would compare slots that the preset never filled.
        ASSERT_EQ(m().bodies.BodyCount, static_cast<int>(bodies.size()));
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // The model counts bodies from 1 and the preset's vector from 0, so i = 0 compares
            // bodies[0] with slot 1 and, for a preset of four, i = 3 compares with slot 4.
            const Body& b = m().bodies[static_cast<int>(i) + 1];
            EXPECT_EQ(b.X, bodies[i].X);
            EXPECT_EQ(b.Y, bodies[i].Y);
            EXPECT_EQ(b.VX, bodies[i].VX);
            EXPECT_EQ(b.VY, bodies[i].VY);
            EXPECT_EQ(b.Mass, bodies[i].Mass);
            EXPECT_EQ(b.Shape.color, bodies[i].color);
        }
        EXPECT_EQ(m().view.Zoom, 1);
        EXPECT_EQ(m().view.OffsetX, 0);
        // A FollowIndex of 0 means that no body is followed, which fits slots that start at 1.
        EXPECT_EQ(m().bodies.FollowIndex, 0);
        EXPECT_EQ(w().fieldEdit(ParameterFields::Z)->text(), QStringLiteral("1"));
    }
    // Lagrange: red, blue, yellow.
    QTest::mouseClick(editor->button(Preset::Lagrange), Qt::LeftButton);
    EXPECT_EQ(m().bodies[1].Shape.color, Color::rgb(255, 0, 0));
    EXPECT_EQ(m().bodies[2].Shape.color, Color::rgb(0, 0, 255));
    EXPECT_EQ(m().bodies[3].Shape.color, Color::rgb(255, 255, 0));
    // Compared exactly, not within a tolerance, so the preset has to hold these ten decimals as
    // written. A value recomputed at run time with more digits would fail here.
    EXPECT_EQ(m().bodies[2].X, -129.9038105676);
    EXPECT_EQ(m().bodies[3].VY, 259.8076211352);
}

// A preset replaces the bodies under a running simulation without stopping it. The model's flag,
// the window's timer and the caption are checked separately, as each could fall out of step with
// the others.
TEST_F(CommandsTest, ARunningSimulationGoesOnThroughAPreset) {
    w().SpeedButton1Click();
    Teditor* editor = window<Teditor>("Teditor");
    editor->show();
    QTest::mouseClick(editor->button(Preset::TwoOrbiting), Qt::LeftButton);
    EXPECT_TRUE(m().run.Running());
    EXPECT_TRUE(w().timer1()->isActive());
    EXPECT_EQ(m().status.start1Caption(), "Stop");
    // The same button that started the run stops it, so the test does not end with the clock still
    // going.
    w().SpeedButton1Click();
}

// The menu is modal: trigger() returns only once it is closed. What holds while it is open can
// therefore be seen only from the onDialog hook, which notes it in local variables for the checks
// afterwards.
TEST_F(CommandsTest, MenuWhileRunningShowsTheStoppedStateAndResumesAfterZpet) {
    w().SpeedButton1Click();
    AddBody(m(), kRed, 0, 0, 0, 0, 1);
    std::string panelInside;
    // Starts at the value the test rejects, so a menu that never opened fails the check instead of
    // passing it.
    bool runningInside = true;
    driver.onDialog = [&](QWidget* dialog) {
        if (auto* menu = qobject_cast<TForm3*>(dialog)) {
            // Copied at once, since closing the menu puts the text for a running simulation back
            // on the same panel.
            panelInside = std::string(m().status.panel(3));
            runningInside = m().run.Running();
            // Closes the menu. Without this the modal loop would go on and trigger() would not
            // return.
            menu->button(8)->click();
        }
    };
    w().menuAction("Menu1")->trigger();
    EXPECT_FALSE(runningInside);
    EXPECT_EQ(panelInside, "Vstup uživatele...");
    EXPECT_TRUE(m().run.Running());
    EXPECT_EQ(m().status.panel(3), "Simulace je v chodu...");
    w().SpeedButton1Click();
}

// With a body in the system, HotovSystmy1Click called on the main window asks whether to save. The
// way through the main menu does not, which is why the list of recorded messages must be empty at
// the end.
TEST_F(CommandsTest, APresetChosenFromTheMainMenuClosesBothAndResumes) {
    AddBody(m(), kRed, 0, 0, 0, 0, 1);
    w().SpeedButton1Click();
    Teditor* editor = window<Teditor>("Teditor");
    driver.onDialog = [&](QWidget* dialog) {
        if (auto* menu = qobject_cast<TForm3*>(dialog)) {
            // The zero timer puts the clicks off until the menu's own event loop is running, so
            // they meet the menu as a user would, open and modal. Because menu is the timer's
            // context object, the call is dropped if the menu is destroyed first.
            QTimer::singleShot(0, menu, [menu, editor] {
                menu->button(7)->click();  // Hotové systémy: no save question
                // Through the window system, where a blocked window drops the click.
                QToolButton* b = editor->button(Preset::FourOrbiting);
                // A click on the window handle takes window coordinates, so the centre of the
                // button is mapped from the button to the editor. Its own rect() begins at 0,0 and
                // would point at the editor's top left corner.
                QTest::mouseClick(editor->windowHandle(), Qt::LeftButton, {},
                                  b->mapTo(editor, b->rect().center()));
                // If the click was dropped, the menu is still open and Menu1Click would never
                // return. Closing it here turns a hang into a reported failure.
                if (menu->isVisible()) {
                    ADD_FAILURE() << "the preset window could not be used over the main menu";
                    menu->button(8)->click();
                }
            });
        }
    };
    w().Menu1Click();
    EXPECT_FALSE(window<TForm3>("TForm3")->isVisible());
    EXPECT_FALSE(editor->isVisible());
    // Four bodies, not five: the preset takes the place of the body added at the start.
    EXPECT_EQ(m().bodies.BodyCount, 4);
    EXPECT_TRUE(m().run.Running());
    EXPECT_TRUE(driver.seen.empty());
    w().SpeedButton1Click();
}

// Exit pauses the run as the main menu does, but leaves the status panel alone: inside the dialog
// the panel still says that the simulation is running, while Running() is already false.
TEST_F(CommandsTest, ExitThenNoPausesWithoutTouchingTheStatus) {
    AddBody(m(), kRed, 0, 0, 50, 0, 1);
    w().SpeedButton1Click();
    bool runningInside = true;
    std::string panelInside;
    driver.onDialog = [&](QWidget* dialog) {
        if (auto* exit = qobject_cast<TForm4*>(dialog)) {
            runningInside = m().run.Running();
            panelInside = std::string(m().status.panel(3));
            exit->Button2->click();
        }
    };
    w().menuAction("Odejt1")->trigger();
    EXPECT_FALSE(runningInside);
    EXPECT_EQ(panelInside, "Simulace je v chodu...");
    EXPECT_TRUE(m().run.Running());
    // The exit code stays at -1 as long as the program has not been told to end; answering yes
    // makes it 1.
    EXPECT_EQ(exitCode, -1);
    w().SpeedButton1Click();
}

// The 1 ms clock runs exactly while the simulation does, whichever command started or
// stopped it, and also inside and after a pause around a modal window.
TEST_F(CommandsTest, TheClockFollowsTheRunStateThroughEveryCommand) {
    AddBody(m(), kRed, 0, 0, 50, 0, 1);
    // Written each time a dialog opens and read only for commands that opened one, so a value left
    // over from an earlier case does no harm.
    bool clockInside = true;
    int modals = 0;
    // Refuses whatever opens, so that the command under test returns: the exit question is
    // answered with no and a file dialog is cancelled.
    driver.onDialog = [&](QWidget* dialog) {
        ++modals;
        clockInside = w().timer1()->isActive();
        if (auto* exit = qobject_cast<TForm4*>(dialog)) {
            exit->Button2->click();  // Ne
        } else if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            files->reject();
        }
    };
    // Each row gives the state to start from, the command, and the state expected after it.
    // Pausing differs between them: after a refused exit the run goes on, while a cancelled save
    // or load leaves it stopped. So "exit, then no" goes from true to true, and "save, cancelled"
    // from true to false.
    const struct {
        const char* name;
        bool runningBefore;
        std::function<void()> command;
        bool runningAfter;
    } cases[] = {
        {"tool bar start", false, [&] { w().SpeedButton1Click(); }, true},
        {"tool bar stop", true, [&] { w().SpeedButton1Click(); }, false},
        {"pop-up start", false, [&] { w().Start1Click(); }, true},
        {"pop-up stop", true, [&] { w().Start1Click(); }, false},
        {"reverse while running", true, [&] { w().SpeedButton5Click(); }, true},
        {"body dialog's stop", true, [&] { window<TForm2>("TForm2")->Button4Click(); }, false},
        {"exit, then no", true, [&] { w().Odejt1Click(); }, true},
        {"save, cancelled", true, [&] { w().Uloit2Click(); }, false},
        {"load, cancelled", true, [&] { w().Nahrt1Click(); }, false},
    };
    for (const auto& c : cases) {
        // The starting state is set through the model and not through a window command. The
        // assertion on the timer that follows therefore also shows that the clock obeys a change
        // made outside the window's own handlers.
        if (m().run.Running() != c.runningBefore) {
            ToggleRun(m());
        }
        ASSERT_EQ(w().timer1()->isActive(), c.runningBefore) << c.name;
        modals = 0;
        c.command();
        EXPECT_EQ(m().run.Running(), c.runningAfter) << c.name;
        EXPECT_EQ(w().timer1()->isActive(), c.runningAfter) << c.name;
        // Commands without a window, such as the tool bar's start, skip this check, since
        // clockInside says nothing about them.
        if (modals > 0) {
            EXPECT_FALSE(clockInside) << c.name << ": the clock ran behind a modal window";
        }
        driver.forget();
    }
    // The last row ends stopped when it behaves as expected. This covers the case where it did
    // not, as a failed EXPECT lets the test go on.
    if (m().run.Running()) {
        ToggleRun(m());
    }
}

// The hook sees the menu twice. The path is: menu, Konec, the exit question, Ne, the menu again,
// Zpět, and only then does Menu1Click return. So menuShown ends at 2, and a menu that closed
// together with the question would leave it at 1.
TEST_F(CommandsTest, KonecThenNoReturnsToTheMainMenu) {
    int menuShown = 0;
    bool menuStillOpen = false;
    driver.onDialog = [&](QWidget* dialog) {
        if (auto* menu = qobject_cast<TForm3*>(dialog)) {
            if (++menuShown == 1) {
                // Put off by a zero timer so that the hook has returned before the click opens the
                // next modal window. Clicked directly, the question would run its loop inside the
                // hook's call.
                QTimer::singleShot(0, menu, [menu] { menu->button(1)->click(); });  // Konec
            } else {
                // Back from the confirmation: the main menu is still open.
                menuStillOpen = menu->isVisible();
                QTimer::singleShot(0, menu, [menu] { menu->button(8)->click(); });  // Zpět
            }
        } else if (auto* exit = qobject_cast<TForm4*>(dialog)) {
            QTimer::singleShot(0, exit, [exit] { exit->Button2->click(); });  // Ne
        }
    };
    w().Menu1Click();
    EXPECT_EQ(menuShown, 2);
    EXPECT_TRUE(menuStillOpen);
    EXPECT_EQ(exitCode, -1);
}

// The size is asserted before and after, since a record is 80 bytes long. The decoded fields then
// tell the dialog's save apart from the defaults that were in the file at the start.
TEST_F(CommandsTest, AnoWritesTheSettingsAndEndsWithCode1) {
    const std::string before = settingsBytes();
    ASSERT_EQ(before.size(), 80u);
    driver.onDialog = [&](QWidget* dialog) {
        if (auto* exit = qobject_cast<TForm4*>(dialog)) {
            exit->Button1->click();
        }
    };
    w().Odejt1Click();
    EXPECT_EQ(exitCode, 1);
    const std::string after = settingsBytes();
    ASSERT_EQ(after.size(), 80u);
    // The decoder is given only a pointer and no length, so the size assertion above must come
    // first: on a shorter file it would have too few bytes to read.
    SettingsRecord r = decodeSettingsRecord(reinterpret_cast<const std::uint8_t*>(after.data()));
    EXPECT_EQ(r.ReservedValue, 0.0);  // written by the dialog's save, not the defaults
    EXPECT_EQ(r.Accuracy, 300);
    EXPECT_EQ(r.Kappa, 1e7);
}

// Goes through the same two commands first with an empty system and then with a body. Only the
// second round may ask, and the recorded questions add up: 0, then 1, then 2.
TEST_F(CommandsTest, SaveQuestionComesOnlyWithBodies) {
    w().NovProjekt1Click();
    w().HotovSystmy1Click();
    EXPECT_TRUE(driver.seen.empty());
    // The first call has already opened the preset window. It is hidden again so that the
    // visibility check at the end proves what the second call did.
    window<Teditor>("Teditor")->hide();
    AddBody(m(), kRed, 0, 0, 0, 0, 1);
    w().fields().setText(ParameterFields::Z, "2");
    w().NovProjekt1Click();  // No: nothing saved, system cleared, view reset
    // An ASSERT, because the next lines read seen[0], which does not exist if no question came.
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_EQ(driver.seen[0].caption, QStringLiteral("Dotaz..."));
    EXPECT_EQ(driver.seen[0].text, QStringLiteral("Chcete uložit změny ve stávajícím systému?"));
    EXPECT_EQ(m().bodies.BodyCount, 0);
    EXPECT_EQ(m().view.Zoom, 1);
    AddBody(m(), kRed, 0, 0, 0, 0, 1);
    w().HotovSystmy1Click();
    EXPECT_EQ(driver.seen.size(), 2u);
    EXPECT_TRUE(window<Teditor>("Teditor")->isVisible());
    EXPECT_EQ(m().bodies.BodyCount, 1);  // the preset window clears nothing by itself
}

// Three attempts in one dialog: a zero accuracy, then letters, then valid input. The first two
// must leave the file's bytes unchanged and the dialog open; the third saves and closes. Each
// attempt builds on the texts the previous one left in the fields.
TEST_F(CommandsTest, SettingsSaveRefusesZeroAccuracyAndLetters) {
    TOptions* o = window<TOptions>("TOptions");
    const std::string before = settingsBytes();
    o->show();
    o->Edit1->setText(QStringLiteral("5"));
    o->Edit2->setText(QStringLiteral("2"));
    o->Edit3->setText(QStringLiteral("0"));
    o->Button1->click();
    ASSERT_EQ(captions(), (std::vector<QString>{QStringLiteral("Chyba")}));
    EXPECT_EQ(driver.seen[0].text, QStringLiteral("Chyba při zápisu do souboru! Ověřte si zda "
                                                  "jsou parametry zadány správně."));
    // The refusal does not undo what came before it. Kappa 5 and zoom 2 are already in the model
    // when the zero accuracy is met; only the time step keeps its old value, 1/300, and the file
    // is not written.
    EXPECT_EQ(m().settings.Kappa, 5);
    EXPECT_EQ(m().view.Zoom, 2);
    EXPECT_DOUBLE_EQ(m().settings.TimeStep, 1.0 / 300.0);
    EXPECT_TRUE(o->isVisible());
    EXPECT_EQ(settingsBytes(), before);

    o->Edit1->setText(QStringLiteral("abc"));
    o->Edit3->setText(QStringLiteral("300"));
    o->Button1->click();
    EXPECT_EQ(driver.seen.size(), 2u);
    // Letters lead back to the standard values instead of keeping the last good ones: Kappa goes
    // from 5 to 1e7. The zoom also goes from 2 to 1, although the test did not touch its field for
    // this attempt.
    EXPECT_EQ(m().settings.Kappa, 1e7);
    EXPECT_EQ(m().view.Zoom, 1);
    EXPECT_EQ(settingsBytes(), before);

    o->Edit1->setText(QStringLiteral("123"));
    o->Button1->click();
    // Still 2, the messages of the two refused attempts: a save that succeeds says nothing and
    // just closes the dialog.
    EXPECT_EQ(driver.seen.size(), 2u);
    EXPECT_FALSE(o->isVisible());
    EXPECT_EQ(w().fieldEdit(ParameterFields::G)->text(), QStringLiteral("123"));
    EXPECT_EQ(settingsBytes().size(), 80u);
}

// "Default" acts on the file alone. The test puts 77 into a field first and finds it there
// afterwards, so the dialog can show values that differ from the file just written.
TEST_F(CommandsTest, DefaultWritesTheFamilysRecordAndKeepsTheFields) {
    TOptions* o = window<TOptions>("TOptions");
    o->Edit1->setText(QStringLiteral("77"));
    o->Button4->click();
    ASSERT_EQ(driver.seen.size(), 1u);
    EXPECT_EQ(driver.seen[0].text,
              QStringLiteral("Nyní se obnoví standartní nastavení pro: Windows NT, 2000 nebo XP."));
    auto nt = encode(defaultSettings(PlatformFamily::NT));
    // Compared byte for byte with a freshly encoded record, which also covers fields that the
    // dialog does not show.
    EXPECT_EQ(settingsBytes(), std::string(nt.begin(), nt.end()));
    EXPECT_EQ(o->Edit1->text(), QStringLiteral("77"));
}

// The dialog's "Uložit" and "Default" rewrite the settings file the program found, whatever
// the case of its name, in the working folder, and create no second one beside it.
TEST_F(CommandsTest, SettingsDialogRewritesTheFileItFoundInTheWorkingFolder) {
    TOptions* o = window<TOptions>("TOptions");
    const struct {
        const char* name;
        bool viaDefault;
    } cases[] = {{"config.cng", false}, {"CONFIG.CNG", false}, {"cOnFiG.cNg", true}};
    for (const auto& c : cases) {
        // Empties the folder so that the file written next is the only one in it. The list of
        // names below can then show a second file only if the dialog created it.
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            fs::remove(entry.path());
        }
        testing::writeSettingsFile(folder, c.name, defaultSettings(PlatformFamily::Win9x));
        driver.forget();
        if (c.viaDefault) {
            o->Button4->click();
        } else {
            o->show();
            o->Button1->click();
        }
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            names.push_back(entry.path().filename().string());
        }
        // One comparison covers two rules: exactly one file exists, and its name has kept its
        // case. After "CONFIG.CNG", neither a "Config.cng" beside it nor one in its place would
        // pass.
        ASSERT_EQ(names, std::vector<std::string>{c.name}) << c.name;
        const std::string bytes = testing::TempFolder::read(folder / c.name);
        ASSERT_EQ(bytes.size(), 80u) << c.name;
        SettingsRecord r =
            decodeSettingsRecord(reinterpret_cast<const std::uint8_t*>(bytes.data()));
        // The dialog's save writes 0 where the defaults carry 1; "Default" writes the NT set.
        EXPECT_EQ(r.ReservedValue, c.viaDefault ? 1.0 : 0.0) << c.name;
        EXPECT_EQ(r.Accuracy, 300) << c.name;
    }
}

// The box flips the setting and does not copy its own mark into it, and the tool bar does not
// update the box. Trace: box marked and vectors on; the tool bar turns them off and the box stays
// marked; a click unmarks the box and turns them on. From then on mark and setting are opposite.
TEST_F(CommandsTest, CheckBoxInvertsTheSettingAfterTheToolBarButton) {
    TOptions* o = window<TOptions>("TOptions");
    ASSERT_TRUE(m().settings.ShowVelocityVectors);
    w().SpeedButton7Click();  // the tool bar switches the vectors off
    EXPECT_FALSE(m().settings.ShowVelocityVectors);
    EXPECT_TRUE(o->CheckBox1->isChecked());
    o->show();
    QTest::mouseClick(o->CheckBox1, Qt::LeftButton);  // unmarks the box, vectors back on
    EXPECT_FALSE(o->CheckBox1->isChecked());
    EXPECT_TRUE(m().settings.ShowVelocityVectors);
    // The field follows the setting and not the mark: the box is empty here, yet the vectors are
    // on and the field is enabled.
    EXPECT_TRUE(o->Edit7->isEnabled());
    QTest::mouseClick(o->RadioButton2, Qt::LeftButton);
    // One click changes two flags, annihilation on and merging off. They are separate fields in
    // the settings, so each is checked.
    EXPECT_TRUE(m().settings.AnnihilateOnCollision);
    EXPECT_FALSE(m().settings.MergeOnCollision);
}

TEST_F(CommandsTest, ColourPanelRecoloursTheWindowAtOnce) {
    TOptions* o = window<TOptions>("TOptions");
    driver.onDialog = [&](QWidget* dialog) {
        if (auto* colours = qobject_cast<QColorDialog*>(dialog)) {
            colours->setCurrentColor(QColor(10, 20, 30));
            colours->accept();
        }
    };
    o->Panel1Click();
    EXPECT_EQ(o->panelColor(), Color::rgb(10, 20, 30));
    EXPECT_EQ(m().settings.BackgroundColor, Color::rgb(10, 20, 30));
    driver.onDialog = [&](QWidget* dialog) {
        if (auto* colours = qobject_cast<QColorDialog*>(dialog)) {
            colours->reject();
        }
    };
    // Moves the window's colour away from the panel's. Otherwise a cancel that did nothing would
    // look the same as one that puts the panel's colour back.
    m().settings.BackgroundColor = kBlack;
    driver.forget();
    o->Panel1Click();  // cancelled: the panel's colour goes on the window again
    EXPECT_EQ(m().settings.BackgroundColor, Color::rgb(10, 20, 30));
}

// Opens one modal window over another. The about window's hook double-clicks its label, which
// opens the version window; that one is accepted, then the about window, and only then does
// Oprogramu1Click return.
TEST_F(CommandsTest, AboutShowsThePlatformAndOpensTheVersionWindow) {
    Tabout* about = window<Tabout>("Tabout");
    EXPECT_EQ(about->Label10->text(), QStringLiteral("2"));
    TOSverze* version = window<TOSverze>("TOSverze");
    OsVersion v = m().os;
    EXPECT_EQ(version->Label1->text(), QStringLiteral("  Major: %1  Minor: %2 Build: %3")
                                           .arg(v.OsMajorVersion)
                                           .arg(v.OsMinorVersion)
                                           .arg(v.OsBuildNumber));
    // The build number is left unset on purpose: the text must then end in "Build: 0", so the
    // struct's own starting value is checked along with the format.
    OsVersion sample;
    sample.OsMajorVersion = 6;
    sample.OsMinorVersion = 1;
    EXPECT_EQ(versionText(sample), QStringLiteral("  Major: 6  Minor: 1 Build: 0"));
    bool versionShown = false;
    driver.onDialog = [&](QWidget* dialog) {
        if (qobject_cast<Tabout*>(dialog) != nullptr) {
            QTimer::singleShot(0, about, [about] { about->Label10DblClick(); });
        } else if (auto* ver = qobject_cast<TOSverze*>(dialog)) {
            versionShown = true;
            ver->accept();
            // Put off until control is back in the event loop, so that the version window,
            // accepted just before, is closed ahead of the about window beneath it.
            QTimer::singleShot(0, about, [about] { about->accept(); });
        }
    };
    w().Oprogramu1Click();
    EXPECT_TRUE(versionShown);
}

TEST_F(CommandsTest, MenusHoldTheirItemsInOrder) {
    QStringList popup;
    for (QAction* a : w().popupMenu1()->actions()) {
        // A separator has no text of its own, so it goes into the list as "-". The grouping of the
        // items is then part of the comparison, not just their order.
        popup << (a->isSeparator() ? QStringLiteral("-") : a->text());
    }
    EXPECT_EQ(popup, (QStringList{"Start", "Reset", "Smazat vše", "-", "Menu", "-",
                                  QStringLiteral("Načíst"), QStringLiteral("Uložit"), "-"}));
    QStringList bar;
    for (QAction* a : w().menuBar()->actions()) {
        bar << a->text();
    }
    EXPECT_EQ(bar, (QStringList{"Soubor", QStringLiteral("Nástroje"), "Zobrazit", "Pomoc"}));
    // Each menu's items in order. The extras close the menus they join: "Soubor" ends with
    // "Uložit obrázek…" and "Nahrávat video…" after a separator, "Nástroje" with the undo items
    // and then "Metoda výpočtu", each after a separator, "Zobrazit" with the trails' length
    // and clearing beside "Stopy" and then the preview, the centre of mass, the scale and the
    // classroom's additions, each group after a separator, and "Pomoc" with "Jazyk / Language"
    // after one. The undo items are the only ones with keys, so none of theirs can take a kept
    // item's.
    const QStringList menus[] = {
        {QStringLiteral("Nový Projekt"), QStringLiteral("Hotové Systémy"), "-",
         QStringLiteral("Nahrát"), QStringLiteral("Uložit"), "-", QStringLiteral("Odejít..."), "-",
         QStringLiteral("Uložit obrázek…"), QStringLiteral("Nahrávat video…")},
        {QStringLiteral("Nastavení"), "Energie a hybnost", "-", QStringLiteral("Zpět"), "Znovu",
         "-", QStringLiteral("Metoda výpočtu")},
        {"ToolBar",
         "StatusBar",
         QStringLiteral("Šipky"),
         "Stopy",
         QStringLiteral("Délka stop…"),
         "Smazat stopy",
         "-",
         QStringLiteral("Předpověď dráhy"),
         QStringLiteral("Délka předpovědi…"),
         "-",
         QStringLiteral("Těžiště"),
         QStringLiteral("Sledovat těžiště"),
         "-",
         QStringLiteral("Měřítko"),
         QStringLiteral("Mřížka"),
         "-",
         QStringLiteral("Pravítko"),
         "Hodnoty",
         QStringLiteral("Jen sledované těleso"),
         QStringLiteral("Jména"),
         QStringLiteral("Velké písmo"),
         QStringLiteral("Krátké popisky"),
         QStringLiteral("bez popisků"),
         "-",
         QStringLiteral("Čas"),
         QStringLiteral("Vynulovat čas")},
        {"Pomoc", "O programu", "-", "Jazyk / Language"}};
    // Object names, not the texts shown, so this check does not depend on the wording of the
    // items.
    const QStringList withKeys{"undo", "redo"};
    for (int i = 0; i < 4; ++i) {
        QMenu* menu = w().menuBar()->actions().value(i)->menu();
        ASSERT_NE(menu, nullptr) << i;
        QStringList items;
        for (QAction* a : menu->actions()) {
            items << (a->isSeparator() ? QStringLiteral("-") : a->text());
            // Works in two directions: an item outside the list must have no keys, and undo and
            // redo must have some.
            EXPECT_EQ(a->shortcuts().isEmpty(), !withKeys.contains(a->objectName()))
                << a->text().toStdString();
        }
        EXPECT_EQ(items, menus[i]) << bar.value(i).toStdString();
    }
    for (QAction* a : w().popupMenu1()->actions()) {
        EXPECT_TRUE(a->shortcuts().isEmpty()) << a->text().toStdString();
    }
    // "Metoda výpočtu": the four methods with their orders, one group, Euler checked.
    QMenu* methods = w().menuBar()->actions().value(1)->menu()->actions().constLast()->menu();
    // The submenu is reached by its place, the last item of the second menu, and must be the very
    // object that methodMenu() returns.
    ASSERT_EQ(methods, w().methodMenu());
    QStringList methodItems;
    for (QAction* a : methods->actions()) {
        methodItems << a->text();
        EXPECT_TRUE(a->isCheckable()) << a->text().toStdString();
        // The right side is true for the first action only, so this demands that the first is
        // checked and that the others are not.
        EXPECT_EQ(a->isChecked(), a == methods->actions().constFirst()) << a->text().toStdString();
        EXPECT_EQ(a->actionGroup(), methods->actions().constFirst()->actionGroup());
        EXPECT_TRUE(a->shortcuts().isEmpty()) << a->text().toStdString();
    }
    EXPECT_EQ(methodItems,
              (QStringList{QStringLiteral("Eulerova metoda (1. řád)"),
                           QStringLiteral("Leapfrog (2. řád)"), QStringLiteral("PEFRL (4. řád)"),
                           QStringLiteral("IAS15 (15. řád, adaptivní krok)")}));
    // The comparison in the loop would also hold if no action had a group at all, null being equal
    // to null. This rules that out, and it must stand before the next line uses the pointer.
    ASSERT_NE(methods->actions().constFirst()->actionGroup(), nullptr);
    EXPECT_TRUE(methods->actions().constFirst()->actionGroup()->isExclusive());
    EXPECT_EQ(m().method, IntegrationMethod::Euler);
    // "Stopy" starts unchecked.
    EXPECT_TRUE(w().menuAction("toggleTrails")->isCheckable());
    EXPECT_FALSE(w().menuAction("toggleTrails")->isChecked());
    EXPECT_FALSE(m().trails.enabled());
    EXPECT_FALSE(window<QWidget>("EnergyWindow")->isVisible());
    THelp* help = window<THelp>("THelp");
    w().SpeedButton4Click();
    EXPECT_TRUE(help->isVisible());
    for (const char* heading :
         {"OVLÁDÁNÍ:", "MYŠ:", "HLAVNÍ NABÍDKA:", "PARAMETRY TĚLESA:", "PŘIDAT TĚLESO:"}) {
        EXPECT_TRUE(help->Memo1->toPlainText().contains(QString::fromUtf8(heading))) << heading;
    }
    EXPECT_TRUE(help->Memo1->isReadOnly());
    // The text has to grow with its window: at a height of 500 more than 400 must belong to it.
    // The new layout is applied only when events are processed, hence the call before measuring.
    help->resize(600, 500);
    QCoreApplication::processEvents();
    EXPECT_GT(help->Memo1->height(), 400);
}

// Starts the program itself instead of using the fixture, since the file must be in the folder
// before start-up. The values differ from the defaults, so a dialog filled from those would not
// pass.
TEST(SettingsDialogFilling, FollowsTheFileReadAtStartUp) {
    testing::TempFolder folder;
    SettingsRecord r = defaultSettings(PlatformFamily::NT);
    r.ShowVelocityVectors = false;
    r.MergeOnCollision = false;
    r.AnnihilateOnCollision = false;  // neither: the dialog settles on annihilation
    r.Kappa = 4321;
    testing::writeSettingsFile(folder, "config.cng", r);
    // Created before the program, because the start already shows a window for it to record. The
    // inner block ends the program's life before the driver's.
    ModalDriver driver;
    {
        auto started = testing::startApplicationIn(folder, 10);
        SidereonApplication& app = *started;
        EXPECT_TRUE(driver.seen.size() == 1 && driver.seen[0].kind == QStringLiteral("splash"));
        auto* o = static_cast<TOptions*>(app.window("TOptions"));
        EXPECT_FALSE(o->CheckBox1->isChecked());
        EXPECT_FALSE(o->Edit7->isEnabled());
        EXPECT_TRUE(o->CheckBox2->isChecked());
        EXPECT_EQ(o->Edit1->text(), QStringLiteral("4321"));
        EXPECT_TRUE(o->RadioButton2->isChecked());
        EXPECT_FALSE(app.model().settings.ShowVelocityVectors);
        // The file had neither way of collision set. The choice the dialog settles on also reaches
        // the model, so the two agree from the start.
        EXPECT_TRUE(app.model().settings.AnnihilateOnCollision);
        EXPECT_EQ(app.mainWindow().fieldEdit(ParameterFields::G)->text(), QStringLiteral("4321"));
    }
}

}  // namespace
}  // namespace sidereon
