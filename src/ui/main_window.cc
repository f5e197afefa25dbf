#include "ui/main_window.h"
#include "ui/text.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QWheelEvent>
#include <algorithm>
#include <vector>

#include "core/model.h"
#include "core/run_control.h"
#include "core/simulation.h"
#include "files/settings_file.h"
#include "files/system_commands.h"
#include "ui/body_dialog.h"
#include "ui/canvas_widget.h"
#include "ui/options_dialog.h"
#include "ui/os_version.h"
#include "ui/preset_window.h"
#include "ui/small_windows.h"
#include "ui/spin_button.h"
#include "ui/splash_window.h"
#include "ui/tick_source.h"
#include "ui/tool_icons.h"
#include "view/mouse.h"
#include "view/presets_logic.h"
#include "view/vector_overlay.h"
#include "view/view_commands.h"

namespace sidereon {

namespace {
// Shows a modeless window, or brings it to the front when it is open already.
void showModeless(QWidget* window) {
    if (window != nullptr) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}
}  // namespace

TForm1::TForm1(Model& model, QWidget* parent) : QMainWindow(parent), model_(model), fields_(model) {
    setWindowTitle(QStringLiteral("Sidereon v1.1 "));
    QFont windowFont(QStringLiteral("Sans Serif"));
    windowFont.setStyleHint(QFont::SansSerif);
    windowFont.setPixelSize(11);
    setFont(windowFont);

    createMenuBar();
    createCanvas();
    createToolBar();
    createParameterFields();
    createStatusBar();
    createArrowButtons();
    createPopupMenu1();
    createTimer();

    // A steady frame clock while changes keep coming; it stops once a frame finds nothing new.
    frameClock_.setInterval(kFrameIntervalMs);
    frameClock_.setTimerType(Qt::PreciseTimer);
    connect(&frameClock_, &QTimer::timeout, this, [this] {
        if (framePending_) {
            refreshNow();
        } else {
            frameClock_.stop();
        }
    });
    model_.canvas.setListener(this);
    model_.status.setListener(this);
    fields_.setListener(this);

    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    applyOuterSize();
}

TForm1::~TForm1() {
    fields_.setListener(nullptr);
    model_.canvas.setListener(nullptr);
    model_.status.setListener(nullptr);
}

void TForm1::createCanvas() {
    canvas_ = new CanvasWidget(model_, this);
    setCentralWidget(canvas_);
    connect(canvas_, &CanvasWidget::resized, this, &TForm1::layoutBars);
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

void TForm1::createParameterFields() {
    struct FieldSpec {
        const char* label;
        const char* name;
        const char* hint;
        const char* spinName;
    };
    const FieldSpec entries[] = {{" G:", "Edit1", "Kappa", "SpinButton1"},
                                 {" Z:", "Edit2", "Zoom", "SpinButton2"},
                                 {" Ac:", "Edit3", "Přesnost", "SpinButton3"}};
    for (int i = 0; i < 3; ++i) {
        const auto field = static_cast<ParameterFields::Field>(i);
        ToolBar1->addWidget(new QLabel(QString::fromUtf8(entries[i].label), ToolBar1));
        auto* edit = new QLineEdit(fromUtf8(fields_.text(field)), ToolBar1);
        edit->setObjectName(QString::fromLatin1(entries[i].name));
        edit->setToolTip(QString::fromUtf8(entries[i].hint));
        edit->setFixedSize(65, 24);
        ToolBar1->addWidget(edit);
        // Only the user's keystrokes come in here; the program's writes go through the fields.
        connect(edit, &QLineEdit::textEdited, this,
                [this, field](const QString& text) { fields_.setText(field, text.toStdString()); });
        edits_[static_cast<std::size_t>(i)] = edit;
        auto* spin = new SpinButton(ToolBar1);
        spin->setObjectName(QString::fromLatin1(entries[i].spinName));
        ToolBar1->addWidget(spin);
        spins_[static_cast<std::size_t>(i)] = spin;
    }
    connect(spins_[0], &SpinButton::downClick, this, [this] { fields_.SpinButton1DownClick(); });
    connect(spins_[0], &SpinButton::upClick, this, [this] { fields_.SpinButton1UpClick(); });
    connect(spins_[1], &SpinButton::downClick, this, [this] { fields_.SpinButton2DownClick(); });
    connect(spins_[1], &SpinButton::upClick, this, [this] { fields_.SpinButton2UpClick(); });
    connect(spins_[2], &SpinButton::downClick, this, [this] { fields_.SpinButton3DownClick(); });
    connect(spins_[2], &SpinButton::upClick, this, [this] { fields_.SpinButton3UpClick(); });
}

void TForm1::fieldTextChanged(ParameterFields::Field field) {
    QLineEdit* edit = edits_[field];
    QString text = fromUtf8(fields_.text(field));
    if (edit != nullptr && edit->text() != text) {
        edit->setText(text);
    }
}

void TForm1::createArrowButtons() {
    const char* names[] = {"Up", "Left", "Right", "Down"};
    const char* captions[] = {"Nahoru", "Vlevo", "Vpravo", "Dolů"};
    void (TForm1::*handlers[])() = {&TForm1::UpClick, &TForm1::LeftClick, &TForm1::RightClick,
                                    &TForm1::DownClick};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf8(captions[i]), canvas_);
        b->setObjectName(QString::fromLatin1(names[i]));
        b->setFixedSize(57, 25);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::ArrowCursor);
        connect(b, &QPushButton::clicked, this, handlers[i]);
        arrows_[static_cast<std::size_t>(i)] = b;
    }
}

