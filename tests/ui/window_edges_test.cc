// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "commands/model.h"
#include "commands/run_control.h"
#include "files/records.h"
#include "support/artifacts.h"
#include "support/modal_driver.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "ui/application.h"
#include "ui/body_dialog.h"
#include "ui/canvas_widget.h"
#include "ui/main_window.h"
#include "ui/options_dialog.h"
#include "ui/spin_button.h"
#include "view/vector_overlay.h"

namespace sidereon {
namespace {

// The main window with its body dialog, driven through the window system as a user would.
class WindowEdgesTest : public testing::WindowFixture {
  protected:
    // The tests here read and close `dialog`, so the fixture is asked for the body dialog besides
    // the window.
    WindowEdgesTest() : WindowFixture(Options{.bodyDialog = true}) {}

    // A click at a point of `target`, delivered to the main window's native window, so that
    // Qt routes it (and propagates what the widget under the pointer ignores).
    void clickThroughWindow(QWidget* target, QPoint at, Qt::MouseButton button) {
        // The press goes to the native window, whose positions count from the window's own corner,
        // hence the mapping. Sending it straight to `target` would skip the routing between
        // overlapping widgets that these tests are about.
        const QPoint inWindow = target->mapTo(window.get(), at);
        QTest::mouseClick(window->windowHandle(), button, {}, inWindow);
    }
    // The match is exact, leading space included, and the first label found wins. With no match
    // the result is null, which the click and cursor tables assert against before they use the
    // widget.
    QLabel* toolBarLabel(const QString& text) {
        for (QLabel* l : window->toolBar()->findChildren<QLabel*>()) {
            if (l->text() == text) {
                return l;
            }
        }
        return nullptr;
    }
    // Right of the last widget on the tool bar: the bar's empty end.
    QPoint emptyEndOfToolBar() {
        // The search also returns nested widgets, whose geometry counts from their own parent, so
        // only visible direct children of the bar are measured. The point is halfway between the
        // last right edge and the bar's width: with widgets ending at 480 on a bar 640 wide, x is
        // 560.
        int right = 0;
        for (QWidget* child : window->toolBar()->findChildren<QWidget*>()) {
            if (child->isVisible() && child->parentWidget() == window->toolBar()) {
                right = std::max(right, child->geometry().right());
            }
        }
        return QPoint((right + window->toolBar()->width()) / 2, window->toolBar()->height() / 2);
    }
};

TEST_F(WindowEdgesTest, ClicksOnTheBarsNeverReachTheSurface) {
    // Discs lying beneath the bars must not take their presses either.
    auto bodyUnder = [&](QWidget* w, Color colour) {
        // mapTo() needs an ancestor, so the bars are descendants of the canvas. That is why a
        // press one of them ignores could propagate to the surface and act there.
        const QPoint p = w->mapTo(window->canvas(), w->rect().center());
        const WorldPoint at = ScreenToWorld(model.view, p.x(), p.y());
        const int s = AddBody(model, colour, at.x, at.y, 0, 0, 9);
        // Proves that the disc really lies beneath the widget. Otherwise the unchanged selection
        // checked further down would say nothing about discs.
        EXPECT_EQ(window->canvas()->discAt(p), s);
        return s;
    };
    bodyUnder(toolBarLabel(QStringLiteral(" G:")), kRed);
    bodyUnder(window->statusPanel(1), kBlue);
    ASSERT_GT(emptyEndOfToolBar().x(), 0);
    struct Case {
        const char* name;
        // Widget and point are functions, so both are looked up afresh for each click instead of
        // being held from before the simulation was started.
        std::function<QWidget*()> widget;
        std::function<QPoint(QWidget*)> point;
    };
    auto centre = [](QWidget* w) { return w->rect().center(); };
    const Case cases[] = {
        {"the tool bar's empty end", [&] { return window->toolBar(); },
         [&](QWidget*) { return emptyEndOfToolBar(); }},
        {"the label G", [&] { return toolBarLabel(QStringLiteral(" G:")); }, centre},
        {"the label Z", [&] { return toolBarLabel(QStringLiteral(" Z:")); }, centre},
        {"the label Ac", [&] { return toolBarLabel(QStringLiteral(" Ac:")); }, centre},
        {"status panel 0", [&] { return window->statusPanel(0); }, centre},
        {"status panel 1", [&] { return window->statusPanel(1); }, centre},
        {"status panel 2", [&] { return window->statusPanel(2); }, centre},
        {"status panel 3", [&] { return window->statusPanel(3); }, centre},
        {"the status bar's left end", [&] { return window->statusBar1(); },
         [](QWidget* w) { return QPoint(1, w->height() / 2); }},
    };
    // The same clicks are made in both run states. The button toggles, so it is pressed only when
    // the state differs from the wanted one, and the loop ends with the simulation running.
    for (bool running : {false, true}) {
        if (running != model.run.Running()) {
            window->SpeedButton1Click();
        }
        for (const Case& c : cases) {
            for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
                QWidget* w = c.widget();
                ASSERT_NE(w, nullptr) << c.name;
                bool sawDialog = false;
                bool sawPopup = false;
                // Whatever opened is recorded and closed, so that a modal one cannot hang.
                QTimer guard;
                // The timer also fires inside the nested event loop of a modal dialog or menu,
                // where the code after the click would not get its turn. It ticks every 10 ms and
                // the wait below lasts 30 ms, which leaves room for a late opening to be noticed.
                guard.setInterval(10);
                QObject::connect(&guard, &QTimer::timeout, [&] {
                    if (dialog->isVisible()) {
                        sawDialog = true;
                        dialog->Button2Click();
                    }
                    if (window->popupMenu1()->isVisible()) {
                        sawPopup = true;
                        window->popupMenu1()->close();
                    }
                });
                guard.start();
                // The state is taken anew before each click, so a failure names the one click that
                // changed it and does not carry over to the following cases.
                const int before = model.bodies.SelectedBody;
                const std::string panelBefore(model.status.panel(3));
                clickThroughWindow(w, c.point(w), button);
                QTest::qWait(30);
                guard.stop();
                const std::string where = std::string(c.name) + (running ? ", running" : "") +
                                          (button == Qt::LeftButton ? ", left" : ", right");
                EXPECT_FALSE(sawDialog) << where;
                EXPECT_FALSE(sawPopup) << where;
                EXPECT_EQ(model.run.Running(), running) << where;
                EXPECT_EQ(model.status.panel(3), panelBefore) << where;
                EXPECT_EQ(model.bodies.SelectedBody, before) << where;
            }
        }
    }
    // Stops the simulation that the second pass left running, so the surface is tried in the
    // stopped state.
    window->SpeedButton1Click();

