// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands on the real window: one action each, the same action wherever
// it is placed, and menus that show no pictures and no keys but the undo ones.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <map>
#include <string>
#include <vector>

#include "commands/model.h"
#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "ui/main_window.h"

namespace sidereon {
namespace {

using Command = TForm1::Command;

class ActionsTest : public testing::WindowFixture {
  protected:
    // The four menus of the menu bar in their order.
    std::vector<QMenu*> barMenus() const {
        std::vector<QMenu*> out;
        for (QAction* a : window->menuBar()->actions()) {
            out.push_back(a->menu());
        }
        return out;
    }
    // Every menu a user sees: the menu bar's, "Metoda výpočtu" and the pop-up.
    std::vector<QMenu*> allMenus() const {
        std::vector<QMenu*> out = barMenus();
        out.push_back(window->methodMenu());
        out.push_back(window->popupMenu1());
        return out;
    }
    // The items that show a command: no separator, no submenu, no tool-bar field.
    std::vector<QAction*> placedCommandItems() const {
        std::vector<QAction*> out;
        std::vector<QWidget*> places{window->popupMenu1(), window->toolBar()};
        for (QMenu* m : barMenus()) {
            places.push_back(m);
        }
        for (QWidget* place : places) {
            for (QAction* a : place->actions()) {
                if (!a->isSeparator() && a->menu() == nullptr &&
                    qobject_cast<QWidgetAction*>(a) == nullptr) {
                    out.push_back(a);
                }
            }
        }
        return out;
    }
    QSet<QAction*> commandActions() const {
        QSet<QAction*> out;
        for (int i = 0; i < TForm1::kCommandCount; ++i) {
            out.insert(window->commandAction(static_cast<Command>(i)));
        }
        return out;
    }
};

TEST_F(ActionsTest, EveryCommandHasExactlyOneActionOwnedByTheWindow) {
    const QSet<QAction*> actions = commandActions();
    EXPECT_EQ(actions.size(), TForm1::kCommandCount);  // none shared between two commands
    EXPECT_FALSE(actions.contains(nullptr));
    QSet<QAction*> placed;
    for (QAction* a : placedCommandItems()) {
        EXPECT_TRUE(actions.contains(a))
            << "an item with an action of its own: " << a->text().toStdString();
        placed.insert(a);
    }
    EXPECT_EQ(placed, actions);  // every command is reachable, none from a copy
    for (QAction* a : actions) {
        EXPECT_EQ(a->parent(), window.get()) << a->objectName().toStdString();
    }
    // An item of the same text in two places is one command, so one action.
    std::map<QString, QAction*> byText;
    for (QAction* a : placedCommandItems()) {
        auto [it, fresh] = byText.emplace(a->text(), a);
        EXPECT_EQ(it->second, a) << a->text().toStdString();
    }
}

TEST_F(ActionsTest, ACommandReachedFromTwoPlacesIsTheSameAction) {
    QMenu* popup = window->popupMenu1();
    QToolBar* bar = window->toolBar();
    const std::vector<QMenu*> menus = barMenus();
    const struct {
        const char* what;
        QWidget* first;
        int firstIndex;
        QWidget* second;
        int secondIndex;
        Command command;
    } cases[] = {
        {"Start / Start(Stop)", popup, 0, bar, 0, Command::StartOrStop},
        {"Reset / Souřadnice na střed", popup, 1, bar, 2, Command::ResetView},
        {"Smazat vše / Smazat tělesa", popup, 2, bar, 3, Command::ClearBodies},
        {"Pomoc / Pomoc", menus.at(3), 0, bar, 10, Command::ShowHelp},
        {"Uložit / Uložit", popup, 7, menus.at(0), 4, Command::SaveSystem},
    };
    for (const auto& c : cases) {
        QAction* first = c.first->actions().value(c.firstIndex);
        QAction* second = c.second->actions().value(c.secondIndex);
        ASSERT_NE(first, nullptr) << c.what;
        EXPECT_EQ(first, second) << c.what;
        EXPECT_EQ(first, window->commandAction(c.command)) << c.what;
    }
    // The items' kept names lead to the same action.
    EXPECT_EQ(window->menuAction("Start1"), window->menuAction("SpeedButton1"));
    EXPECT_EQ(window->menuAction("Uloit1"), window->menuAction("Uloit2"));
    EXPECT_NE(window->menuAction("Nast1"), window->menuAction("Nahrt1"));  // texts of their own
}

// An action shared by several items runs the handler of the item chosen: a click on the
// pop-up's "Reset" is Reset1Click's, the tool-bar button's SpeedButton2Click's, and a call or
// a key the handler of the item the action is named after.
TEST_F(ActionsTest, EachItemOfASharedActionReachesItsOwnHandler) {
    QMenu* popup = window->popupMenu1();
    QMenu* help = barMenus().at(3);
    QToolBar* bar = window->toolBar();
    const struct {
        Command command;
        QWidget* place;
        const char* item;  // empty: the action's own handler
    } cases[] = {
        {Command::StartOrStop, popup, "Start1"},    {Command::StartOrStop, bar, ""},
        {Command::ResetView, popup, "Reset1"},      {Command::ResetView, bar, ""},
        {Command::ClearBodies, popup, "Smazatve1"}, {Command::ClearBodies, bar, ""},
        {Command::ShowHelp, help, "Pomoc2"},        {Command::ShowHelp, bar, ""},
        {Command::ShowMainMenu, popup, "Menu1"},    {Command::ShowMainMenu, nullptr, ""},
    };
    for (const auto& c : cases) {
        QAction* action = window->commandAction(c.command);
        const std::string what =
            action->objectName().toStdString() + " from " +
            (c.place != nullptr ? c.place->objectName().toStdString() : "a call");
        QStringList heard;
        const QMetaObject::Connection connection = QObject::connect(
            action, &QAction::triggered, [&] { heard << window->triggeringItem(action); });
        if (auto* menu = qobject_cast<QMenu*>(c.place)) {
            menu->popup(window->mapToGlobal(QPoint(100, 100)));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(menu)) << what;
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        } else if (c.place == bar) {
            QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
        } else {
            action->trigger();
        }
        QObject::disconnect(connection);
        EXPECT_EQ(heard, QStringList{QString::fromLatin1(c.item)}) << what;
        EXPECT_TRUE(window->triggeringItem(action).isEmpty()) << what;  // only while it runs
    }
    EXPECT_FALSE(model.run.Running());  // started from the pop-up, stopped from the tool bar
}

// Starting from the tool bar shows "Stop" in the pop-up, and the pop-up's item stops it
// again: one action, one state.
TEST_F(ActionsTest, TheRunStateShownInThePopUpFollowsTheToolBar) {
    AddBody(model, kRed, 0, 0, 10, 0, 1);
    QAction* item = window->popupMenu1()->actions().value(0);
    ASSERT_NE(item, nullptr);
    clickToolBar("SpeedButton1");
    window->refreshNow();
    EXPECT_TRUE(model.run.Running());
    EXPECT_EQ(item->text(), QStringLiteral("Stop"));
    item->trigger();
    window->refreshNow();
    EXPECT_FALSE(model.run.Running());
    EXPECT_EQ(item->text(), QStringLiteral("Start"));
    EXPECT_EQ(window->toolBar()->actions().value(0)->text(), QStringLiteral("Start"));
}

// A checked state is the action's: every place that shows the command shows it the same after
// the command is chosen from any of them, and the model follows.
TEST_F(ActionsTest, ACheckedStateAgreesWhereverItIsShown) {
    int checkable = 0;
    for (int i = 0; i < TForm1::kCommandCount; ++i) {
        QAction* action = window->commandAction(static_cast<Command>(i));
        if (!action->isCheckable()) {
            continue;
        }
        ++checkable;
        const QList<QObject*> places = action->associatedObjects();
        ASSERT_FALSE(places.isEmpty()) << action->objectName().toStdString();
        for (QObject* from : places) {
            const bool before = action->isChecked();
            if (auto* menu = qobject_cast<QMenu*>(from)) {
                menu->popup(window->mapToGlobal(QPoint(100, 100)));
                ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            } else if (auto* bar = qobject_cast<QToolBar*>(from)) {
                QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
            } else {
                continue;  // the menu bar's own entries carry no commands
            }
            EXPECT_NE(action->isChecked(), before) << action->objectName().toStdString();
            for (QObject* shown : places) {
                if (auto* bar = qobject_cast<QToolBar*>(shown)) {
                    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
                    ASSERT_NE(button, nullptr);
                    EXPECT_EQ(button->isChecked(), action->isChecked());
                }
            }
            if (action == window->commandAction(Command::ToggleTrails)) {
                EXPECT_EQ(model.trails.enabled(), action->isChecked());
            }
            const struct {
                Command command;
                bool ViewExtras::*flag;
            } extras[] = {{Command::TogglePreview, &ViewExtras::preview},
                          {Command::ToggleCentreOfMass, &ViewExtras::centreOfMass},
                          {Command::ToggleFollowCentre, &ViewExtras::followCentre},
                          {Command::ToggleScaleBar, &ViewExtras::scaleBar},
                          {Command::ToggleGrid, &ViewExtras::grid},
                          {Command::ToggleClock, &ViewExtras::clock}};
            for (const auto& e : extras) {
                if (action == window->commandAction(e.command)) {
                    EXPECT_EQ(model.extras.*e.flag, action->isChecked())
                        << action->objectName().toStdString();
                }
            }
            const struct {
                Command command;
                bool Classroom::*flag;
            } classroom[] = {{Command::ToggleTape, &Classroom::tape},
                             {Command::ToggleValues, &Classroom::values},
                             {Command::ToggleFollowedValues, &Classroom::followedOnly},
                             {Command::ToggleNames, &Classroom::names},
                             {Command::ToggleLargePrint, &Classroom::largePrint}};
            for (const auto& e : classroom) {
                if (action == window->commandAction(e.command)) {
                    EXPECT_EQ(model.classroom.*e.flag, action->isChecked())
                        << action->objectName().toStdString();
                }
            }
            if (action == window->commandAction(Command::ToggleShortLabels)) {
                EXPECT_EQ(model.classroom.vectorLabels == VectorLabels::Short, action->isChecked());
            }
            if (action == window->commandAction(Command::ToggleNoLabels)) {
                EXPECT_EQ(model.classroom.vectorLabels == VectorLabels::None, action->isChecked());
            }
        }
    }
    // "Stopy", then "Předpověď dráhy", "Těžiště", "Sledovat těžiště", "Měřítko", "Mřížka",
    // then the classroom's "Pravítko", "Hodnoty", "Jen sledované těleso", "Jména", "Velké
    // písmo", "Krátké popisky", "bez popisků", then "Čas".
    EXPECT_EQ(checkable, 14);
}

// No menu item shows a picture, not even one whose action the tool bar shows with one: each
// menu is drawn as a menu of the same items without pictures is.
TEST_F(ActionsTest, MenusShowNoPicturesAndNoKeysButTheUndoOnes) {
    const QSet<QAction*> undoItems{window->commandAction(Command::Undo),
                                   window->commandAction(Command::Redo)};
    int shared = 0;
    int index = 0;
    for (QMenu* menu : allMenus()) {
        ++index;
        QMenu plain(window.get());
        QActionGroup group(&plain);
        for (QAction* a : menu->actions()) {
            EXPECT_TRUE(a->icon().isNull() || !a->isIconVisibleInMenu()) << a->text().toStdString();
            EXPECT_EQ(a->shortcuts().isEmpty(), !undoItems.contains(a)) << a->text().toStdString();
            shared += a->icon().isNull() ? 0 : 1;
            if (a->isSeparator()) {
                plain.addSeparator();
            } else if (a->menu() != nullptr) {
                plain.addMenu(new QMenu(a->text(), &plain));
            } else {
                QAction* p = plain.addAction(a->text());
                p->setCheckable(a->isCheckable());
                p->setChecked(a->isChecked());
                p->setEnabled(a->isEnabled());
                p->setShortcuts(a->shortcuts());
                if (a->actionGroup() != nullptr) {
                    group.addAction(p);
                }
            }
        }
        plain.setSeparatorsCollapsible(menu->separatorsCollapsible());
        const QPoint at = window->mapToGlobal(QPoint(150, 150));
        menu->popup(at);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        const QImage shown = menu->grab().toImage();
        menu->close();
        plain.popup(at);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
        const QImage expected = plain.grab().toImage();
        plain.close();
        shown.save(testing::artifactPath(QStringLiteral("menu_%1_shown.png").arg(index)));
        if (shown != expected) {
            expected.save(testing::artifactPath(QStringLiteral("menu_%1_plain.png").arg(index)));
        }
        EXPECT_EQ(shown.size(), expected.size()) << index;
        EXPECT_TRUE(shown == expected) << "menu " << index << " differs from one without pictures";
    }
    EXPECT_EQ(shared, 4);  // Start, Reset, Smazat vše and Pomoc share the tool bar's pictures
}

}  // namespace
}  // namespace sidereon
