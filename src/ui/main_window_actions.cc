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
#include <string_view>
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

struct CommandEntry {
    Command command;
    // The action's object name: the kept name of its tool-bar button, or else of its
    // item in the menu bar, or else in the pop-up.
    const char* name;
    const char* text;
    // The tool bar's hint and picture; none for a command only the menus show.
    const char* hint;
    std::optional<ToolIcon> icon;
    bool checkable;
    // The handler of the item the action is named after.
    void (TForm1::*handler)();
};

// Every command of the main window, once.
const CommandEntry kCommands[] = {
    {Command::StartOrStop, "SpeedButton1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Start"),
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Start(Stop)"), ToolIcon::StartStop, false,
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
    {Command::SavePicture, "Uloitobrzek1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Uložit obrázek…"),
     nullptr, std::nullopt, false, &TForm1::Uloitobrzek1Click},
    {Command::Exit, "Odejt1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Odejít..."), nullptr,
     std::nullopt, false, &TForm1::Odejt1Click},
    {Command::ShowSettings, "Nastaven1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Nastavení"),
     nullptr, std::nullopt, false, &TForm1::Nastaven1Click},
    {Command::ShowEnergy, "Energieahybnost1",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Energie a hybnost"), nullptr, std::nullopt, false,
     &TForm1::Energieahybnost1Click},
    {Command::Undo, "Zpt1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Zpět"), nullptr, std::nullopt,
     false, &TForm1::Zpt1Click},
    {Command::Redo, "Znovu1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Znovu"), nullptr, std::nullopt,
     false, &TForm1::Znovu1Click},
    {Command::ToggleToolBar, "ToolBar2", QT_TRANSLATE_NOOP("sidereon::TForm1", "ToolBar"), nullptr,
     std::nullopt, false, &TForm1::ToolBar2Click},
    {Command::ToggleStatusBar, "StatusBar2", QT_TRANSLATE_NOOP("sidereon::TForm1", "StatusBar"),
     nullptr, std::nullopt, false, &TForm1::StatusBar2Click},
    {Command::ToggleArrows, "ipky1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Šipky"), nullptr,
     std::nullopt, false, &TForm1::ipky1Click},
    {Command::ToggleTrails, "Stopy1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Stopy"), nullptr,
     std::nullopt, true, &TForm1::Stopy1Click},
    {Command::TrailLength, "DelkaStop1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Délka stop…"),
     nullptr, std::nullopt, false, &TForm1::DelkaStop1Click},
    {Command::ClearTrails, "SmazatStopy1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Smazat stopy"),
     nullptr, std::nullopt, false, &TForm1::SmazatStopy1Click},
    {Command::TogglePreview, "PredpovedDrahy1",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Předpověď dráhy"), nullptr, std::nullopt, true,
     &TForm1::PredpovedDrahy1Click},
    {Command::PreviewLength, "DelkaPredpovedi1",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Délka předpovědi…"), nullptr, std::nullopt, false,
     &TForm1::DelkaPredpovedi1Click},
    {Command::ToggleCentreOfMass, "Teziste1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Těžiště"),
     nullptr, std::nullopt, true, &TForm1::Teziste1Click},
    {Command::ToggleFollowCentre, "SledovatTeziste1",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Sledovat těžiště"), nullptr, std::nullopt, true,
     &TForm1::SledovatTeziste1Click},
    {Command::ToggleScaleBar, "Meritko1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Měřítko"), nullptr,
     std::nullopt, true, &TForm1::Meritko1Click},
    {Command::ToggleGrid, "Mrizka1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Mřížka"), nullptr,
     std::nullopt, true, &TForm1::Mrizka1Click},
    {Command::ToggleClock, "ShowClock", QT_TRANSLATE_NOOP("sidereon::TForm1", "Čas"), nullptr,
     std::nullopt, true, &TForm1::toggleClock},
    {Command::ResetClock, "ResetClock", QT_TRANSLATE_NOOP("sidereon::TForm1", "Vynulovat čas"),
     nullptr, std::nullopt, false, &TForm1::resetClock},
    {Command::ShowAbout, "Oprogramu1", QT_TRANSLATE_NOOP("sidereon::TForm1", "O programu"), nullptr,
     std::nullopt, false, &TForm1::Oprogramu1Click},
    {Command::ShowMainMenu, "Menu1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Menu"), nullptr,
     std::nullopt, false, &TForm1::Menu1Click},
    {Command::LoadSystemFromPopup, "Nast1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Načíst"),
     nullptr, std::nullopt, false, &TForm1::Nast1Click},
    {Command::RecordVideo, "Nahrvatvideo1",
     QT_TRANSLATE_NOOP("sidereon::TForm1", "Nahrávat video…"), nullptr, std::nullopt, false,
     &TForm1::Nahrvatvideo1Click},
};
static_assert(std::size(kCommands) == TForm1::kCommandCount, "one row per command");

