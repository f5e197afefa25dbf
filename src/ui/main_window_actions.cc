// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's commands, one action each, from one table; then the menu bar, the pop-up
// menu and the tool bar, each a table of its items in the order they appear, naming the
// command each item shows. Every text the window's commands show is in these tables, marked
// for translation in the window's context.
#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "commands/method_choice.h"
#include "commands/model.h"
#include "ui/canvas_widget.h"
#include "ui/model_texts.h"
#include "ui/plain_menu.h"
#include "ui/retranslate.h"
#include "ui/text.h"
#include "ui/tool_icons.h"

namespace sidereon {

namespace {

using Command = TForm1::Command;

// One row describes one command completely; createActions turns it into the single QAction that
// the menus and the tool bar then share. Adding a command takes an enumerator and a row here, plus
// an Item wherever it should appear.
struct CommandEntry {
    // Also the index of the action's slot in actions_, so the order of rows is free but no command
    // may have two rows.
    Command command;
    // The action's object name: the kept name of its tool-bar button, or else of its
    // item in the menu bar, or else in the pop-up.
    const char* name;
    // QT_TRANSLATE_NOOP only marks the literal for extraction and leaves it as it is, so this
    // holds the source text and the translation has to be looked up at run time.
    const char* text;
    // The tool bar's hint and picture; none for a command only the menus show.
    const char* hint;
    // Tested apart from the hint when the action is built, so a row may give either without the
    // other.
    std::optional<ToolIcon> icon;
    // Qt flips the check of a checkable action before it emits triggered, so the handler of such a
    // row finds the new state already set.
    bool checkable;
    // The handler of the item the action is named after.
    void (TForm1::*handler)();
};

// Every command of the main window, once.
const CommandEntry kCommands[] = {
    {Command::StartOrStop, "SpeedButton1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Start"),
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Start(Stop) – mezerník"), ToolIcon::StartStop, false,
     &TForm1::SpeedButton1Click},
    {Command::ResetView, "SpeedButton2", QT_TRANSLATE_NOOP("sidereon::TForm1", "Reset"),
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Souřadnice na střed"), ToolIcon::ResetView, false,
     &TForm1::SpeedButton2Click},
    {Command::ClearBodies, "SpeedButton3", QT_TRANSLATE_NOOP("sidereon::TForm1", "Smazat vše"),
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Smazat tělesa"), ToolIcon::ClearBodies, false,
     &TForm1::SpeedButton3Click},
    {Command::ReverseVelocities, "SpeedButton5",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Opačná rychlost"),
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Opačná rychlost"), ToolIcon::Reverse, false,
     &TForm1::SpeedButton5Click},
    {Command::ToggleVelocityVectors, "SpeedButton7",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Vek. rychlosti"),
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Vek. rychlosti"), ToolIcon::VelocityVectors, false,
     &TForm1::SpeedButton7Click},
    {Command::ToggleAccelerationVectors, "SpeedButton8",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Vek. Zrychlení"),
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Vek. Zrychlení"), ToolIcon::AccelerationVectors, false,
     &TForm1::SpeedButton8Click},
    {Command::ToggleFullScreen, "SpeedButton6",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Celá obrazovka"),
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Celá obrazovka"), ToolIcon::FullScreen, false,
     &TForm1::SpeedButton6Click},
    {Command::ShowHelp, "SpeedButton4", QT_TRANSLATE_NOOP("sidereon::TForm1", "Pomoc"),
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Pomoc"), ToolIcon::Help, false,
     &TForm1::SpeedButton4Click},
    {Command::NewProject, "NovProjekt1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Nový Projekt"),
     nullptr, std::nullopt, false, &TForm1::NovProjekt1Click},
    {Command::ShowPresets, "HotovSystmy1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Hotové Systémy"),
     nullptr, std::nullopt, false, &TForm1::HotovSystmy1Click},
    {Command::LoadSystem, "Nahrt1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Nahrát"), nullptr,
     std::nullopt, false, &TForm1::Nahrt1Click},
    {Command::SaveSystem, "Uloit2", QT_TRANSLATE_NOOP("sidereon::TForm1", "Uložit"), nullptr,
     std::nullopt, false, &TForm1::Uloit2Click},
    {Command::SavePicture, "savePicture", QT_TRANSLATE_NOOP("sidereon::TForm1", "Uložit obrázek…"),
     nullptr, std::nullopt, false, &TForm1::savePicture},
    {Command::Exit, "Odejt1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Odejít..."), nullptr,
     std::nullopt, false, &TForm1::Odejt1Click},
    {Command::ShowSettings, "Nastaven1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Nastavení"),
     nullptr, std::nullopt, false, &TForm1::Nastaven1Click},
    {Command::ShowEnergy, "showEnergy", QT_TRANSLATE_NOOP("sidereon::TForm1", "Energie a hybnost"),
     nullptr, std::nullopt, false, &TForm1::showEnergy},
    {Command::Undo, "undo", QT_TRANSLATE_NOOP("sidereon::TForm1", "Zpět"), nullptr, std::nullopt,
     false, &TForm1::undo},
    {Command::Redo, "redo", QT_TRANSLATE_NOOP("sidereon::TForm1", "Znovu"), nullptr, std::nullopt,
     false, &TForm1::redo},
    {Command::ToggleToolBar, "ToolBar2", QT_TRANSLATE_NOOP("sidereon::TForm1", "ToolBar"), nullptr,
     std::nullopt, false, &TForm1::ToolBar2Click},
    {Command::ToggleStatusBar, "StatusBar2", QT_TRANSLATE_NOOP("sidereon::TForm1", "StatusBar"),
     nullptr, std::nullopt, false, &TForm1::StatusBar2Click},
    {Command::ToggleArrows, "ipky1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Šipky"), nullptr,
     std::nullopt, false, &TForm1::ipky1Click},
    {Command::ToggleTrails, "toggleTrails", QT_TRANSLATE_NOOP("sidereon::TForm1", "Stopy"), nullptr,
     std::nullopt, true, &TForm1::toggleTrails},
    {Command::TrailLength, "chooseTrailLength",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Délka stop…"), nullptr, std::nullopt, false,
     &TForm1::chooseTrailLength},
    {Command::ClearTrails, "clearTrails", QT_TRANSLATE_NOOP("sidereon::TForm1", "Smazat stopy"),
     nullptr, std::nullopt, false, &TForm1::clearTrails},
    {Command::TogglePreview, "togglePreview",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Předpověď dráhy"), nullptr, std::nullopt, true,
     &TForm1::togglePreview},
    {Command::PreviewLength, "choosePreviewLength",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Délka předpovědi…"), nullptr, std::nullopt, false,
     &TForm1::choosePreviewLength},
    {Command::ToggleCentreOfMass, "toggleCentreOfMass",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Těžiště"), nullptr, std::nullopt, true,
     &TForm1::toggleCentreOfMass},
    {Command::ToggleFollowCentre, "toggleFollowCentre",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Sledovat těžiště"), nullptr, std::nullopt, true,
     &TForm1::toggleFollowCentre},
    {Command::ToggleScaleBar, "toggleScaleBar", QT_TRANSLATE_NOOP("sidereon::TForm1", "Měřítko"),
     nullptr, std::nullopt, true, &TForm1::toggleScaleBar},
    {Command::ToggleGrid, "toggleGrid", QT_TRANSLATE_NOOP("sidereon::TForm1", "Mřížka"), nullptr,
     std::nullopt, true, &TForm1::toggleGrid},
    {Command::ToggleClock, "toggleClock", QT_TRANSLATE_NOOP("sidereon::TForm1", "Čas"), nullptr,
     std::nullopt, true, &TForm1::toggleClock},
    {Command::ResetClock, "resetClock", QT_TRANSLATE_NOOP("sidereon::TForm1", "Vynulovat čas"),
     nullptr, std::nullopt, false, &TForm1::resetClock},
    {Command::ShowAbout, "Oprogramu1", QT_TRANSLATE_NOOP("sidereon::TForm1", "O programu"), nullptr,
     std::nullopt, false, &TForm1::Oprogramu1Click},
    {Command::ShowMainMenu, "Menu1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Menu"), nullptr,
     std::nullopt, false, &TForm1::Menu1Click},
    {Command::LoadSystemFromPopup, "Nast1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Načíst"),
     nullptr, std::nullopt, false, &TForm1::Nast1Click},
    {Command::RecordVideo, "toggleRecording",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Nahrávat video…"), nullptr, std::nullopt, false,
     &TForm1::toggleRecording},
    {Command::Step, "stepOnce", QT_TRANSLATE_NOOP("sidereon::TForm1", "Krok"),
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Krok – šipka vpravo"), ToolIcon::Step, false,
     &TForm1::stepOnce},
    {Command::ToggleTape, "toggleTape", QT_TRANSLATE_NOOP("sidereon::TForm1", "Pravítko"), nullptr,
     std::nullopt, true, &TForm1::toggleTape},
    {Command::ToggleValues, "toggleValues", QT_TRANSLATE_NOOP("sidereon::TForm1", "Hodnoty"),
     nullptr, std::nullopt, true, &TForm1::toggleValues},
    {Command::ToggleFollowedValues, "toggleFollowedValues",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Jen sledované těleso"), nullptr, std::nullopt, true,
     &TForm1::toggleFollowedValues},
    {Command::ToggleNames, "toggleNames", QT_TRANSLATE_NOOP("sidereon::TForm1", "Jména"), nullptr,
     std::nullopt, true, &TForm1::toggleNames},
    {Command::ToggleLargePrint, "toggleLargePrint",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Velké písmo"), nullptr, std::nullopt, true,
     &TForm1::toggleLargePrint},
    {Command::ToggleShortLabels, "toggleShortLabels",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Krátké popisky"), nullptr, std::nullopt, true,
     &TForm1::toggleShortLabels},
    {Command::ToggleNoLabels, "toggleNoLabels",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "bez popisků"), nullptr, std::nullopt, true,
     &TForm1::toggleNoLabels},
};
// The count is the value of the last enumerator plus one: ToggleNoLabels is 43, so 44 rows are
// needed. An enumerator added after it has to move kCommandCount too, because actions_ is sized by
// it. Only the number of rows is checked here; a command listed twice in place of another is left
// to the assertion in createActions.
static_assert(std::size(kCommands) == TForm1::kCommandCount, "one row per command");

