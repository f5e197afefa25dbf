// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QToolBar>

#include <QAbstractSpinBox>
#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QWheelEvent>
#include <algorithm>
#include <cerrno>
#include <utility>

#include "commands/classroom.h"
#include "commands/model.h"
#include "commands/mouse.h"
#include "commands/presets_logic.h"
#include "commands/run_control.h"
#include "commands/system_commands.h"
#include "commands/view_commands.h"
#include "core/simulation.h"
#include "files/settings_file.h"
#include "render/window_font.h"
#include "ui/about_window.h"
#include "ui/body_dialog.h"
#include "ui/canvas_widget.h"
#include "ui/exit_window.h"
#include "ui/help_window.h"
#include "ui/main_menu_window.h"
#include "ui/model_texts.h"
#include "ui/options_dialog.h"
#include "ui/preset_window.h"
#include "ui/preview_driver.h"
#include "ui/retranslate.h"
#include "ui/spin_button.h"
#include "ui/splash_window.h"
#include "ui/text.h"
#include "ui/tick_source.h"
#include "ui/tool_icons.h"
#include "ui/version_window.h"
#include "view/vector_overlay.h"

namespace sidereon {

namespace {

// A text field with the focus, in any window, keeps every key of "Zpět" and "Znovu" for
// itself, as it keeps its own undo keys: the two act in every window of the program, Ctrl+Y
// is not a line edit's redo under every keyboard scheme, and the system must not change
// under the user's typing.
class TextFieldsKeepUndoKeys : public QObject {
  public:
    TextFieldsKeepUndoKeys(QList<QKeySequence> keys, QObject* parent)
        : QObject(parent), keys_(std::move(keys)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride && editsText(watched)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (keys_.contains(QKeySequence(key->keyCombination()))) {
                event->accept();  // the key goes to the field, not to the menu
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    static bool editsText(QObject* o) {
        if (const auto* e = qobject_cast<QLineEdit*>(o)) {
            return !e->isReadOnly();
        }
        if (const auto* e = qobject_cast<QAbstractSpinBox*>(o)) {
            return !e->isReadOnly();
        }
        if (const auto* e = qobject_cast<QTextEdit*>(o)) {
            return !e->isReadOnly();
        }
        if (const auto* e = qobject_cast<QPlainTextEdit*>(o)) {
            return !e->isReadOnly();
        }
        return false;
    }

    QList<QKeySequence> keys_;
};

}  // namespace

TForm1::TForm1(Model& model, QWidget* parent) : QMainWindow(parent), model_(model), fields_(model) {
    setWindowTitle(QStringLiteral("Sidereon v1.1 "));
    setFont(windowFont());

    createActions();
    createMenuBar();
    createCanvas();
    createToolBar();
    createParameterFields();
    createClassroomControls();
    createStatusBar();
    createArrowButtons();
    createPopupMenu1();
    createTimer();
    createFrameClock();
    preview_ = new PreviewDriver(model_, *canvas_, this);
    listenToTheModel();
    retranslateTexts(this);

    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    applyOuterSize();
}

// A steady frame clock while changes keep coming; it stops once a frame finds nothing new.
void TForm1::createFrameClock() {
    frameClock_.setInterval(kFrameIntervalMs);
    frameClock_.setTimerType(Qt::PreciseTimer);
    connect(&frameClock_, &QTimer::timeout, this, [this] {
        if (framePending_) {
            refreshNow();
        } else {
            frameClock_.stop();
        }
    });
}

void TForm1::listenToTheModel() {
    model_.canvas.setListener(this);
    model_.status.setListener(this);
    model_.run.setListener(this);
    model_.history.setListener(this);
    fields_.setListener(this);
}

TForm1::~TForm1() {
    // The edits outlive the fields: one that loses the focus on the way out must not reach
    // them.
    for (QLineEdit* edit : edits_) {
        if (edit != nullptr) {
            disconnect(edit, nullptr, this, nullptr);
        }
    }
    fields_.setListener(nullptr);
    model_.canvas.setListener(nullptr);
    model_.status.setListener(nullptr);
    model_.run.setListener(nullptr);
    model_.history.setListener(nullptr);
}

void TForm1::createCanvas() {
    canvas_ = new CanvasWidget(model_, this);
    setCentralWidget(canvas_);
    // The keyboard is the surface's from the start, and a press on it takes the keyboard back
    // from a tool-bar field: otherwise the first field would keep Ctrl+Z for itself and
    // "Zpět" would never hear it after an edit made with the mouse.
    canvas_->setFocusPolicy(Qt::ClickFocus);
    canvas_->setFocus();
    connect(canvas_, &CanvasWidget::resized, this, &TForm1::layoutBars);
}

void TForm1::createParameterFields() {
    struct FieldSpec {
        const char* label;
        const char* name;
        const char* hint;
        const char* spinName;
    };
    QList<QKeySequence> undoKeys = commandAction(Command::Undo)->shortcuts();
    undoKeys += commandAction(Command::Redo)->shortcuts();
    // Every window's fields: the keys of "Zpět" and "Znovu" reach the application's every
    // window.
    QCoreApplication::instance()->installEventFilter(new TextFieldsKeepUndoKeys(undoKeys, this));
    const FieldSpec entries[] = {
        {" G:", "Edit1", QT_TRANSLATE_NOOP("sidereon::TForm1", "Kappa"), "SpinButton1"},
        {" Z:", "Edit2", QT_TRANSLATE_NOOP("sidereon::TForm1", "Zoom"), "SpinButton2"},
        {" Ac:", "Edit3", QT_TRANSLATE_NOOP("sidereon::TForm1", "Přesnost"), "SpinButton3"}};
    for (int i = 0; i < 3; ++i) {
        const auto field = static_cast<ParameterFields::Field>(i);
        ToolBar1->addWidget(new QLabel(QString::fromUtf8(entries[i].label), ToolBar1));
        auto* edit = new QLineEdit(fromUtf8(fields_.text(field)), ToolBar1);
        edit->setObjectName(QString::fromLatin1(entries[i].name));
        rememberToolTip(edit, entries[i].hint);
        edit->setFixedSize(65, 24);
        ToolBar1->addWidget(edit);
        // Only the user's keystrokes come in here; the program's writes go through the fields.
        connect(edit, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            fields_.typeText(field, text.toStdString());
        });
        connect(edit, &QLineEdit::editingFinished, this,
                [this, field] { fields_.endTyping(field); });
        edits_[static_cast<std::size_t>(i)] = edit;
        auto* spin = new SpinButton(ToolBar1);
        spin->setObjectName(QString::fromLatin1(entries[i].spinName));
        ToolBar1->addWidget(spin);
        spins_[static_cast<std::size_t>(i)] = spin;
    }
    connect(spins_[0], &SpinButton::downClick, this, [this] { fields_.stepKappa(false); });
    connect(spins_[0], &SpinButton::upClick, this, [this] { fields_.stepKappa(true); });
    connect(spins_[1], &SpinButton::downClick, this, [this] { fields_.stepZoom(false); });
    connect(spins_[1], &SpinButton::upClick, this, [this] { fields_.stepZoom(true); });
    connect(spins_[2], &SpinButton::downClick, this, [this] { fields_.stepAccuracy(false); });
    connect(spins_[2], &SpinButton::upClick, this, [this] { fields_.stepAccuracy(true); });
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
    const char* captions[] = {QT_TRANSLATE_NOOP("sidereon::TForm1", "Nahoru"),
                              QT_TRANSLATE_NOOP("sidereon::TForm1", "Vlevo"),
                              QT_TRANSLATE_NOOP("sidereon::TForm1", "Vpravo"),
                              QT_TRANSLATE_NOOP("sidereon::TForm1", "Dolů")};
    void (TForm1::*handlers[])() = {&TForm1::UpClick, &TForm1::LeftClick, &TForm1::RightClick,
                                    &TForm1::DownClick};
    for (int i = 0; i < 4; ++i) {
        auto* b = withText(new QPushButton(canvas_), captions[i]);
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
    canvas_->setBottomBar(StatusBar1);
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
    }
}

void TForm1::setBodyDialog(TForm2* dialog) {
    bodyDialog_ = dialog;
    mouse_ = std::make_unique<MouseHandlers>(model_, fields_, *dialog);
    // "Pravítko" takes the left button's drags while it is on.
    connect(canvas_, &CanvasWidget::surfaceMoved, this, [this](QPoint p, unsigned buttons) {
        if (!TapePointerMove(model_, p.x(), p.y())) {
            mouseCommand([&](MouseHandlers& m) { m.FormMouseMove(p.x(), p.y(), buttons); });
        }
    });
    connect(canvas_, &CanvasWidget::surfacePressed, this, [this](QPoint p, unsigned buttons) {
        if (!TapePointerDown(model_, p.x(), p.y(), buttons)) {
            mouseCommand([&](MouseHandlers& m) { m.FormMouseDown(p.x(), p.y(), buttons); });
        }
    });
    connect(canvas_, &CanvasWidget::surfaceReleased, this, [this](QPoint p, unsigned buttons) {
        if (!TapePointerUp(model_, p.x(), p.y(), buttons)) {
            mouseCommand([&](MouseHandlers& m) { m.FormMouseUp(p.x(), p.y(), buttons); });
        }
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
    FormCreate(splashTickMs, workingFolder());
}

void TForm1::FormCreate(int splashTickMs, const std::filesystem::path& settingsFolder) {
    {
        TForm8 splash(splashTickMs, this);
        splash.exec();
        ReadSettingsFile(model_, &fields_, settingsFolder);
    }
    finishCreate();
}

namespace {

QString folderProblemText(const FolderProblem& problem) {
    const auto path = [](const std::filesystem::path& p) {
        return QFile::decodeName(QByteArray::fromStdString(p.native()));
    };
    QString why;
    switch (problem.kind) {
        case FolderProblem::Kind::NotAFolder:
            why = QCoreApplication::translate("sidereon::TForm1", "„%1“ je soubor, ne složka")
                      .arg(path(problem.where));
            break;
        case FolderProblem::Kind::CannotCreate:
        case FolderProblem::Kind::NotWritable: {
            const bool create = problem.kind == FolderProblem::Kind::CannotCreate;
            if (problem.error == EROFS) {
                why = QCoreApplication::translate("sidereon::TForm1",
                                                  "leží na disku, který je jen pro čtení");
            } else if (problem.error == ENOSPC || problem.error == EDQUOT) {
                why = QCoreApplication::translate("sidereon::TForm1", "na disku není místo");
            } else if (problem.error == EACCES || problem.error == EPERM) {
                why = create ? QCoreApplication::translate("sidereon::TForm1",
                                                           "chybí právo ji vytvořit")
                             : QCoreApplication::translate("sidereon::TForm1",
                                                           "chybí právo do ní zapisovat");
            } else {
                why = (create ? QCoreApplication::translate("sidereon::TForm1",
                                                            "nelze ji vytvořit (chyba %1)")
                              : QCoreApplication::translate("sidereon::TForm1",
                                                            "nelze do ní zapisovat (chyba %1)"))
                          .arg(problem.error);
            }
            break;
        }
        case FolderProblem::Kind::None:
            break;
    }
    return QCoreApplication::translate(
               "sidereon::TForm1",
               "Složku nastavení „%1“ nelze použít: %2.\n"
               "Program poběží se standardním nastavením a nic do ní neuloží.")
        .arg(path(problem.folder), why);
}

}  // namespace

void TForm1::FormCreate(int splashTickMs, const FolderProblem& unusableFolder) {
    {
        TForm8 splash(splashTickMs, this);
        splash.exec();
        if (model_.dialogs != nullptr) {
            model_.dialogs->showMessage(folderProblemText(unusableFolder).toStdString(),
                                        kErrorCaption);
        }
        UseDefaultSettings(settingsTarget(model_, &fields_));
    }
    finishCreate();
}

void TForm1::finishCreate() {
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

bool TForm1::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked) {
        canvas_->cancelCapture();  // showing a modal window ends any capture
    }
    return QMainWindow::event(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program at once, whatever else is open.
    // A recording is completed: what was recorded so far is the user's.
    stopVideoRecording();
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
    ToolBar1->setGeometry(0, 0, w, kToolBarHeight * textScale(model_));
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
        QString text = modelText(model_.status.panel(i));
        if (panels_[static_cast<std::size_t>(i)]->text() != text) {
            panels_[static_cast<std::size_t>(i)]->setText(text);
        }
    }
    // The body dialog's follow ends "Sledovat těžiště".
    if (QAction* follow = commandAction(Command::ToggleFollowCentre);
        follow->isChecked() != model_.extras.followCentre) {
        follow->setChecked(model_.extras.followCentre);
    }
    QString caption = modelText(model_.status.start1Caption());
    if (Start1->text() != caption) {
        Start1->setText(caption);
    }
    canvas_->requestFrame();
}

void TForm1::onTimer1() {
    PacedTimer1Timer(model_);  // one Timer1Timer a clock tick at the usual pace
}

// The clock runs only while the simulation does: a stopped tick changes nothing, and a
// standing program should cost no CPU.
void TForm1::runningChanged(bool running) {
    if (Timer1 == nullptr) {
        return;
    }
    if (running && !Timer1->isActive()) {
        Timer1->start();
    } else if (!running && Timer1->isActive()) {
        Timer1->stop();
    }
    if (preview_ != nullptr) {
        preview_->update();  // none while running; anew from where the run stopped
    }
    // A recording lasts until the run stops.
    if (!running) {
        stopVideoRecording();
    }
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