// An item of a menu or of the tool bar: its kept name and the command it shows; a row
// without a name is a separator.
struct Item {
    const char* name;
    Command command;
};
constexpr Item kSeparator{nullptr, Command::StartOrStop};

const Item kToolBarItems[] = {
    {"SpeedButton1", Command::StartOrStop},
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

const Item kPopupItems[] = {
    {"Start1", Command::StartOrStop},
    {"Reset1", Command::ResetView},
    {"Smazatve1", Command::ClearBodies},
    kSeparator,
    {"Menu1", Command::ShowMainMenu},
    kSeparator,
    {"Nast1", Command::LoadSystemFromPopup},
    {"Uloit1", Command::SaveSystem},
    kSeparator,
};

struct Menu {
    const char* caption;
    std::vector<Item> items;
};

const Menu kMenus[] = {
    {QT_TRANSLATE_NOOP("sidereon::TForm1", "Soubor"),
     {{"NovProjekt1", Command::NewProject},
      {"HotovSystmy1", Command::ShowPresets},
      kSeparator,
      {"Nahrt1", Command::LoadSystem},
      {"Uloit2", Command::SaveSystem},
      kSeparator,
      {"Odejt1", Command::Exit},
      kSeparator,
      {"Uloitobrzek1", Command::SavePicture},
      {"Nahrvatvideo1", Command::RecordVideo}}},
    {QT_TRANSLATE_NOOP("sidereon::TForm1", "Nástroje"),
     {{"Nastaven1", Command::ShowSettings},
      {"Energieahybnost1", Command::ShowEnergy},
      kSeparator,
      {"Zpt1", Command::Undo},
      {"Znovu1", Command::Redo}}},
    {QT_TRANSLATE_NOOP("sidereon::TForm1", "Zobrazit"),
     {{"ToolBar2", Command::ToggleToolBar},
      {"StatusBar2", Command::ToggleStatusBar},
      {"ipky1", Command::ToggleArrows},
      {"Stopy1", Command::ToggleTrails},
      {"DelkaStop1", Command::TrailLength},
      {"SmazatStopy1", Command::ClearTrails},
      kSeparator,
      {"PredpovedDrahy1", Command::TogglePreview},
      {"DelkaPredpovedi1", Command::PreviewLength},
      kSeparator,
      {"Teziste1", Command::ToggleCentreOfMass},
      {"SledovatTeziste1", Command::ToggleFollowCentre},
      kSeparator,
      {"Meritko1", Command::ToggleScaleBar},
      {"Mrizka1", Command::ToggleGrid},
      kSeparator,
      {"ShowClock", Command::ToggleClock},
      {"ResetClock", Command::ResetClock}}},
    {QT_TRANSLATE_NOOP("sidereon::TForm1", "Pomoc"),
     {{"Pomoc2", Command::ShowHelp}, {"Oprogramu1", Command::ShowAbout}}},
};

}  // namespace