// An item of a menu or of the tool bar: its kept name, the command it shows and, in a menu,
// the handler of that name; a row without a name is a separator. A tool-bar button runs its
// command's handler, which is the button's own.
struct Item {
    // Becomes a key of itemActions_, where a later insert replaces an earlier one. A name used in
    // several tables must therefore belong to the same command in each, as "SpeedButton1" does in
    // kCommands and kToolBarItems.
    const char* name;
    // Not read for a separator.
    Command command;
    // Stays null in tool-bar rows, which never enter menuItems_. A menu row must set it, since
    // runCommand calls what it finds there without testing it.
    void (TForm1::*handler)() = nullptr;
};
// StartOrStop is only a filler: each loop over the items tests the name first and goes on to the
// next row before it reads the command.
constexpr Item kSeparator{nullptr, Command::StartOrStop};

// The names here equal the object names of the actions in kCommands, so no handler is needed: a
// button press falls back to the handler of the command's own row.
const Item kToolBarItems[] = {
    {"SpeedButton1", Command::StartOrStop},
    {"stepOnce", Command::Step},
    {"SpeedButton2", Command::ResetView},
    {"SpeedButton3", Command::ClearBodies},
    kSeparator,
    {"SpeedButton5", Command::ReverseVelocities},
    {"SpeedButton7", Command::ToggleVelocityVectors},
    {"SpeedButton8", Command::ToggleAccelerationVectors},
    {"SpeedButton6", Command::ToggleFullScreen},
    kSeparator,
    {"SpeedButton4", Command::ShowHelp},
};