    // The empty surface still takes both buttons.
    QPoint empty(300, 200);
    // Neither a child widget nor a disc may lie at the point, slot 0 standing for no disc. The
    // clicks below then reach the bare surface, and they show that the silence of the bars is not
    // due to clicks that never arrive.
    ASSERT_EQ(window->canvas()->childAt(empty), nullptr);
    ASSERT_EQ(window->canvas()->discAt(empty), 0);
    clickThroughWindow(window->canvas(), empty, Qt::RightButton);
    EXPECT_TRUE(window->popupMenu1()->isVisible());
    // The menu is closed before the next click, since an open popup would take that click itself.
    window->popupMenu1()->close();
    clickThroughWindow(window->canvas(), empty, Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    dialog->Button2Click();
}

TEST_F(WindowEdgesTest, ThePointerIsTheArrowOverBarsAndButtons) {
    const int s = AddBody(model, kRed, 0, 0, 0, 0, 25);
    // The surface shows its hand over a disc; nothing over it may inherit that.
    QTest::mouseMove(window->windowHandle(), window->canvas()->mapTo(window.get(), centreOf(s)));
    // Without the hand on the surface, the arrow checks below would pass even for widgets that
    // inherit their cursor.
    ASSERT_EQ(window->canvas()->cursor().shape(), Qt::PointingHandCursor);
    std::vector<std::pair<QString, QWidget*>> widgets = {
        {QStringLiteral("tool bar"), window->toolBar()},
        {QStringLiteral("status bar"), window->statusBar1()},
        {QStringLiteral("label G"), toolBarLabel(QStringLiteral(" G:"))},
        {QStringLiteral("label Ac"), toolBarLabel(QStringLiteral(" Ac:"))},
        {QStringLiteral("up"), window->arrowButton("Up")},
        {QStringLiteral("down"), window->arrowButton("Down")},
        {QStringLiteral("spin up"), window->spinButton(ParameterFields::Z)->upButton()},
        {QStringLiteral("spin down"), window->spinButton(ParameterFields::Ac)->downButton()},
    };
    for (int i = 0; i < 4; ++i) {
        widgets.emplace_back(QStringLiteral("panel %1").arg(i), window->statusPanel(i));
    }
    for (QToolButton* b : window->toolBar()->findChildren<QToolButton*>()) {
        widgets.emplace_back(QStringLiteral("tool button ") + b->toolTip(), b);
    }
    for (const auto& [name, w] : widgets) {
        ASSERT_NE(w, nullptr) << name.toStdString();
        EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor) << name.toStdString();
    }
    // An edit field shows its own text cursor, never the surface's.
    for (auto f : {ParameterFields::G, ParameterFields::Z, ParameterFields::Ac}) {
        EXPECT_EQ(window->fieldEdit(f)->cursor().shape(), Qt::IBeamCursor);
    }
}

TEST_F(WindowEdgesTest, ThePopUpMenuShowsItsClosingSeparator) {
    QMenu* menu = window->popupMenu1();
    // popup() returns at once, unlike exec(), so the test goes on while the menu is open.
    menu->popup(window->mapToGlobal(QPoint(200, 200)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 9);
    int separators = 0;
    // Starting at -1 lets a first item at row 0 pass. QRect's bottom is top + height - 1, so an
    // item right below one that ends at row 19 starts at row 20 and passes, while an overlapping
    // one fails.
    int lastBottom = -1;
    for (QAction* a : actions) {
        const QRect r = menu->actionGeometry(a);
        EXPECT_GT(r.height(), 0) << (a->isSeparator() ? "separator" : a->text().toStdString());
        EXPECT_GT(r.top(), lastBottom);  // shown in the listed order, none collapsed
        lastBottom = r.bottom();
        separators += a->isSeparator() ? 1 : 0;
    }
    EXPECT_EQ(separators, 3);
    // A QMenu may hide a separator at its end as superfluous, so the last entry is the one most
    // easily lost. The geometry loop above has already required it to have a height.
    ASSERT_TRUE(actions.last()->isSeparator());
    QImage shot = menu->grab().toImage();
    shot.save(testing::artifactPath(QStringLiteral("popup_menu.png")));
    menu->close();
}

TEST_F(WindowEdgesTest, AChangeOfSizeEmptiesTheSurface) {
    AddBody(model, kRed, 0, 0, 30, 0, 1);
    // The body's speed of 30 gives the vectors something to draw. The first press starts the run
    // and the second stops it.
    window->SpeedButton1Click();
    window->SpeedButton1Click();  // stopped: the vectors are drawn
    // The overlay must hold something first, or finding it empty after the resize would prove
    // nothing.
    ASSERT_FALSE(model.canvas.ops().empty());
    window->resize(window->width() + 40, window->height() + 30);
    QCoreApplication::processEvents();
    // The view takes the width of the whole frame, borders included, not that of the client area.
    EXPECT_EQ(model.view.Width, window->frameGeometry().width());
    EXPECT_TRUE(model.canvas.ops().empty());
    // A move alone keeps the overlay.
    window->SpeedButton7Click();
    window->SpeedButton7Click();
    ASSERT_FALSE(model.canvas.ops().empty());
    window->move(window->pos() + QPoint(5, 5));
    QCoreApplication::processEvents();
    EXPECT_FALSE(model.canvas.ops().empty());
}

// What the canvas shows at a point inside a large disc that its velocity vector crosses.
class PaintOrderTest : public WindowEdgesTest {
  protected:
    void SetUp() override {
        WindowEdgesTest::SetUp();
        // With the acceleration vectors off, the blue expected at the sampled point can only come
        // from the velocity vector, and the red from the disc.
        model.settings.ShowAccelerationVectors = false;
        model.settings.VelocityVectorScale = 1;
        slot = AddBody(model, Color::rgb(255, 0, 0), 0, 0, 90, 0, 100);  // 100 px wide
    }
    QColor insideDisc() {
        const Disc& d = model.bodies[slot].Shape;
        QImage image = window->canvas()->grab().toImage();
        // The sample lies on the middle row, 10 pixels from the centre on the side the vector
        // points to. For a disc 100 wide that is left + 60 while VX is 90, and left + 40 once a
        // reversal has made it -90.
        const int along = model.bodies[slot].VX > 0 ? 10 : -10;  // a reversal turns it round
        return image.pixelColor(d.left + d.width / 2 + along, d.top + d.height / 2);
    }
    int slot = 0;
};

TEST_F(PaintOrderTest, VectorsDrawnAfterTheDiscsLieOnTopOfThem) {
    struct Case {
        const char* name;
        std::function<void(Model&)> draw;
        QColor expected;
    };
    // The cases run in order on one model. The reversal does not clear the canvas first, so it
    // draws over what the first case left, and the later cases see the velocity pointing left.
    const Case cases[] = {
        {"discs repainted, then the vectors",
         [](Model& m) {
             ClearCanvas(m);
             RefreshBodies(m);
             DrawVelocityVectors(m);
         },
         QColor(0, 0, 255)},
        {"the reversal while stopped", [](Model& m) { ReverseVelocities(m); }, QColor(0, 0, 255)},
        {"the vectors, then the discs repainted (a tick)",
         [](Model& m) {
             ClearCanvas(m);
             DrawVelocityVectors(m);
             RefreshBodies(m);
         },
         QColor(255, 0, 0)},
        {"the vectors after a clear alone",
         [](Model& m) {
             ClearCanvas(m);
             DrawVelocityVectors(m);
         },
         QColor(0, 0, 255)},
    };
    for (const Case& c : cases) {
        c.draw(model);
        EXPECT_EQ(insideDisc(), c.expected) << c.name;
    }
    // A second reversal turns the velocity to the right again for the saved picture.
    ReverseVelocities(model);
    window->canvas()->grab().save(testing::artifactPath(QStringLiteral("vector_over_disc.png")));
}

TEST_F(PaintOrderTest, ARunningTickLeavesTheDiscsOnTop) {
    window->SpeedButton1Click();
    // The tick is made by a direct call and checked at once, with no turn of the event loop in
    // between.
    RunTick(model);
    EXPECT_EQ(insideDisc(), QColor(255, 0, 0));
    window->SpeedButton1Click();  // the stopped picture draws the vectors last
    EXPECT_EQ(insideDisc(), QColor(0, 0, 255));
}

// The whole program in a working folder whose settings differ from the defaults only in
// the background colour.
TEST(SettingsDefault, RepaintsTheWindowWhenOnlyTheColourChanges) {
    testing::TempFolder folder;
    SettingsRecord r = defaultSettings(PlatformFamily::NT);
    // Copied before the colour is changed, to be compared with what the button restores.
    const SettingsRecord defaults = r;
    r.BackgroundColor = Color::rgb(0, 0, 0);
    testing::writeSettingsFile(folder, "config.cng", r);
    // Declared outside the block, so it outlives the application started inside.
    testing::ModalDriver driver;
    {
        auto started = testing::startApplicationIn(folder, 10);
        SidereonApplication& app = *started;
        TForm1& w = app.mainWindow();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // What the screen shows, not a fresh rendering of the model.
        auto shown = [&] {
            QPoint at = w.canvas()->mapTo(&w, QPoint(300, 200));
            return w.screen()->grabWindow(w.winId()).toImage().pixelColor(at);
        };
        // Painting reaches the screen some time after the window is exposed, so the colour is
        // waited for. Black also shows that the file's setting was taken up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == QColor(0, 0, 0); }));
        auto* o = static_cast<TOptions*>(app.window("TOptions"));
        // The dialog has the focus, as when the user works in it: no change of the active
        // window repaints the main window behind the test's back.
        o->show();
        o->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(o));
        QTest::mouseClick(o->Button4, Qt::LeftButton);
        // The model must have its default colour back before the screen is judged, which separates
        // a setting that was not restored from a window that was not repainted.
        ASSERT_EQ(app.model().settings.BackgroundColor, defaults.BackgroundColor);
        // grab() renders the canvas afresh into an image, which gives the colour the screen should
        // come to show. It must differ from black, or the wait below would succeed on the old
        // picture.
        const QColor expected = w.canvas()->grab().toImage().pixelColor(300, 200);
        ASSERT_NE(expected, QColor(0, 0, 0));
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == expected; }, 2000))
            << shown().name().toStdString() << " instead of " << expected.name().toStdString();
        w.screen()->grabWindow(w.winId()).save(
            testing::artifactPath(QStringLiteral("default_repaints.png")));
        o->hide();
    }
    // The block's end has destroyed the application object, and no top-level window may outlive
    // it.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

}  // namespace
}  // namespace sidereon