QPushButton* TForm1::arrowButton(const char* name) const {
    for (QPushButton* b : arrows_) {
        if (b->objectName() == QLatin1String(name)) {
            return b;
        }
    }
    return nullptr;
}

void TForm1::createStatusBar() {
    StatusBar1 = new QStatusBar(canvas_);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setAutoFillBackground(true);
    StatusBar1->setCursor(Qt::ArrowCursor);
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        auto* label = new QLabel(StatusBar1);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The designed width, widened only as far as the panel's widest ordinary text needs
        // at the window's font (a pixel of air on either side), for both decimal separators.
        int width = kPanelWidths[i];
        for (const char* text : kWidestPanelTexts[i]) {
            if (text != nullptr) {
                const int need = label->fontMetrics().horizontalAdvance(QString::fromUtf8(text));
                width = std::max(width, need + 2 * label->frameWidth() + 2);
            }
        }
        label->setMinimumWidth(width);
        const bool last = i + 1 == panels_.size();
        if (!last) {
            label->setFixedWidth(width);
        }
        // The last panel reaches to the bar's right end, as a status bar's last part does.
        StatusBar1->addWidget(label, last ? 1 : 0);
        panels_[i] = label;
    }
}

template <typename F>
void TForm1::mouseCommand(F&& f) {
    if (mouse_) {
        f(*mouse_);
        syncTimerWithRunState();
    }
}

void TForm1::setBodyDialog(TForm2* dialog) {
    bodyDialog_ = dialog;
    mouse_ = std::make_unique<MouseHandlers>(model_, fields_, *dialog);
    dialog->setRunStateChanged([this] { syncTimerWithRunState(); });
    connect(canvas_, &CanvasWidget::surfaceMoved, this, [this](QPoint p, unsigned buttons) {
        mouseCommand([&](MouseHandlers& m) { m.FormMouseMove(p.x(), p.y(), buttons); });
    });
    connect(canvas_, &CanvasWidget::surfacePressed, this, [this](QPoint p, unsigned buttons) {
        mouseCommand([&](MouseHandlers& m) { m.FormMouseDown(p.x(), p.y(), buttons); });
    });
    connect(canvas_, &CanvasWidget::surfaceReleased, this, [this](QPoint p, unsigned buttons) {
        mouseCommand([&](MouseHandlers& m) { m.FormMouseUp(p.x(), p.y(), buttons); });
    });
    connect(canvas_, &CanvasWidget::discPressed, this, [this](int slot, unsigned buttons) {
        mouseCommand([&](MouseHandlers& m) { m.DiscMouseDown(slot, buttons); });
    });
}