// Items here can share an action with the menu bar and still keep a name and handler of their own:
// "Uloit1" shows the action named "Uloit2" but runs Uloit1Click. "Nast1" needs a command of its
// own because one action has one text, and "Načíst" differs from "Nahrát".
const Item kPopupItems[] = {
    {"Start1", Command::StartOrStop, &TForm1::Start1Click},
    {"Reset1", Command::ResetView, &TForm1::Reset1Click},
    {"Smazatve1", Command::ClearBodies, &TForm1::Smazatve1Click},
    kSeparator,
    {"Menu1", Command::ShowMainMenu, &TForm1::Menu1Click},
    kSeparator,
    {"Nast1", Command::LoadSystemFromPopup, &TForm1::Nast1Click},
    {"Uloit1", Command::SaveSystem, &TForm1::Uloit1Click},
    kSeparator,
};

// A top-level menu of the menu bar; the order of kMenus is their order on the bar.
struct Menu {
    // createMenuBar looks up "toolsMenu" and "helpMenu" by this name to append the submenus, and
    // uses the result without a null test, so renaming either means changing the lookup as well.
    const char* name;  // the menu's object name
    const char* caption;
    // Rows in display order, with kSeparator between groups; a vector because the menus differ in
    // length.
    std::vector<Item> items;
};

