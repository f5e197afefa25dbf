// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menu bar, pop-up menu and tool bar: each a table of its entries in the
// order they appear, and the handler each one runs.
#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <QToolBar>
#include <algorithm>
#include <string_view>
#include <vector>

#include "commands/method_choice.h"
#include "commands/model.h"
#include "commands/mouse.h"
#include "commands/presets_logic.h"
#include "commands/run_control.h"
#include "commands/system_commands.h"
#include "commands/view_commands.h"
#include "core/simulation.h"
#include "files/settings_file.h"
#include "ui/about_window.h"
#include "ui/body_dialog.h"
#include "ui/canvas_widget.h"
#include "ui/exit_window.h"
#include "ui/help_window.h"
#include "ui/main_menu_window.h"
#include "ui/options_dialog.h"
#include "ui/os_version.h"
#include "ui/preset_window.h"
#include "ui/spin_button.h"
#include "ui/splash_window.h"
#include "ui/text.h"
#include "ui/tick_source.h"
#include "ui/tool_icons.h"
#include "ui/version_window.h"
#include "view/vector_overlay.h"

namespace sidereon {

void TForm1::createToolBar() {
    // A child of the canvas, not a QMainWindow tool bar: it lies over the drawing surface and
    // does not move the view centre.
    ToolBar1 = new QToolBar(canvas_);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setIconSize(QSize(20, 20));
    ToolBar1->setAutoFillBackground(true);
    ToolBar1->setCursor(Qt::ArrowCursor);  // not the surface's cross or hand beneath it
    struct Button {
        const char* name;
        const char* hint;
        ToolIcon icon;
        void (TForm1::*handler)();
    };
    const Button buttons[] = {
        {"SpeedButton1", "Start(Stop)", ToolIcon::StartStop, &TForm1::SpeedButton1Click},
        {"SpeedButton2", "Souřadnice na střed", ToolIcon::ResetView, &TForm1::SpeedButton2Click},
        {"SpeedButton3", "Smazat tělesa", ToolIcon::ClearBodies, &TForm1::SpeedButton3Click},
        {nullptr, nullptr, ToolIcon::StartStop, nullptr},
        {"SpeedButton5", "Opačná rychlost", ToolIcon::Reverse, &TForm1::SpeedButton5Click},
        {"SpeedButton7", "Vek. rychlosti", ToolIcon::VelocityVectors, &TForm1::SpeedButton7Click},
        {"SpeedButton8", "Vek. Zrychlení", ToolIcon::AccelerationVectors,
         &TForm1::SpeedButton8Click},
        {"SpeedButton6", "Celá obrazovka", ToolIcon::FullScreen, &TForm1::SpeedButton6Click},
        {nullptr, nullptr, ToolIcon::StartStop, nullptr},
        {"SpeedButton4", "Pomoc", ToolIcon::Help, &TForm1::SpeedButton4Click},
    };
    for (const Button& b : buttons) {
        if (b.name == nullptr) {
            ToolBar1->addSeparator();
            continue;
        }
        QAction* action = ToolBar1->addAction(makeToolIcon(b.icon), QString::fromUtf8(b.hint));
        action->setObjectName(QString::fromLatin1(b.name));
        action->setToolTip(QString::fromUtf8(b.hint));
        connect(action, &QAction::triggered, this, b.handler);
    }
}

void TForm1::createPopupMenu1() {
    PopupMenu1 = new QMenu(this);
    // The menu ends with a separator line; a style must not fold it away.
    PopupMenu1->setSeparatorsCollapsible(false);
    Start1 = PopupMenu1->addAction(fromUtf8(model_.status.start1Caption()));
    Start1->setObjectName(QStringLiteral("Start1"));
    connect(Start1, &QAction::triggered, this, &TForm1::Start1Click);
    struct Item {
        const char* name;
        const char* caption;
        void (TForm1::*handler)();
    };
    const Item items[] = {{"Reset1", "Reset", &TForm1::Reset1Click},
                          {"Smazatve1", "Smazat vše", &TForm1::Smazatve1Click},
                          {nullptr, nullptr, nullptr},
                          {"Menu1", "Menu", &TForm1::Menu1Click},
                          {nullptr, nullptr, nullptr},
                          {"Nast1", "Načíst", &TForm1::Nast1Click},
                          {"Uloit1", "Uložit", &TForm1::Uloit1Click},
                          {nullptr, nullptr, nullptr}};
    for (const Item& item : items) {
        if (item.name == nullptr) {
            PopupMenu1->addSeparator();
            continue;
        }
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(item.caption));
        a->setObjectName(QString::fromLatin1(item.name));
        connect(a, &QAction::triggered, this, item.handler);
    }
    connect(canvas_, &CanvasWidget::popupRequested, this,
            [this](QPoint global) { PopupMenu1->popup(global); });
}