void TForm1::wheelEvent(QWheelEvent* event) {
    // One standard notch (120 eighths of a degree) is one handler call.
    wheelRemainder_ += event->angleDelta().y();
    while (wheelRemainder_ >= 120) {
        wheelRemainder_ -= 120;
        mouseCommand([](MouseHandlers& m) { m.FormMouseWheelUp(); });
    }
    while (wheelRemainder_ <= -120) {
        wheelRemainder_ += 120;
        mouseCommand([](MouseHandlers& m) { m.FormMouseWheelDown(); });
    }
    event->accept();
}

void TForm1::FormCreate(int splashTickMs) {
    {
        TForm8 splash(splashTickMs, this);
        splash.exec();
        ReadSettingsFile(model_, &fields_, workingFolder());
    }
    model_.status.setPanel(3, "Simulátor je připraven...");
    for (int n = 1; n <= kMaxBodies; ++n) {
        model_.bodies.at(n).Active = false;
        model_.bodies.at(n).Shape.visible = false;
    }
    model_.os = queryOsVersion();
    model_.bodies.BodyCount = 0;
    TakeParameterFieldsIntoForce(model_, fields_);
    PlaceDiscs(model_);
    model_.bodies.SelectedBody = 0;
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
        {"Nástroje", {{"Nastaven1", "Nastavení", &TForm1::Nastaven1Click}}},
        {"Zobrazit",
         {{"ToolBar2", "ToolBar", &TForm1::ToolBar2Click},
          {"StatusBar2", "StatusBar", &TForm1::StatusBar2Click},
          {"ipky1", "Šipky", &TForm1::ipky1Click}}},
        {"Pomoc",
         {{"Pomoc2", "Pomoc", &TForm1::Pomoc2Click},
          {"Oprogramu1", "O programu", &TForm1::Oprogramu1Click}}},
    };
    for (const Menu& m : menus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        for (const Item& item : m.items) {
            if (item.name == nullptr) {
                menu->addSeparator();
                continue;
            }
            QAction* a = menu->addAction(QString::fromUtf8(item.caption));
            a->setObjectName(QString::fromLatin1(item.name));
            connect(a, &QAction::triggered, this, item.handler);
        }
    }
}