// In these menus "Pomoc2" is the one item whose name differs from its action's, which is
// "SpeedButton4"; choosing it runs Pomoc2Click, while the tool-bar button runs SpeedButton4Click.
// The method and language submenus are not listed, as their entries are not Commands.
const Menu kMenus[] = {
    {"fileMenu",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Soubor"),
     {{"NovProjekt1", Command::NewProject, &TForm1::NovProjekt1Click},
      {"HotovSystmy1", Command::ShowPresets, &TForm1::HotovSystmy1Click},
      kSeparator,
      {"Nahrt1", Command::LoadSystem, &TForm1::Nahrt1Click},
      {"Uloit2", Command::SaveSystem, &TForm1::Uloit2Click},
      kSeparator,
      {"Odejt1", Command::Exit, &TForm1::Odejt1Click},
      kSeparator,
      {"savePicture", Command::SavePicture, &TForm1::savePicture},
      {"toggleRecording", Command::RecordVideo, &TForm1::toggleRecording}}},
    {"toolsMenu",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Nástroje"),
     {{"Nastaven1", Command::ShowSettings, &TForm1::Nastaven1Click},
      {"showEnergy", Command::ShowEnergy, &TForm1::showEnergy},
      kSeparator,
      {"undo", Command::Undo, &TForm1::undo},
      {"redo", Command::Redo, &TForm1::redo}}},
    {"viewMenu",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Zobrazit"),
     {{"ToolBar2", Command::ToggleToolBar, &TForm1::ToolBar2Click},
      {"StatusBar2", Command::ToggleStatusBar, &TForm1::StatusBar2Click},
      {"ipky1", Command::ToggleArrows, &TForm1::ipky1Click},
      {"toggleTrails", Command::ToggleTrails, &TForm1::toggleTrails},
      {"chooseTrailLength", Command::TrailLength, &TForm1::chooseTrailLength},
      {"clearTrails", Command::ClearTrails, &TForm1::clearTrails},
      kSeparator,
      {"togglePreview", Command::TogglePreview, &TForm1::togglePreview},
      {"choosePreviewLength", Command::PreviewLength, &TForm1::choosePreviewLength},
      kSeparator,
      {"toggleCentreOfMass", Command::ToggleCentreOfMass, &TForm1::toggleCentreOfMass},
      {"toggleFollowCentre", Command::ToggleFollowCentre, &TForm1::toggleFollowCentre},
      kSeparator,
      {"toggleScaleBar", Command::ToggleScaleBar, &TForm1::toggleScaleBar},
      {"toggleGrid", Command::ToggleGrid, &TForm1::toggleGrid},
      kSeparator,
      {"toggleTape", Command::ToggleTape, &TForm1::toggleTape},
      {"toggleValues", Command::ToggleValues, &TForm1::toggleValues},
      {"toggleFollowedValues", Command::ToggleFollowedValues, &TForm1::toggleFollowedValues},
      {"toggleNames", Command::ToggleNames, &TForm1::toggleNames},
      {"toggleLargePrint", Command::ToggleLargePrint, &TForm1::toggleLargePrint},
      {"toggleShortLabels", Command::ToggleShortLabels, &TForm1::toggleShortLabels},
      {"toggleNoLabels", Command::ToggleNoLabels, &TForm1::toggleNoLabels},
      kSeparator,
      {"toggleClock", Command::ToggleClock, &TForm1::toggleClock},
      {"resetClock", Command::ResetClock, &TForm1::resetClock}}},
    {"helpMenu",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Pomoc"),
     {{"Pomoc2", Command::ShowHelp, &TForm1::Pomoc2Click},
      {"Oprogramu1", Command::ShowAbout, &TForm1::Oprogramu1Click}}},
};

}  // namespace