void TForm1::createMenuBar() {
    struct Item {
        const char* name;
        const char* caption;
        void (TForm1::*handler)();
        bool checkable = false;
    };
    struct Menu {
        const char* caption;
        std::vector<Item> items;
    };
    const Menu menus[] = {
        {"Soubor",
         {{"NovProjekt1", "Nový Projekt", &TForm1::NovProjekt1Click},
          {"HotovSystmy1", "Hotové Systémy", &TForm1::HotovSystmy1Click},
          {nullptr, nullptr, nullptr},
          {"Nahrt1", "Nahrát", &TForm1::Nahrt1Click},
          {"Uloit2", "Uložit", &TForm1::Uloit2Click},
          {nullptr, nullptr, nullptr},
          {"Odejt1", "Odejít...", &TForm1::Odejt1Click}}},
        {"Nástroje",
         {{"Nastaven1", "Nastavení", &TForm1::Nastaven1Click},
          {"Energieahybnost1", "Energie a hybnost", &TForm1::Energieahybnost1Click},
          {nullptr, nullptr, nullptr},
          {"Zpt1", "Zpět", &TForm1::Zpt1Click},
          {"Znovu1", "Znovu", &TForm1::Znovu1Click}}},
        {"Zobrazit",
         {{"ToolBar2", "ToolBar", &TForm1::ToolBar2Click},
          {"StatusBar2", "StatusBar", &TForm1::StatusBar2Click},
          {"ipky1", "Šipky", &TForm1::ipky1Click},
          {"Stopy1", "Stopy", &TForm1::Stopy1Click, true}}},
        {"Pomoc",
         {{"Pomoc2", "Pomoc", &TForm1::Pomoc2Click},
          {"Oprogramu1", "O programu", &TForm1::Oprogramu1Click}}},
    };
    QMenu* tools = nullptr;
    for (const Menu& m : menus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        if (std::string_view(m.caption) == "Nástroje") {
            tools = menu;
        }
        for (const Item& item : m.items) {
            if (item.name == nullptr) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(QString::fromUtf8(item.caption));
            a->setObjectName(QString::fromLatin1(item.name));
            a->setCheckable(item.checkable);
            connect(a, &QAction::triggered, this, item.handler);
        }
    }
    createMethodMenu(tools);
    menuAction("Zpt1")->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    menuAction("Znovu1")->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))});
    historyChanged();
}

// "Metoda výpočtu", the last entry of "Nástroje": one checked item, the method in use.
void TForm1::createMethodMenu(QMenu* tools) {
    tools->addSeparator();
    MethodMenu = tools->addMenu(QStringLiteral("Metoda výpočtu"));
    MethodMenu->menuAction()->setObjectName(QStringLiteral("Metodavpotu1"));
    auto* group = new QActionGroup(MethodMenu);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    for (IntegrationMethod method : kAllMethods) {
        QAction* a = MethodMenu->addAction(fromUtf8(methodCaption(method)));
        a->setObjectName(methodActionName(method));
        a->setCheckable(true);
        a->setChecked(method == model_.method);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, method] { chooseMethod(method); });
    }
}

QString TForm1::methodActionName(IntegrationMethod method) {
    return QStringLiteral("Metoda_") + QString::fromLatin1(methodName(method));
}

QAction* TForm1::menuAction(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

}  // namespace sidereon