void TForm1::createActions() {
    for (const CommandEntry& c : kCommands) {
        auto* action = withText(new QAction(this), c.text);
        action->setObjectName(QString::fromLatin1(c.name));
        action->setCheckable(c.checkable);
        if (c.icon) {
            action->setIcon(makeToolIcon(*c.icon));
            // The kept menus have no pictures, also where they share the tool bar's action
            // (and PlainMenu leaves no room for one).
            action->setIconVisibleInMenu(false);
        }
        if (c.hint != nullptr) {
            rememberToolTip(action, c.hint);
        }
        connect(action, &QAction::triggered, this, c.handler);
        QAction*& slot = actions_[static_cast<std::size_t>(c.command)];
        Q_ASSERT(slot == nullptr);
        slot = action;
        itemActions_.insert(action->objectName(), action);
    }
    Start1 = commandAction(Command::StartOrStop);
    // Its text is the run state's, "Start" or "Stop", not the table's.
    rememberText(Start1, nullptr);
    Start1->setText(modelText(model_.status.start1Caption()));
    commandAction(Command::Undo)->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    commandAction(Command::Redo)
        ->setShortcuts(
            {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    // The system is one in every window: its undo keys act wherever the program has the
    // keyboard, except under a modal dialog, which blocks the main window's menu.
    commandAction(Command::Undo)->setShortcutContext(Qt::ApplicationShortcut);
    commandAction(Command::Redo)->setShortcutContext(Qt::ApplicationShortcut);
}

void TForm1::createToolBar() {
    // A child of the canvas, not a QMainWindow tool bar: it lies over the drawing surface and
    // does not move the view centre.
    ToolBar1 = new QToolBar(canvas_);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(20, 20));
    ToolBar1->setAutoFillBackground(true);
    ToolBar1->setCursor(Qt::ArrowCursor);  // not the surface's cross or hand beneath it
    for (const Item& item : kToolBarItems) {
        if (item.name == nullptr) {
            ToolBar1->addSeparator();
            continue;
        }
        QAction* action = commandAction(item.command);
        ToolBar1->addAction(action);
        itemActions_.insert(QString::fromLatin1(item.name), action);
    }
}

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
    }
    connect(canvas_, &CanvasWidget::popupRequested, this,
            [this](QPoint global) { PopupMenu1->popup(global); });
}

void TForm1::createMenuBar() {
    QMenu* tools = nullptr;
    QMenu* help = nullptr;
    for (const Menu& m : kMenus) {
        QMenu* menu = withText(new PlainMenu(menuBar()), m.caption);
        menuBar()->addMenu(menu);
        if (std::string_view(m.caption) == "Nástroje") {
            tools = menu;
        } else if (std::string_view(m.caption) == "Pomoc") {
            help = menu;
        }
        for (const Item& item : m.items) {
            if (item.name == nullptr) {
                menu->addSeparator();
                continue;
            }
            QAction* action = commandAction(item.command);
            menu->addAction(action);
            itemActions_.insert(QString::fromLatin1(item.name), action);
        }
    }
    createMethodMenu(tools);
    createLanguageMenu(help);
    historyChanged();
}

// "Metoda výpočtu", the last entry of "Nástroje": one checked item, the method in use.
void TForm1::createMethodMenu(QMenu* tools) {
    tools->addSeparator();
    MethodMenu = tools->addMenu(QString());
    rememberText(MethodMenu, QT_TR_NOOP("Metoda výpočtu"));
    MethodMenu->menuAction()->setObjectName(QStringLiteral("Metodavpotu1"));
    auto* group = new QActionGroup(MethodMenu);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (IntegrationMethod method : kAllMethods) {
        QAction* a = MethodMenu->addAction(modelText(methodCaption(method)));
        a->setObjectName(methodActionName(method));
        a->setCheckable(true);
        a->setChecked(method == model_.method);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, method] { chooseMethod(method); });
    }
}

// "Jazyk / Language" at the end of "Pomoc": each language named in itself, so that it is found
// whichever is in use; not translated.
void TForm1::createLanguageMenu(QMenu* help) {
    help->addSeparator();
    LanguageMenu = help->addMenu(QStringLiteral("Jazyk / Language"));
    LanguageMenu->menuAction()->setObjectName(QStringLiteral("Jazyk1"));
    auto* group = new QActionGroup(LanguageMenu);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    const struct {
        Language language;
        const char* name;
    } items[] = {{Language::Czech, "Čeština"}, {Language::English, "English"}};
    for (const auto& item : items) {
        QAction* a = LanguageMenu->addAction(QString::fromUtf8(item.name));
        a->setObjectName(languageActionName(item.language));
        a->setCheckable(true);
        group->addAction(a);
        const Language language = item.language;
        connect(a, &QAction::triggered, this, [this, language] { chooseLanguage(language); });
    }
    showLanguage();
}

QString TForm1::languageActionName(Language language) {
    return QStringLiteral("Jazyk_") + languageCode(language);
}

QString TForm1::methodActionName(IntegrationMethod method) {
    return QStringLiteral("Metoda_") + QString::fromLatin1(methodName(method));
}

QAction* TForm1::menuAction(const char* name) const {
    const QString key = QString::fromLatin1(name);
    if (QAction* action = itemActions_.value(key, nullptr)) {
        return action;
    }
    return findChild<QAction*>(key);  // the items of "Metoda výpočtu"
}

}  // namespace sidereon