// Has to run before the tool bar, the pop-up and the menu bar are built: they fetch their actions
// with commandAction, which returns null until the slots are filled here.
void TForm1::createActions() {
    for (const CommandEntry& c : kCommands) {
        // The window is the parent, so it owns the action and findChild can reach it; menus and
        // tool bars only show it.
        auto* action = withText(new QAction(this), c.text);
        action->setObjectName(QString::fromLatin1(c.name));
        action->setCheckable(c.checkable);
        if (c.icon) {
            action->setIcon(makeToolIcon(*c.icon));
            // The kept menus have no pictures, also where they share the tool bar's action
            // (and PlainMenu leaves no room for one).
            action->setIconVisibleInMenu(false);
        }
        // Without a hint Qt derives the tool tip from the action's text.
        if (c.hint != nullptr) {
            rememberToolTip(action, c.hint);
        }
        // The row's handler is only the fallback: runCommand replaces it when the trigger came
        // from a menu item with a handler of its own. All ways of triggering the action, shortcuts
        // included, pass through this one connection.
        connect(action, &QAction::triggered, this,
                [this, command = c.command, handler = c.handler] { runCommand(command, handler); });
        // A filled slot means that two rows name the same command. With the row count checked at
        // compile time, no duplicate also means no empty slot: 44 rows then fill 44 slots.
        QAction*& slot = actions_[static_cast<std::size_t>(c.command)];
        Q_ASSERT(slot == nullptr);
        slot = action;
        // Registered under its own name first; the menus and the tool bar add the names of their
        // items for the same action later.
        itemActions_.insert(action->objectName(), action);
    }
    // The same action under its pop-up name, so a change of its text or state shows on the tool
    // bar as well.
    Start1 = commandAction(Command::StartOrStop);
    // Its text is the run state's, "Start" or "Stop", not the table's.
    rememberText(Start1, nullptr);
    // Read from the model, so the caption fits the state the model is in when the window is built.
    Start1->setText(modelText(model_.status.start1Caption()));
    // A QKeySequence built from a standard key takes just the platform's primary binding, so undo
    // gets one shortcut where redo gets two.
    commandAction(Command::Undo)->setShortcut(QKeySequence(QKeySequence::Undo));
    // Both redo keys on every desktop: QKeySequence::Redo's keys differ by keyboard scheme
    // (X11's has no Ctrl+Y, Windows' adds Alt+Shift+Backspace).
    commandAction(Command::Redo)
        ->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    // The system is one in every window: its undo keys act wherever the program has the
    // keyboard, except under a modal dialog, which blocks the main window's menu.
    commandAction(Command::Undo)->setShortcutContext(Qt::ApplicationShortcut);
    // Qt's default context would limit the keys to the time when the main window is the active
    // one.
    commandAction(Command::Redo)->setShortcutContext(Qt::ApplicationShortcut);
}

// Needs canvas_ as the parent and the actions from createActions, so both must exist before this
// is called.
void TForm1::createToolBar() {
    // A child of the canvas, not a QMainWindow tool bar: it lies over the drawing surface and
    // does not move the view centre.
    ToolBar1 = new QToolBar(canvas_);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(20, 20));
    // A child widget does not paint its own background by default, so the drawing beneath would
    // show through between the buttons.
    ToolBar1->setAutoFillBackground(true);
    ToolBar1->setCursor(Qt::ArrowCursor);  // not the surface's cross or hand beneath it
    for (const Item& item : kToolBarItems) {
        if (item.name == nullptr) {
            ToolBar1->addSeparator();
            continue;
        }
        QAction* action = commandAction(item.command);
        // Qt makes a tool button that follows the action's icon, check and enabled state, so
        // nothing has to be kept in step by hand.
        ToolBar1->addAction(action);
        itemActions_.insert(QString::fromLatin1(item.name), action);
    }
}