QAction* TForm1::menuAction(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

void TForm1::setCommandWindows(const CommandWindows& windows) {
    windows_ = windows;
    if (windows_.editor != nullptr) {
        windows_.editor->setLoader([this](Preset p) { loadPreset(static_cast<int>(p)); });
        windows_.editor->setOnBack([this] {
            ClearCanvas(model_);
            RefreshBodies(model_);
            DrawVelocityVectors(model_);
        });
    }
    if (TForm3* menu = windows_.mainMenu) {
        menu->onPresets = [this] { showModeless(windows_.editor); };
        menu->onSettings = [this] { showModeless(windows_.options); };
        menu->onLoad = [this] { loadSystem(); };
        menu->onSave = [this] { saveSystem(); };
        menu->onAbout = [this] { Oprogramu1Click(); };
        menu->onHelp = [this] { showModeless(windows_.help); };
        menu->onExit = [this] { exitConfirmation(); };
    }
    if (windows_.exitConfirmation != nullptr && windows_.options != nullptr) {
        windows_.exitConfirmation->saveSettings = [this] { windows_.options->Button1Click(); };
    }
    if (windows_.options != nullptr) {
        windows_.options->onHelp = [this] { showModeless(windows_.help); };
        windows_.options->onRedraw = [this] { refreshNow(); };
    }
}

void TForm1::loadPreset(int preset) {
    LoadPreset(model_, fields_, static_cast<Preset>(preset));
    // Choosing a preset closes the main-menu window too, as its "Zpět" would.
    if (windows_.mainMenu != nullptr && windows_.mainMenu->isVisible()) {
        windows_.mainMenu->reject();
    }
    if (windows_.editor != nullptr) {
        windows_.editor->hide();
    }
}

void TForm1::SpeedButton3Click() {
    ClearBodies(model_);
}
void TForm1::Smazatve1Click() {
    ClearBodies(model_);
}
void TForm1::Reset1Click() {
    ResetView(model_, fields_);
}
void TForm1::SpeedButton4Click() {
    showModeless(windows_.help);
}
void TForm1::Pomoc2Click() {
    showModeless(windows_.help);
}
void TForm1::Nastaven1Click() {
    showModeless(windows_.options);
}
void TForm1::Nahrt1Click() {
    loadSystem();
}
void TForm1::Nast1Click() {
    loadSystem();
}
void TForm1::Uloit2Click() {
    saveSystem();
}
void TForm1::Uloit1Click() {
    saveSystem();
}

void TForm1::Oprogramu1Click() {
    if (windows_.about != nullptr) {
        windows_.about->exec();
    }
}

void TForm1::NovProjekt1Click() {
    AskToSaveChanges(model_, fileDialogs_);
    syncTimerWithRunState();
    ClearBodies(model_);
    ResetView(model_, fields_);
}

void TForm1::HotovSystmy1Click() {
    AskToSaveChanges(model_, fileDialogs_);
    syncTimerWithRunState();
    showModeless(windows_.editor);
}

void TForm1::Menu1Click() {
    if (windows_.mainMenu == nullptr) {
        return;
    }
    const bool wasRunning = model_.run.Running;
    if (wasRunning) {
        ToggleRun(model_);
        syncTimerWithRunState();
        refreshNow();
    }
    windows_.mainMenu->exec();
    PlaceDiscs(model_);
    if (wasRunning) {
        ToggleRun(model_);
        syncTimerWithRunState();
    }
}

void TForm1::Odejt1Click() {
    exitConfirmation();
}

void TForm1::exitConfirmation() {
    if (windows_.exitConfirmation == nullptr) {
        return;
    }
    const bool wasRunning = model_.run.Running;
    model_.run.Running = false;  // a pause that leaves the status texts as they are
    syncTimerWithRunState();
    windows_.exitConfirmation->exec();
    model_.run.Running = wasRunning;
    syncTimerWithRunState();
}

bool TForm1::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked) {
        canvas_->cancelCapture();  // showing a modal window ends any capture
    }
    return QMainWindow::event(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program at once, whatever else is open.
    QMainWindow::closeEvent(event);
    QCoreApplication::quit();
}

void TForm1::createTimer() {
    Timer1 = new TickSource(1, this);
    connect(Timer1, &TickSource::tick, this, &TForm1::onTimer1);
}

void TForm1::layoutBars() {
    const int w = canvas_->width();
    const int h = canvas_->height();
    ToolBar1->setGeometry(0, 0, w, kToolBarHeight);
    StatusBar1->setGeometry(0, h - kStatusBarHeight, w, kStatusBarHeight);
    // A cross of arrow buttons kept at the bottom right corner, above the status bar.
    const int right = w - 8;
    const int top = h - kStatusBarHeight - 8 - 3 * 25;
    const int middle = right - 57 - 57 / 2;
    arrows_[0]->move(middle, top);               // Up
    arrows_[1]->move(right - 2 * 57, top + 25);  // Left
    arrows_[2]->move(right - 57, top + 25);      // Right
    arrows_[3]->move(middle, top + 50);          // Down
}

void TForm1::repaintRequested() {
    framePending_ = true;
    if (!frameClock_.isActive()) {
        frameClock_.start();
    }
}

