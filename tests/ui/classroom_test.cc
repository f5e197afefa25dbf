// SPDX-License-Identifier: GPL-3.0-or-later
// The classroom's additions on the real main window: "Krok" and its keys, "Rychlost",
// "Pravítko", "Hodnoty", "Jména", "Velké písmo" and "Krátké popisky".
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <bit>
#include <cmath>
#include <deque>
#include <optional>
#include <vector>

#include "commands/body_dialog_logic.h"
#include "commands/classroom.h"
#include "commands/method_choice.h"
#include "commands/mouse.h"
#include "commands/run_control.h"
#include "commands/system_commands.h"
#include "commands/view_commands.h"
#include "core/number_text.h"
#include "core/system_stats.h"
#include "render/frame_renderer.h"
#include "support/artifacts.h"
#include "support/systems.h"
#include "support/window_fixture.h"
#include "ui/program_settings.h"
#include "ui/tick_source.h"

namespace sidereon {
namespace {

using Command = TForm1::Command;

// Runs the event loop without pauses, so that a 1 ms timer gets its ticks.
void runEventLoop(int ms) {
    // The nested loop handles every event of the window, not just timers, so a running clock, the
    // step button's repeat and repaints all go on until the single shot quits it. The time is a
    // minimum in real milliseconds, so tests can rely on "at least some ticks" but not on an exact
    // number.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Every bit of every slot the step writes.
std::vector<std::uint64_t> bits(const Model& m) {
    // Eight entries for each slot from 1 to kMaxBodies: the active flag, then seven doubles as raw
    // 64-bit patterns. Inactive slots go in too, so leftovers in a freed slot must also agree.
    // Comparing patterns is stricter than comparing doubles: 0.0 and -0.0 count as different, and
    // two identical NaNs count as equal.
    std::vector<std::uint64_t> out;
    for (int n = 1; n <= kMaxBodies; ++n) {
        const Body& b = m.bodies.at(n);
        out.push_back(b.Active ? 1 : 0);
        for (double v : {b.X, b.Y, b.VX, b.VY, b.DVX, b.DVY, b.Mass}) {
            out.push_back(std::bit_cast<std::uint64_t>(v));
        }
    }
    return out;
}

// A copy of the window's model that tells the window nothing.
std::unique_ptr<Model> detachedCopy(const Model& m) {
    // The links to the window are cut before any caller runs the copy. A reference run happens in
    // the middle of a test on the real window, so a listener still attached could repaint it or
    // start its clock and spoil the comparison.
    auto copy = std::make_unique<Model>(m);
    copy->canvas.setListener(nullptr);
    copy->status.setListener(nullptr);
    copy->run.setListener(nullptr);
    copy->history.setListener(nullptr);
    copy->dialogs = nullptr;
    return copy;
}

// `ticks` ticks of a run from where the copy stands: Start, the clock's ticks, Stop.
void runTicks(Model& m, int ticks) {
    // Timer1Timer is called directly, so no real time passes and exactly `ticks` ticks are taken.
    // With 0 ticks the run is still started and stopped, which the slow paces below use as their
    // reference.
    ToggleRun(m);
    for (int i = 0; i < ticks; ++i) {
        Timer1Timer(m);
    }
    // ToggleRun goes both ways: if the run already stood after its ticks, a second toggle would
    // start it again, so it is called only while running.
    if (m.run.Running()) {
        ToggleRun(m);
    }
}

// Answers the file questions of LoadSystem and SaveSystem without a window. Open and save draw
// from one queue in order, so a test pushes one path before each call; with the queue empty the
// answer is nullopt, meaning no file was chosen.
class OneFile : public FileDialogs {
  public:
    std::optional<std::string> SaveDialog1Execute() override { return next(); }
    std::optional<std::string> OpenDialog1Execute() override { return next(); }
    std::deque<std::string> files;

  private:
    std::optional<std::string> next() {
        if (files.empty()) {
            return std::nullopt;
        }
        // Copied before pop_front, which destroys the element that front() refers to.
        std::string f = files.front();
        files.pop_front();
        return f;
    }
};

// The shared tools of these tests: pictures of the canvas, two ready-made systems, an answer for
// Qt's file dialogs and a mouse drag. The system helpers add to whatever the model already holds,
// so a test that loops over cases clears the bodies first.
class ClassroomTest : public testing::WindowFixture {
  protected:
    ClassroomTest() : WindowFixture(Options{true, true}) {}

    QImage shot() { return window->canvas()->picture(); }
    void save(const QImage& image, const char* name) {
        image.save(testing::artifactPath(QString::fromLatin1(name)));
    }
    // A colliding random system: the collision pass has work to do in the ticks compared.
    void addCollidingSystem() { testing::addRandomSystem(model, 24, 7, 150.0); }
    // A light body on a circular orbit 150 units from a heavier one, their discs apart.
    std::pair<int, int> addOrbit() {
        // The circular speed follows from v²/r = Kappa·M/r², so v = sqrt(Kappa·M/r) with M = 4 and
        // r = 150. It is given along Y, at a right angle to the line between the bodies, which
        // also makes the planet's Y change from the first tick.
        const double v = std::sqrt(model.settings.Kappa * 4 / 150);
        const int sun = AddBody(model, kRed, 0, 0, 0, 0, 4);
        const int planet = AddBody(model, kBlue, 150, 0, 0, v, 1);
        return {sun, planet};
    }
    // Once `dialog` is up, picks `name` and accepts.
    void answerWhenShown(QFileDialog* dialog, const QString& name) {
        // Must be called before the dialog is opened: opening blocks in the dialog's own event
        // loop, and that loop is what runs this zero-delay shot. Armed afterwards, it would come
        // too late and the test would hang. The dialog is also the context object, so the shot is
        // dropped if the dialog is destroyed first.
        QTimer::singleShot(0, dialog, [dialog, name] {
            if (!dialog->isVisible()) {
                ADD_FAILURE() << "dialog not shown";
                return;
            }
            dialog->selectFile(name);
            // Invoked by name because accept is protected in QFileDialog and can't be called from
            // here.
            QMetaObject::invokeMethod(dialog, "accept");
        });
    }
    void drag(QPoint from, QPoint to) {
        // The order a real mouse gives: press, a move halfway, a move to the end, release. As in
        // Qt's own events, a move names no button of its own but reports the left one as held, and
        // the release reports none held any more.
        sendToCanvas(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        sendToCanvas(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        sendToCanvas(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        sendToCanvas(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
};

// --- Krok ---

TEST_F(ClassroomTest, StepIsARunsTickBitForBitForEachMethod) {
    for (IntegrationMethod method :
         {IntegrationMethod::Euler, IntegrationMethod::Leapfrog, IntegrationMethod::Pefrl}) {
        // Each method starts from a cleared model and the same system arguments, so the bodies
        // merged under the previous method don't carry over.
        ClearBodies(model);
        addCollidingSystem();
        ChooseMethod(model, method);
        const int before = model.bodies.BodyCount;
        // Taken after the method is chosen and before the first click, so both sides start from
        // the same bits and use the same integrator. The copy then takes 40 ticks as one run while
        // the window takes them as 40 separate steps; starting and stopping between ticks must not
        // change the result.
        std::unique_ptr<Model> reference = detachedCopy(model);
        runTicks(*reference, 40);
        QToolButton* step = window->stepButton();
        ASSERT_NE(step, nullptr);
        for (int i = 0; i < 40; ++i) {
            QTest::mouseClick(step, Qt::LeftButton);
        }
        EXPECT_FALSE(model.run.Running());
        EXPECT_EQ(bits(model), bits(*reference)) << methodName(method);
        // Guards the test itself: if no bodies had merged, the equal bits would say nothing about
        // collisions.
        EXPECT_LT(model.bodies.BodyCount, before) << "the collision pass ran";
        EXPECT_EQ(model.bodies.BodyCount, reference->bodies.BodyCount);
    }
    save(shot(), "classroom_step.png");
}

TEST_F(ClassroomTest, StepWhileRunningStandsFirstThenTakesOneTick) {
    addCollidingSystem();
    clickToolBar("SpeedButton1");
    ASSERT_TRUE(model.run.Running());
    // Stopped straight after the start, before the event loop can deliver a tick. The model still
    // counts as running, which is the state the step button has to handle.
    window->timer1()->stop();  // no tick of the clock's own in between
    std::unique_ptr<Model> reference = detachedCopy(model);
    // The copy was taken while running, so this toggle makes it stand. Without it the toggle at
    // the start of runTicks would stop the run instead of starting it. The whole sequence is stop,
    // start, one tick, stop.
    ToggleRun(*reference);
    runTicks(*reference, 1);
    QTest::mouseClick(window->stepButton(), Qt::LeftButton);
    EXPECT_FALSE(model.run.Running());
    EXPECT_FALSE(window->timer1()->isActive());
    EXPECT_EQ(bits(model), bits(*reference));
}

TEST_F(ClassroomTest, HeldStepRepeatsAndStandsOnRelease) {
    addOrbit();
    // The step counter counts the ticks since the run last stood.
    const std::int32_t& ticks = model.step.StepCounter;
    ASSERT_EQ(ticks, 0);
    QToolButton* step = window->stepButton();
    QTest::mousePress(step, Qt::LeftButton);
    // Half the delay passes with the button held, and the counter must still be 0: the press alone
    // takes no tick, unlike the key press further down, which steps at once.
    runEventLoop(kStepRepeatDelayMs / 2);
    EXPECT_EQ(ticks, 0) << "no repeat before the delay";
    // The rest of the delay plus 200 ms for repeats. The check asks only for more than 5 ticks,
    // since the number that fits depends on the machine.
    runEventLoop(kStepRepeatDelayMs / 2 + 200);
    QTest::mouseRelease(step, Qt::LeftButton);
    const std::int32_t afterButton = ticks;
    EXPECT_GT(afterButton, 5) << "held, it repeats";
    runEventLoop(50);
    EXPECT_EQ(ticks, afterButton) << "it stands once released";

    // The Right-arrow key alike: one tick at once, then the repeat.
    QWidget* focus = QApplication::focusWidget();
    // Clicking the step button must leave the focus on the canvas; otherwise the key events below
    // would go to some other widget.
    ASSERT_EQ(focus, window->canvas());
    QTest::keyPress(focus, Qt::Key_Right);
    EXPECT_EQ(ticks, afterButton + 1);
    runEventLoop(kStepRepeatDelayMs + 200);
    QTest::keyRelease(focus, Qt::Key_Right);
    const std::int32_t afterKey = ticks;
    // More than 5 beyond the button's total, so the single tick of the key press can't satisfy it;
    // the repeat must have run as well.
    EXPECT_GT(afterKey, afterButton + 5);
    runEventLoop(50);
    EXPECT_EQ(ticks, afterKey);
    EXPECT_FALSE(model.run.Running());
}

// --- the keys ---

TEST_F(ClassroomTest, SpaceStartsAndStopsAndRightStepsOnlyWhileStanding) {
    // The tool tips must name the keys in Czech: "mezerník" is the space bar and "šipka vpravo"
    // the Right arrow.
    EXPECT_TRUE(window->commandAction(Command::StartOrStop)
                    ->toolTip()
                    .contains(QStringLiteral("mezerník")));
    EXPECT_TRUE(
        window->commandAction(Command::Step)->toolTip().contains(QStringLiteral("šipka vpravo")));
    addCollidingSystem();
    QWidget* surface = QApplication::focusWidget();
    ASSERT_EQ(surface, window->canvas());

    std::unique_ptr<Model> reference = detachedCopy(model);
    runTicks(*reference, 1);
    QTest::keyClick(surface, Qt::Key_Right);
    EXPECT_EQ(bits(model), bits(*reference)) << "Right is one tick";
    EXPECT_FALSE(model.run.Running());

    QTest::keyClick(surface, Qt::Key_Space);
    EXPECT_TRUE(model.run.Running());
    EXPECT_TRUE(window->timer1()->isActive());
    // With the clock stopped and the run still on, only the Right key could change the bodies, so
    // equal bits prove that it was ignored. The clock is started again before Space ends the run.
    window->timer1()->stop();
    const std::vector<std::uint64_t> running = bits(model);
    QTest::keyClick(surface, Qt::Key_Right);
    EXPECT_EQ(bits(model), running) << "Right does nothing while running";
    EXPECT_TRUE(model.run.Running());
    window->timer1()->start();
    QTest::keyClick(surface, Qt::Key_Space);
    EXPECT_FALSE(model.run.Running());

    // A text field with the focus keeps both keys.
    QLineEdit* zoom = window->fieldEdit(ParameterFields::Z);
    zoom->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), zoom);
    // From position 0 a Right key that reaches the field must move the cursor to 1. The unchanged
    // bits show that the same key did not also step the model.
    zoom->setCursorPosition(0);
    const std::vector<std::uint64_t> standing = bits(model);
    QTest::keyClick(zoom, Qt::Key_Right);
    EXPECT_EQ(zoom->cursorPosition(), 1);
    EXPECT_EQ(bits(model), standing);
    QTest::keyClick(zoom, Qt::Key_Space);
    EXPECT_FALSE(model.run.Running());
    EXPECT_TRUE(zoom->text().contains(QLatin1Char(' ')));
    // Takes the typed space back out, so the field is left with the text it had.
    zoom->undo();
}

// --- Rychlost ---

TEST_F(ClassroomTest, PaceRunsThatManyTicksPerClockTickAndKeepsEveryBit) {
    QSlider* slider = window->paceSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), kNormalPace);
    EXPECT_EQ(window->paceLabel()->text(), QStringLiteral("1×"));
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 5);
    // Each row gives the slider position, its label, the clock ticks sent and the model ticks
    // expected. Below 1× the clock ticks are counted and only whole groups make a model tick: at
    // ¼× three give 0 and eight give 2, at ½× five give 2. Above it each clock tick gives several:
    // at 8× three give 24.
    const struct {
        int pace;
        const char* text;
        int clockTicks;
        int ticks;
    } cases[] = {
        {0, "¼×", 3, 0}, {0, "¼×", 8, 2}, {1, "½×", 5, 2},  {2, "1×", 3, 3},
        {3, "2×", 3, 6}, {4, "4×", 2, 8}, {5, "8×", 3, 24},
    };
    for (const auto& c : cases) {
        ClearBodies(model);
        addCollidingSystem();
        // QSlider signals a change only when the value differs, and two rows in succession use ¼×.
        // Moving to another position first makes the second call a real change; for the normal
        // pace itself the detour is one step higher.
        slider->setValue(c.pace == kNormalPace ? kNormalPace + 1 : kNormalPace);
        slider->setValue(c.pace);  // a fresh count for each case
        EXPECT_EQ(window->paceLabel()->text(), QString::fromUtf8(c.text));
        std::unique_ptr<Model> reference = detachedCopy(model);
        runTicks(*reference, c.ticks);
        clickToolBar("SpeedButton1");
        window->timer1()->stop();  // the test is the clock
        for (int i = 0; i < c.clockTicks; ++i) {
            // Sends the timer's signal by hand, so the number of clock ticks is exact and the pace
            // logic behind the signal runs as it does in the program.
            emit window->timer1()->tick();
        }
        clickToolBar("SpeedButton1");
        EXPECT_EQ(bits(model), bits(*reference)) << c.text << " " << c.clockTicks;
    }
    slider->setValue(5);
    window->toolBar()->grab().save(testing::artifactPath(QStringLiteral("classroom_pace.png")));
    slider->setValue(kNormalPace);
}

// --- Pravítko ---

TEST_F(ClassroomTest, TheTapeMeasuresInModelUnitsUnderZoomAndPan) {
    model.settings.ShowVelocityVectors = false;
    model.settings.ShowAccelerationVectors = false;
    QAction* tape = window->menuAction("toggleTape");
    ASSERT_NE(tape, nullptr);
    EXPECT_FALSE(tape->isChecked());
    tape->trigger();
    ASSERT_TRUE(model.classroom.tape);
    const QPoint from(150, 200);
    const QPoint to(450, 200);
    drag(from, to);
    // The ends are turned into world points while the view is still as it was during the drag. The
    // checks after zooming, panning and following all compare against these two points and the
    // length between them.
    const WorldPoint a = ScreenToWorld(model.view, from.x(), from.y());
    const WorldPoint b = ScreenToWorld(model.view, to.x(), to.y());
    const double length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    ClassroomOverlay overlay = buildClassroomOverlay(model);
    ASSERT_TRUE(overlay.tape);
    EXPECT_EQ(overlay.tapeLabel.text, formatGeneral(length, 4, model.decimalSeparator));
    EXPECT_FALSE(dialog->isVisible()) << "a drag with the tape adds no body";
    QImage image = shot();
    // The drag runs level from x = 150 to 450 at y = 200, so (300, 200) is its midpoint and must
    // show the tape's colour.
    EXPECT_EQ(image.pixelColor(300, 200).rgb(), QColor::fromRgba(overlay.tapeColor).rgb());
    save(image, "classroom_tape.png");

    // Zoomed in twice and panned: the same length, the ends where the world points now fall.
    window->mouse()->FormMouseWheelUp();
    window->mouse()->FormMouseWheelUp();
    // Two wheel notches multiply the zoom by 1.1 each, from 1 to 1.21. The tape's 300 pixels
    // therefore become 363 on the screen, while its label, in model units, stays the same.
    ASSERT_NEAR(model.view.Zoom, 1.21, 1e-12);
    PanViewUp(model);
    overlay = buildClassroomOverlay(model);
    EXPECT_EQ(overlay.tapeLabel.text, formatGeneral(length, 4, model.decimalSeparator));
    const WorldPoint fa = WorldToScreenExact(model.view, a.x, a.y);
    const WorldPoint fb = WorldToScreenExact(model.view, b.x, b.y);
    EXPECT_NEAR(overlay.tapeFrom.x, fa.x, 1e-9);
    EXPECT_NEAR(overlay.tapeFrom.y, fa.y, 1e-9);
    EXPECT_NEAR(overlay.tapeTo.x, fb.x, 1e-9);
    EXPECT_NEAR(overlay.tapeTo.y, fb.y, 1e-9);
    EXPECT_NEAR(overlay.tapeTo.x - overlay.tapeFrom.x, 300 * 1.21, 1e-6);
    save(shot(), "classroom_tape_zoomed.png");

    // While the view follows a body of a run, the tape stays on the world points it measures.
    const int planet = addOrbit().second;
    model.bodies.FollowIndex = planet;
    const double offsetBefore = model.view.OffsetY;
    clickToolBar("SpeedButton1");
    runEventLoop(100);
    clickToolBar("SpeedButton1");
    // Without this the checks below could pass on a view that never moved.
    ASSERT_NE(model.view.OffsetY, offsetBefore) << "the view moved with the body";
    overlay = buildClassroomOverlay(model);
    EXPECT_EQ(overlay.tapeLabel.text, formatGeneral(length, 4, model.decimalSeparator));
    const WorldPoint ra = WorldToScreenExact(model.view, a.x, a.y);
    // Compared exactly, without a tolerance: the tape must keep the original world points and
    // convert them afresh, not correct a stored screen position as the view moves.
    EXPECT_EQ(overlay.tapeFrom.x, ra.x);
    EXPECT_EQ(overlay.tapeFrom.y, ra.y);

    tape->trigger();
    EXPECT_FALSE(buildClassroomOverlay(model).tape);
}

TEST_F(ClassroomTest, ATapeSnappedToBodiesFollowsThemWhileRunning) {
    const auto [sun, planet] = addOrbit();
    window->menuAction("toggleTape")->trigger();
    // Pressed on the planet's disc a pixel off its centre, released near the sun's.
    drag(centreOf(planet) + QPoint(1, 1), centreOf(sun) + QPoint(2, -1));
    // A tape end holds the slot of the body it snapped to, and 0 when it is bound to none, as the
    // deletion below shows. Both ends land a pixel or two off centre, yet the length must be
    // measured between the centres.
    ASSERT_EQ(model.classroom.measure.from.slot, planet);
    ASSERT_EQ(model.classroom.measure.to.slot, sun);
    EXPECT_FALSE(dialog->isVisible()) << "a press on a disc with the tape opens no dialog";
    EXPECT_EQ(buildClassroomOverlay(model).tapeLabel.text,
              formatGeneral(BodyDistance(model, sun, planet), 4, model.decimalSeparator));
    clickToolBar("SpeedButton1");
    runEventLoop(150);
    clickToolBar("SpeedButton1");
    ClassroomOverlay overlay = buildClassroomOverlay(model);
    EXPECT_TRUE(overlay.fromSnapped);
    EXPECT_TRUE(overlay.toSnapped);
    EXPECT_EQ(tapeLength(model), BodyDistance(model, sun, planet));
    const WorldPoint p =
        WorldToScreenExact(model.view, model.bodies[planet].X, model.bodies[planet].Y);
    EXPECT_EQ(overlay.tapeFrom.x, p.x);
    EXPECT_EQ(overlay.tapeFrom.y, p.y);
    save(shot(), "classroom_tape_snapped.png");
    // The planet goes: its end stays where it last stood.
    const WorldPoint last{model.bodies[planet].X, model.bodies[planet].Y};
    DeleteBody(model, planet);
    EXPECT_EQ(model.classroom.measure.from.slot, 0);
    const WorldPoint kept = tapeEndPoint(model, model.classroom.measure.from);
    EXPECT_EQ(kept.x, last.x);
    EXPECT_EQ(kept.y, last.y);
}

// --- Hodnoty, Jména ---

TEST_F(ClassroomTest, ValuesBesideTheDiscsAgreeWithTheStatistics) {
    addPreset(Preset::Lagrange);
    QAction* values = window->menuAction("toggleValues");
    ASSERT_NE(values, nullptr);
    EXPECT_TRUE(buildClassroomOverlay(model).labels.empty());
    const QImage without = shot();
    values->trigger();
    const SystemStats stats = ComputeSystemStats(model.bodies, model.settings.Kappa);
    ClassroomOverlay overlay = buildClassroomOverlay(model);
    ASSERT_EQ(static_cast<int>(overlay.labels.size()), model.bodies.BodyCount);
    // Labels exist only for active bodies and follow slot order, so `i` counts labels while `n`
    // counts slots. The two drift apart as soon as a slot is empty.
    int i = 0;
    for (int n = 1; n <= kMaxBodies; ++n) {
        const Body& b = model.bodies.at(n);
        if (!b.Active) {
            continue;
        }
        const double v = std::sqrt(b.VX * b.VX + b.VY * b.VY);
        const double r =
            std::sqrt((b.X - stats.cx) * (b.X - stats.cx) + (b.Y - stats.cy) * (b.Y - stats.cy));
        const ClassroomOverlay::Label& label = overlay.labels[static_cast<std::size_t>(i++)];
        EXPECT_EQ(label.text, "v=" + formatGeneral(v, 4, model.decimalSeparator) +
                                  " r=" + formatGeneral(r, 4, model.decimalSeparator));
        EXPECT_EQ(label.at.x, b.Shape.left + b.Shape.width + 3.0);
    }
    const QImage with = shot();
    EXPECT_NE(with, without);
    save(with, "classroom_values.png");

    // Only the followed body's, chosen in the same menu.
    model.bodies.FollowIndex = 2;
    window->menuAction("toggleFollowedValues")->trigger();
    overlay = buildClassroomOverlay(model);
    ASSERT_EQ(overlay.labels.size(), 1u);
    EXPECT_EQ(overlay.labels[0].text, valuesText(model, 2));
    values->trigger();
    EXPECT_TRUE(buildClassroomOverlay(model).labels.empty());
    EXPECT_EQ(shot(), without) << "off, the picture is as it was";
}

TEST_F(ClassroomTest, NamesAreEditedInTheDialogSavedBesideTheFileAndLoadedBack) {
    testing::TempFolder folder;
    const auto [sun, moon] = addOrbit();
    // Without "Jména" the dialog has no name field.
    sendToCanvas(QEvent::MouseButtonPress, centreOf(moon), Qt::LeftButton, Qt::LeftButton);
    sendToCanvas(QEvent::MouseButtonRelease, centreOf(moon), Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->nameEdit()->isHidden());
    dialog->Button2Click();

    window->menuAction("toggleNames")->trigger();
    ASSERT_TRUE(model.classroom.names);
    sendToCanvas(QEvent::MouseButtonPress, centreOf(moon), Qt::LeftButton, Qt::LeftButton);
    sendToCanvas(QEvent::MouseButtonRelease, centreOf(moon), Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(dialog->isVisible());
    ASSERT_FALSE(dialog->nameEdit()->isHidden());
    EXPECT_TRUE(dialog->nameEdit()->text().isEmpty());
    // A name with a tab is refused with a message and changes nothing.
    dialog->nameEdit()->setText(QStringLiteral("Mě\tsíc"));
    dialog->Button1Click();
    // The refusal raises exactly one message and leaves the dialog open, so the text can be
    // corrected. Later checks count on from this 1, because messages add up over the whole test.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, kInvalidNameText);
    EXPECT_TRUE(dialog->isVisible());
    dialog->nameEdit()->setText(QStringLiteral("Měsíc"));
    dialog->Button1Click();
    EXPECT_FALSE(dialog->isVisible());
    // Accepting the dialog must edit the moon, not add a body. With any count other than 2 the
    // check looks at slot 0 instead of the moon's slot.
    const int moonSlot = model.bodies.BodyCount == 2 ? moon : 0;
    ASSERT_EQ(model.classroom.bodyNames[static_cast<std::size_t>(moonSlot)], "Měsíc");
    SetBodyName(model, sun, "Slunce");
    const ClassroomOverlay overlay = buildClassroomOverlay(model);
    ASSERT_EQ(overlay.labels.size(), 2u);
    EXPECT_EQ(overlay.labels[0].text, "Slunce");
    EXPECT_EQ(overlay.labels[1].text, "Měsíc");
    EXPECT_EQ(overlay.labels[1].line, -1);
    window->menuAction("toggleValues")->trigger();
    save(shot(), "classroom_names.png");
    window->menuAction("toggleValues")->trigger();

    // Saved: the system's bytes as always, the names beside them.
    const std::string file = (folder / "soustava.pla").string();
    // Encoded before saving, to compare with the file byte for byte: names must not alter the
    // system file. They go into a second file with ".names" appended, which has a header line and
    // then one line per named body, its slot number first.
    const std::vector<std::uint8_t> systemBytes = encodeSystem(model);
    answerWhenShown(window->fileDialogs().SaveDialog1, QString::fromStdString(file));
    window->saveSystem();  // "Uložit", through the window's own file dialog
    const std::string saved = testing::TempFolder::read(file);
    EXPECT_EQ(saved, std::string(systemBytes.begin(), systemBytes.end()));
    EXPECT_EQ(testing::TempFolder::read(file + ".names"), "sidereon-names 1\n1 Slunce\n2 Měsíc\n");

    // Loaded back into a cleared window.
    ClearSystem(model);
    EXPECT_TRUE(model.classroom.bodyNames[1].empty()) << "the names go with their bodies";
    answerWhenShown(window->fileDialogs().OpenDialog1, QString::fromStdString(file));
    window->loadSystem();  // "Nahrát"
    EXPECT_EQ(model.bodies.BodyCount, 2);
    EXPECT_EQ(model.classroom.bodyNames[1], "Slunce");
    EXPECT_EQ(model.classroom.bodyNames[2], "Měsíc");
    // Still the one message from the refused tab, so this load raised none.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    save(shot(), "classroom_names_loaded.png");

    // A bad names file is refused with a message; the bodies load without names.
    testing::TempFolder::write(file + ".names", "sidereon-names 1\n2 Měsíc\n1 Slunce\n");
    answerWhenShown(window->fileDialogs().OpenDialog1, QString::fromStdString(file));
    window->loadSystem();
    EXPECT_EQ(model.bodies.BodyCount, 2);
    EXPECT_TRUE(model.classroom.bodyNames[1].empty());
    EXPECT_TRUE(model.classroom.bodyNames[2].empty());
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text, kNamesLoadErrorText);
    OneFile files;
    // So is one naming a body the file does not hold.
    testing::TempFolder::write(file + ".names", "sidereon-names 1\n3 Kometa\n");
    files.files.push_back(file);
    // Called directly with the queued path, so no Qt dialog opens; the error message still arrives
    // through the model's dialogs. The file holds two bodies, so a name for slot 3 fits none.
    LoadSystem(model, files);
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[2].text, kNamesLoadErrorText);

    // Saving without names leaves no names file where there was none ...
    const std::string other = (folder / "jina.pla").string();
    files.files.push_back(other);
    // The refused names files left every body unnamed, so the two saves differ only in whether a
    // names file already exists. The first must create none; the second must cut the old one down
    // to its header.
    SaveSystem(model, files);
    EXPECT_FALSE(std::filesystem::exists(other + ".names"));
    // ... and empties the one of the file it replaces, so no old name sticks to a new body.
    files.files.push_back(file);
    SaveSystem(model, files);
    EXPECT_EQ(testing::TempFolder::read(file + ".names"), "sidereon-names 1\n");
}

// --- Velké písmo ---

TEST_F(ClassroomTest, LargePrintDoublesTheTextsAndLeavesTheRestAsItWas) {
    model.settings.ShowVelocityVectors = false;
    model.settings.ShowAccelerationVectors = false;
    addOrbit();
    QAction* large = window->menuAction("toggleLargePrint");
    ASSERT_NE(large, nullptr);
    // Serves twice: as the picture that large print must not change while no text is drawn, and as
    // the background against which boxHeight finds the label's box.
    const QImage plain = shot();
    const int toolBarPixels = window->toolBar()->font().pixelSize();
    const int framePixels =
        takeSnapshot(model, window->canvas()->size(), window->palette(), window->canvas()->font())
            ->font.pixelSize();
    large->trigger();
    EXPECT_EQ(shot(), plain) << "a frame without texts is the same picture";
    EXPECT_EQ(
        takeSnapshot(model, window->canvas()->size(), window->palette(), window->canvas()->font())
            ->font.pixelSize(),
        2 * framePixels);
    EXPECT_EQ(window->toolBar()->font().pixelSize(), 2 * toolBarPixels);
    EXPECT_EQ(window->toolBar()->height(), 2 * TForm1::kToolBarHeight);

    // The values' box, measured in the picture: twice as tall.
    auto boxHeight = [&]() {
        // Starts one pixel inside the first label's corner and goes down while the picture differs
        // from `plain`; the first equal pixel is the box's lower edge. This holds only because
        // nothing moves between the pictures.
        const QImage image = shot();
        const ClassroomOverlay overlay = buildClassroomOverlay(model);
        const int x = static_cast<int>(overlay.labels.at(0).at.x) + 1;
        const int y = static_cast<int>(overlay.labels.at(0).at.y) + 1;
        int h = 0;
        while (y + h < image.height() &&
               image.pixelColor(x, y + h).rgb() != plain.pixelColor(x, y + h).rgb()) {
            ++h;
        }
        return h;
    };
    window->menuAction("toggleValues")->trigger();
    const int big = boxHeight();
    save(shot(), "classroom_large_print.png");
    window->grab().save(testing::artifactPath(QStringLiteral("classroom_large_print_window.png")));
    large->trigger();
    const int small = boxHeight();
    // Makes sure a box was really found, which also keeps the division below away from zero. The
    // ratio may lie between 1.75 and 2.25, as the heights are whole pixels.
    EXPECT_GT(small, 8);
    EXPECT_NEAR(static_cast<double>(big) / small, 2.0, 0.25);
    EXPECT_EQ(window->toolBar()->font().pixelSize(), toolBarPixels);
    EXPECT_EQ(window->toolBar()->height(), TForm1::kToolBarHeight);
}

// --- Krátké popisky ---

std::vector<std::string> texts(const Model& m) {
    // Reads the texts from the canvas's list of drawing operations rather than from pixels. They
    // are copied into strings, so a result stays valid after the next redraw replaces the list.
    std::vector<std::string> out;
    for (const DrawOp& op : m.canvas.ops()) {
        if (op.kind == DrawOp::Kind::Text) {
            out.emplace_back(op.textView());
        }
    }
    return out;
}

std::vector<std::array<int, 4>> lines(const Model& m) {
    // The end points of every line drawn, in a fixed order, so two drawings can be compared as a
    // whole even if their lines were drawn in a different sequence.
    std::vector<std::array<int, 4>> out;
    for (const DrawOp& op : m.canvas.ops()) {
        if (op.kind == DrawOp::Kind::Line) {
            out.push_back({op.x1, op.y1, op.x2, op.y2});
        }
    }
    std::sort(out.begin(), out.end());  // either overlay may be drawn first
    return out;
}

TEST_F(ClassroomTest, ShortLabelsHaveFourDigitsNoLabelsNoneAndTheArrowsStay) {
    testing::TempFolder folder;
    ProgramSettings settings(folder.path());
    window->useProgramSettings(&settings);
    // Both overlays are set off first because the tool bar buttons below toggle them; from a known
    // state one click each surely turns them on.
    model.settings.ShowVelocityVectors = false;
    model.settings.ShowAccelerationVectors = false;
    AddBody(model, kRed, 0, 0, 0, 0, 12.345678);
    AddBody(model, kBlue, 250, 0, 12.345678, 201.23456, 1.0 / 3);
    clickToolBar("SpeedButton7");
    clickToolBar("SpeedButton8");
    const std::vector<std::string> full = texts(model);
    const auto arrows = lines(model);
    ASSERT_EQ(full.size(), 8u);
    EXPECT_EQ(full[0], "m=12.345678");
    save(shot(), "classroom_labels_full.png");

    QAction* brief = window->menuAction("toggleShortLabels");
    QAction* none = window->menuAction("toggleNoLabels");
    ASSERT_NE(brief, nullptr);
    ASSERT_NE(none, nullptr);
    brief->trigger();
    std::vector<std::string> shortened = texts(model);
    ASSERT_EQ(shortened.size(), 8u);
    EXPECT_EQ(shortened[0], "m=12.35");
    // Entry 3 is the second body's velocity: 12.345678 and 201.23456 cut to four significant
    // digits give 12.35 and 201.2. The arrows must still match the full-label drawing, so only the
    // texts are rounded.
    EXPECT_EQ(shortened[3], "X=12.35 Y=201.2");
    EXPECT_EQ(lines(model), arrows);
    // A new ProgramSettings on the same folder reads what was stored there, so this proves the
    // choice was written and not merely kept in the object the window uses.
    EXPECT_EQ(ProgramSettings(folder.path()).vectorLabels(), VectorLabels::Short)
        << "remembered in sidereon.conf";
    save(shot(), "classroom_labels_short.png");

    none->trigger();
    EXPECT_TRUE(texts(model).empty());
    EXPECT_EQ(lines(model), arrows);
    EXPECT_FALSE(brief->isChecked()) << "one of the two at a time";
    EXPECT_EQ(ProgramSettings(folder.path()).vectorLabels(), VectorLabels::None);
    save(shot(), "classroom_labels_none.png");
    // A run's ticks draw the same.
    StepOnce(model);
    EXPECT_TRUE(texts(model).empty());
    EXPECT_FALSE(lines(model).empty());

    // Triggering the checked item again unchecks it, and with neither of the two chosen the labels
    // go back to full.
    none->trigger();
    EXPECT_EQ(ProgramSettings(folder.path()).vectorLabels(), VectorLabels::Full);
    // The next start takes the remembered choice.
    settings.setVectorLabels(VectorLabels::Short);
    window->useProgramSettings(&settings);
    EXPECT_TRUE(brief->isChecked());
    EXPECT_EQ(model.classroom.vectorLabels, VectorLabels::Short);
    // The window keeps a pointer to `settings`, a local of this test, so it must let go before the
    // object is destroyed.
    window->useProgramSettings(nullptr);
}

}  // namespace
}  // namespace sidereon