// Needs the canvas and the actions. The menu must be a PlainMenu, since triggeringMenuItem
// considers no other kind; with an ordinary QMenu the items would run the handlers of the actions'
// own rows instead.
void TForm1::createPopupMenu1() {
    PopupMenu1 = new PlainMenu(this);
    // The menu ends with a separator line; a style must not fold it away.
    PopupMenu1->setSeparatorsCollapsible(false);
    for (const Item& item : kPopupItems) {
        if (item.name == nullptr) {
            PopupMenu1->addSeparator();
            continue;
        }
        QAction* action = commandAction(item.command);
        PopupMenu1->addAction(action);
        itemActions_.insert(QString::fromLatin1(item.name), action);
        // The key is the pair of menu and action, so the same action can have another handler in
        // the menu bar. Within one menu a command may appear only once, because a second item
        // would replace the entry of the first.
        menuItems_.insert({PopupMenu1, action}, {QString::fromLatin1(item.name), item.handler});
    }
    // popup takes screen coordinates and returns at once, unlike exec, so the caller is not held
    // while the menu is open.
    connect(canvas_, &CanvasWidget::popupRequested, this,
            [this](QPoint global) { PopupMenu1->popup(global); });
}

// Builds the menus from kMenus, then appends the two submenus and sets the state of undo and redo.
// Runs after createActions, whose actions it shows.
void TForm1::createMenuBar() {
    for (const Menu& m : kMenus) {
        // Being a child of the menu bar is what lets the findChild calls after the loop find the
        // menu.
        QMenu* menu = withText(new PlainMenu(menuBar()), m.caption);
        menu->setObjectName(QString::fromLatin1(m.name));
        menuBar()->addMenu(menu);
        for (const Item& item : m.items) {
            if (item.name == nullptr) {
                menu->addSeparator();
                continue;
            }
            QAction* action = commandAction(item.command);
            menu->addAction(action);
            itemActions_.insert(QString::fromLatin1(item.name), action);
            // This entry leads a chosen item to its own handler: for the help menu and the
            // ShowHelp action it holds "Pomoc2" and Pomoc2Click.
            menuItems_.insert({menu, action}, {QString::fromLatin1(item.name), item.handler});
        }
    }
    // After the loop, because the parent menus must exist by then, and so that each submenu comes
    // last in its menu.
    createMethodMenu(menuBar()->findChild<QMenu*>(QStringLiteral("toolsMenu")));
    createLanguageMenu(menuBar()->findChild<QMenu*>(QStringLiteral("helpMenu")));
    // A new action is enabled by default, so undo and redo have to be matched to the history once
    // here, before its first change is reported.
    historyChanged();
}

// "Metoda výpočtu", the last entry of "Nástroje": one checked item, the method in use.
void TForm1::createMethodMenu(QMenu* tools) {
    tools->addSeparator();
    // Created without a title; the source text is handed over in the next statement, unlike the
    // fixed title of the language menu.
    methodMenu_ = tools->addMenu(QString());
    rememberText(methodMenu_, QT_TR_NOOP("Metoda výpočtu"));
    // The name goes on the menu's action rather than on the menu, because menuAction searches for
    // QAction objects.
    methodMenu_->menuAction()->setObjectName(QStringLiteral("methodMenu"));
    auto* group = new QActionGroup(methodMenu_);
    // Exclusive means that choosing one method unchecks the previous one, and that clicking the
    // checked item cannot leave the menu with no method checked.
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (IntegrationMethod method : kAllMethods) {
        QAction* a = methodMenu_->addAction(modelText(methodCaption(method)));
        a->setObjectName(methodActionName(method));
        a->setCheckable(true);
        // setChecked does not emit triggered, so marking the method in use here does not call
        // chooseMethod.
        a->setChecked(method == model_.method);
        group->addAction(a);
        // The method is captured by value, as the loop variable is gone when the item is chosen.
        // Qt emits triggered for an item that is already checked too, so chooseMethod can be
        // called with the method in use.
        connect(a, &QAction::triggered, this, [this, method] { chooseMethod(method); });
    }
}