void TForm1::refreshNow() {
    framePending_ = false;
    for (int i = 0; i < StatusTexts::kPanels; ++i) {
        QString text = fromUtf8(model_.status.panel(i));
        if (panels_[static_cast<std::size_t>(i)]->text() != text) {
            panels_[static_cast<std::size_t>(i)]->setText(text);
        }
    }
    QString caption = fromUtf8(model_.status.start1Caption());
    if (Start1->text() != caption) {
        Start1->setText(caption);
    }
    canvas_->requestFrame();
}

void TForm1::onTimer1() {
    Timer1Timer(model_);
    syncTimerWithRunState();
}

// The clock runs only while the simulation does: a stopped tick changes nothing, and a
// standing program should cost no CPU.
void TForm1::syncTimerWithRunState() {
    if (model_.run.Running && !Timer1->isActive()) {
        Timer1->start();
    } else if (!model_.run.Running && Timer1->isActive()) {
        Timer1->stop();
    }
}

void TForm1::SpeedButton1Click() {
    ToggleRun(model_);
    syncTimerWithRunState();
}

void TForm1::SpeedButton5Click() {
    ReverseVelocities(model_);
    syncTimerWithRunState();
}

void TForm1::SpeedButton2Click() {
    ResetView(model_, fields_);
}

void TForm1::Button2Click() {
    ResetView(model_, fields_);
}

void TForm1::SpeedButton6Click() {
    ToggleFullScreen();
}

void TForm1::UpClick() {
    sidereon::UpClick(model_);
}
void TForm1::DownClick() {
    sidereon::DownClick(model_);
}
void TForm1::LeftClick() {
    sidereon::LeftClick(model_);
}
void TForm1::RightClick() {
    sidereon::RightClick(model_);
}

void TForm1::ToggleFullScreen() {
    if (FullScreenNext) {
        setWindowFlag(Qt::FramelessWindowHint, true);
        showMaximized();
    } else {
        setWindowFlag(Qt::FramelessWindowHint, false);
        showNormal();
    }
    FullScreenNext = !FullScreenNext;
}

// isHidden, not isVisible: the state must flip also while the window itself is hidden.
void TForm1::ToolBar2Click() {
    ToolBar1->setVisible(ToolBar1->isHidden());
}

void TForm1::StatusBar2Click() {
    StatusBar1->setVisible(StatusBar1->isHidden());
}

void TForm1::ipky1Click() {
    for (QPushButton* b : arrows_) {
        b->setVisible(b->isHidden());
    }
}

void TForm1::SpeedButton7Click() {
    sidereon::SpeedButton7Click(model_);
}

void TForm1::SpeedButton8Click() {
    sidereon::SpeedButton8Click(model_);
}

void TForm1::Start1Click() {
    sidereon::Start1Click(model_);
    syncTimerWithRunState();
}

void TForm1::Button3Click() {
    ClearBodies(model_);
}

void TForm1::saveSystem() {
    SaveSystem(model_, fileDialogs_);
    syncTimerWithRunState();
}

void TForm1::loadSystem() {
    LoadSystem(model_, fileDialogs_);
    syncTimerWithRunState();
}

void TForm1::applyOuterSize() {
    QSize outer = frameGeometry().size();
    if (model_.view.Width != outer.width() || model_.view.Height != outer.height()) {
        FormResize(model_, outer.width(), outer.height());
        // The window system's repaint after a change of size wipes the overlay; its lines
        // were drawn about the old centre.
        ClearCanvas(model_);
    }
}

void TForm1::centreOnDesktop() {
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        // The frame is known only once the window is shown; the minimum is an outer size.
        QSize frameExtra = frameGeometry().size() - geometry().size();
        setMinimumSize(QSize(kMinOuterWidth, kMinOuterHeight) - frameExtra);
        centreOnDesktop();
    }
    applyOuterSize();
    layoutBars();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    applyOuterSize();
}

void TForm1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    applyOuterSize();  // a window manager may add its frame after the first show
}

}  // namespace sidereon