// "Jazyk / Language" at the end of "Pomoc": each language named in itself, so that it is found
// whichever is in use; not translated.
void TForm1::createLanguageMenu(QMenu* help) {
    // The menu passed in must not be null; it comes from the lookup of "helpMenu" in
    // createMenuBar.
    help->addSeparator();
    languageMenu_ = help->addMenu(QStringLiteral("Jazyk / Language"));
    languageMenu_->menuAction()->setObjectName(QStringLiteral("languageMenu"));
    auto* group = new QActionGroup(languageMenu_);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    // A further language needs a row here; its item, object name and connection follow from the
    // loop.
    const struct {
        Language language;
        const char* name;
    } items[] = {{Language::Czech, "Čeština"}, {Language::English, "English"}};
    for (const auto& item : items) {
        // Decoded as UTF-8, unlike the object names, because the "Č" of "Čeština" does not exist
        // in Latin-1.
        QAction* a = languageMenu_->addAction(QString::fromUtf8(item.name));
        a->setObjectName(languageActionName(item.language));
        a->setCheckable(true);
        group->addAction(a);
        // A copy for the lambda to keep: the items array is local to this function and no longer
        // exists when a language is chosen.
        const Language language = item.language;
        connect(a, &QAction::triggered, this, [this, language] { chooseLanguage(language); });
    }
    // The loop leaves all items unchecked, so the check is set once they and their group exist.
    showLanguage();
}

// Used when the items are created, so a lookup through menuAction should build its name here too
// rather than spell it out.
QString TForm1::languageActionName(Language language) {
    return QStringLiteral("Jazyk_") + languageCode(language);
}

QString TForm1::methodActionName(IntegrationMethod method) {
    // Built from methodName and not from the caption the item shows, which passes through
    // modelText; the object name therefore does not depend on the displayed text.
    return QStringLiteral("Metoda_") + QString::fromLatin1(methodName(method));
}

// Goes through the widgets that show the action and looks for the menu which is triggering it at
// this moment, so the answer holds only while the action's triggered signal is being handled. The
// result points into menuItems_ and would not survive a later insert; the callers use it at once.
// Items of the method and language submenus are not in menuItems_, as their connections call the
// chosen handler directly.
const TForm1::MenuItem* TForm1::triggeringMenuItem(const QAction* action) const {
    for (const QObject* shown : action->associatedObjects()) {
        // The cast skips the tool bar, which shows many of the same actions but is not a
        // PlainMenu.
        const auto* menu = dynamic_cast<const PlainMenu*>(shown);
        if (menu != nullptr && menu->triggering() == action) {
            const auto it = menuItems_.constFind({menu, action});
            // A menu that triggers the action without having registered it gives null, and the
            // caller falls back as it does for a button.
            return it == menuItems_.constEnd() ? nullptr : &*it;
        }
    }
    // Reached for a tool-bar button, a shortcut key or a trigger() call, when no menu reports the
    // action.
    return nullptr;
}

QString TForm1::triggeringItem(const QAction* action) const {
    const MenuItem* item = triggeringMenuItem(action);
    return item != nullptr ? item->name : QString();
}

// An action shared by several items runs the handler of the item chosen: "Reset" in the
// pop-up reaches Reset1Click, the tool bar's button SpeedButton2Click.
void TForm1::runCommand(Command command, void (TForm1::*handler)()) {
    // The lookup has to come before the handler runs, while the menu still reports the action.
    // Choosing help in the menu bar arrives with SpeedButton4Click and leaves with Pomoc2Click;
    // pressing F-keys or buttons keeps what was passed in.
    if (const MenuItem* item = triggeringMenuItem(commandAction(command))) {
        handler = item->handler;
    }
    (this->*handler)();
}

QAction* TForm1::menuAction(const char* name) const {
    const QString key = QString::fromLatin1(name);
    // The table comes first because an item's name need not be any action's object name: "Reset1"
    // exists only as a key here, for the action named "SpeedButton2".
    if (QAction* action = itemActions_.value(key, nullptr)) {
        return action;
    }
    // Searches all descendants of the window by object name, which also covers the language items
    // and the two submenu titles; null when nothing has the name.
    return findChild<QAction*>(key);  // the items of "Metoda výpočtu"
}

}  // namespace sidereon
