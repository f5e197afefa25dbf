// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window's commands do: each handler hands its work to the commands layer and
// opens the windows that go with it.
#include "ui/main_window.h"

#include <QAction>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QtMath>
#include <algorithm>
#include <climits>

#include "commands/classroom.h"
#include "commands/history.h"
#include "commands/method_choice.h"
#include "commands/model.h"
#include "commands/mouse.h"
#include "commands/path_preview.h"
#include "commands/presets_logic.h"
#include "commands/run_control.h"
#include "commands/system_commands.h"
#include "commands/view_commands.h"
#include "core/simulation.h"
#include "files/settings_file.h"
#include "render/color_resolve.h"
#include "render/picture.h"
#include "ui/about_window.h"
#include "ui/body_dialog.h"
#include "ui/canvas_widget.h"
#include "ui/energy_window.h"
#include "ui/exit_window.h"
#include "ui/help_window.h"
#include "ui/main_menu_window.h"
#include "ui/model_texts.h"
#include "ui/options_dialog.h"
#include "ui/preset_window.h"
#include "ui/preview_driver.h"
#include "ui/program_settings.h"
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
// Shows a modeless window, or brings it to the front when it is open already.
void showModeless(QWidget* window) {
    // Members of windows_ are passed here unchecked, and one that was not supplied makes the
    // command do nothing. show() alone has no effect on a window that is already visible, so
    // raise() and activateWindow() follow.
    if (window != nullptr) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}
}  // namespace

// Stores the windows and wires their callbacks to this window's handlers. Each block tests its own
// pointer, so a partial set is accepted. The callbacks hold this and read windows_ only when they
// run, so this window must outlive their use, and they act on the set stored last.
void TForm1::setCommandWindows(const CommandWindows& windows) {
    windows_ = windows;
    if (windows_.editor != nullptr) {
        windows_.editor->setLoader([this](Preset p) { loadPreset(p); });
        windows_.editor->setOnBack([this] {
            ClearCanvas(model_);
            RefreshBodies(model_);
            DrawVelocityVectors(model_);
        });
    }
    // The main menu's entries run the same functions as this window's own commands, so a change to
    // loadSystem() or exitConfirmation() applies to both ways in.
    if (TForm3* menu = windows_.mainMenu) {
        menu->onPresets = [this] { showModeless(windows_.editor); };
        menu->onSettings = [this] { showModeless(windows_.options); };
        menu->onLoad = [this] { loadSystem(); };
        menu->onSave = [this] { saveSystem(); };
        menu->onAbout = [this] { Oprogramu1Click(); };
        menu->onHelp = [this] { showModeless(windows_.help); };
        menu->onExit = [this] { exitConfirmation(); };
    }
    // Saving from the exit window runs the options window's own Button1Click(), so this callback
    // needs both windows and is left unset when either is absent.
    if (windows_.exitConfirmation != nullptr && windows_.options != nullptr) {
        windows_.exitConfirmation->saveSettings = [this] { windows_.options->Button1Click(); };
    }
    if (windows_.options != nullptr) {
        windows_.options->onHelp = [this] { showModeless(windows_.help); };
        windows_.options->onRedraw = [this] { refreshNow(); };
    }
}

// Runs as the editor's loader, set in setCommandWindows(). If Menu1Click() opened the main menu,
// reject() ends the exec() there, and that handler goes on to place the discs and resume the run.
// The editor is only hidden, so showModeless() can bring it back.
void TForm1::loadPreset(Preset preset) {
    LoadPreset(model_, fields_, preset);
    // Choosing a preset closes the main-menu window too, as its "Zpět" would.
    if (windows_.mainMenu != nullptr && windows_.mainMenu->isVisible()) {
        windows_.mainMenu->reject();
    }
    if (windows_.editor != nullptr) {
        windows_.editor->hide();
    }
}

void TForm1::SpeedButton3Click() {
    ClearSystem(model_);
}

void TForm1::Smazatve1Click() {
    ClearSystem(model_);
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

void TForm1::showEnergy() {
    showModeless(windows_.energy);
}

void TForm1::toggleTrails() {
    ShowTrails(model_, commandAction(Command::ToggleTrails)->isChecked());
}

void TForm1::askTicks(const char* title, const char* label, int value,
                      const std::function<bool(const std::string&)>& take) {
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("TicksDialog"));
    dialog.setWindowTitle(tr(title));
    dialog.setLabelText(tr(label));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(QString::number(value));
    while (dialog.exec() == QDialog::Accepted) {
        if (take(dialog.textValue().toStdString())) {
            return;
        }
    }
}

void TForm1::chooseTrailLength() {
    askTicks(QT_TRANSLATE_NOOP("sidereon::TForm1", "Délka stop"),
             QT_TRANSLATE_NOOP("sidereon::TForm1", "Počet kroků (100 až 100 000):"),
             model_.trails.capacity(), [this](const std::string& text) {
                 if (!SetTrailLengthText(model_, text)) {
                     return false;
                 }
                 if (programSettings_ != nullptr) {
                     programSettings_->setTrailLength(model_.trails.capacity());
                 }
                 return true;
             });
}

void TForm1::clearTrails() {
    ClearTrails(model_);
}

void TForm1::togglePreview() {
    ShowPreview(model_, commandAction(Command::TogglePreview)->isChecked());
    preview_->update();
}

void TForm1::choosePreviewLength() {
    askTicks(QT_TRANSLATE_NOOP("sidereon::TForm1", "Délka předpovědi"),
             QT_TRANSLATE_NOOP("sidereon::TForm1", "Počet kroků (100 až 20 000):"),
             model_.extras.previewTicks, [this](const std::string& text) {
                 if (!SetPreviewLengthText(model_, text)) {
                     return false;
                 }
                 if (programSettings_ != nullptr) {
                     programSettings_->setPreviewLength(model_.extras.previewTicks);
                 }
                 preview_->update();
                 return true;
             });
}

void TForm1::toggleCentreOfMass() {
    ShowCentreOfMass(model_, commandAction(Command::ToggleCentreOfMass)->isChecked());
}

void TForm1::toggleFollowCentre() {
    FollowCentreOfMass(model_, commandAction(Command::ToggleFollowCentre)->isChecked());
}

void TForm1::toggleScaleBar() {
    ShowScaleBar(model_, commandAction(Command::ToggleScaleBar)->isChecked());
}

void TForm1::toggleGrid() {
    ShowGrid(model_, commandAction(Command::ToggleGrid)->isChecked());
}

void TForm1::toggleClock() {
    ShowClock(model_, commandAction(Command::ToggleClock)->isChecked());
}

void TForm1::resetClock() {
    ResetClock(model_);
}

// The method is stored only when ChooseMethod() reports success. showMethod() runs in either case,
// since the click may already have moved the check mark and it must again match model_.method.
void TForm1::chooseMethod(IntegrationMethod method) {
    if (ChooseMethod(model_, method) && programSettings_ != nullptr) {
        programSettings_->setMethod(method);
    }
    showMethod();
}

// Without a language switch there is nothing to change, and only the check marks are put right.
// The language is stored only if use() accepts it.
void TForm1::chooseLanguage(Language language) {
    if (languages_ == nullptr) {
        showLanguage();
        return;
    }
    // The windows hear of it through QEvent::LanguageChange and show their texts anew.
    if (languages_->use(language) && programSettings_ != nullptr) {
        programSettings_->setLanguage(language);
    }
    showLanguage();
}

void TForm1::useLanguageSwitch(LanguageSwitch* languages) {
    languages_ = languages;
    showLanguage();
}

// Without a switch, Czech is shown as chosen and both items are disabled. The items are looked up
// by object name, and one that is not found is skipped.
void TForm1::showLanguage() {
    const Language current = languages_ != nullptr ? languages_->current() : Language::Czech;
    for (Language l : {Language::Czech, Language::English}) {
        if (QAction* a = findChild<QAction*>(languageActionName(l))) {
            a->setEnabled(languages_ != nullptr);
            a->setChecked(l == current);
        }
    }
}

// The event goes on to QMainWindow whatever its type. The method names are set apart from
// retranslateTexts() because they come from the lower layers and are translated through
// modelText(); refreshNow() then brings up the remaining texts.
void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        retranslateTexts(this);
        // The lower layers' texts: the methods' names, the status panels, "Start"/"Stop".
        for (IntegrationMethod method : kAllMethods) {
            if (QAction* a = findChild<QAction*>(methodActionName(method))) {
                a->setText(modelText(methodCaption(method)));
            }
        }
        refreshNow();
    }
    QMainWindow::changeEvent(event);
}

void TForm1::useProgramSettings(ProgramSettings* settings) {
    programSettings_ = settings;
    if (settings != nullptr) {
        ChooseMethod(model_, settings->method());
        SetTrailLength(model_, settings->trailLength());
        SetPreviewLength(model_, settings->previewLength());
        if (const VectorLabels labels = settings->vectorLabels(); labels != VectorLabels::Full) {
            SetVectorLabels(model_, labels);
        }
    }
    showMethod();
    showVectorLabels();
}

void TForm1::showMethod() {
    const QString name = methodActionName(model_.method);
    for (QAction* a : methodMenu_->actions()) {
        a->setChecked(a->objectName() == name);
    }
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

// The question comes first, while the old system still stands and can be saved. No answer is read
// here: the new project follows in any case.
void TForm1::NovProjekt1Click() {
    AskToSaveChanges(model_, fileDialogs_);
    NewProject(model_, fields_);
}

void TForm1::undo() {
    const bool bodies =
        model_.history.canUndo() && model_.history.nextUndo().kind == EditKind::System;
    if (Undo(model_, fields_) && bodies) {
        closeBodyEditor();
    }
}

void TForm1::redo() {
    const bool bodies =
        model_.history.canRedo() && model_.history.nextRedo().kind == EditKind::System;
    if (Redo(model_, fields_) && bodies) {
        closeBodyEditor();
    }
}

// The slot an edit dialog holds may now be free or hold another body, which its "Použít"
// would replace; it closes as its own "Zpět" would. An add dialog stays: it adds to whatever
// system stands. A step of G alone leaves every slot as it was, and the dialog with it.
void TForm1::closeBodyEditor() {
    // Mode 2 is the edit dialog; a dialog in another mode, or one that is not open, is left alone.
    if (bodyDialog_ != nullptr && bodyDialog_->isVisible() && bodyDialog_->DialogMode == 2) {
        bodyDialog_->Button2Click();
    }
}

// The items are live exactly while there is something to take back or bring back.
void TForm1::historyChanged() {
    if (QAction* undo = commandAction(Command::Undo)) {
        undo->setEnabled(model_.history.canUndo());
    }
    if (QAction* redo = commandAction(Command::Redo)) {
        redo->setEnabled(model_.history.canRedo());
    }
}

void TForm1::HotovSystmy1Click() {
    AskToSaveChanges(model_, fileDialogs_);
    showModeless(windows_.editor);
}

void TForm1::toggleRecording() {
    if (video_.active()) {
        stopVideoRecording();
        return;
    }
    const VideoChoice choice = askVideoFile(videoFileDialog());
    if (!choice.path.isEmpty()) {
        startVideoRecording(choice.path, choice.fullChroma);
    }
}

// Made at first use and kept, so later recordings reuse the same dialog.
QFileDialog* TForm1::videoFileDialog() {
    if (videoDialog_ == nullptr) {
        videoDialog_ = makeVideoFileDialog(this);
    }
    return videoDialog_;
}

bool TForm1::startVideoRecording(const QString& path, bool fullChroma) {
    if (video_.active()) {
        stopVideoRecording();
    }
    const qreal ratio = canvas_->devicePixelRatioF();
    const QSize pixels(qCeil(canvas_->width() * ratio), qCeil(canvas_->height() * ratio));
    const QRgb background = toQColor(model_.settings.BackgroundColor, canvas_->palette()).rgb();
    video::Error error;
    if (!video_.start(path, pixels, background, fullChroma, &error)) {
        QMessageBox box(QMessageBox::NoIcon, tr("Chyba"), videoErrorMessage(error, path),
                        QMessageBox::Ok, this);
        box.exec();
        return false;
    }
    showRecording(true);
    if (stopSignals_ == nullptr) {
        stopSignals_ = new StopSignals(this);
    }
    // A logout or a shutdown during a recording: the file first, then the end the signal
    // would have brought.
    stopSignals_->catchSignals([this](int signal) {
        endVideoRecording(false);
        StopSignals::endAs(signal);
    });
    // One size for the whole file: the window is held at its size while it records.
    sizeLimits_[0] = minimumSize();
    sizeLimits_[1] = maximumSize();
    setFixedSize(size());
    commandAction(Command::ToggleFullScreen)->setEnabled(false);
    if (recordingLabel_ == nullptr) {
        // Made at the first recording, so that the status bar is as it always was until then.
        recordingLabel_ = new QLabel(StatusBar1);
        recordingLabel_->setObjectName(QStringLiteral("RecordingLabel"));
        StatusBar1->addPermanentWidget(recordingLabel_);
    }
    recordingLabel_->setText(tr("● Nahrávám video"));
    recordingLabel_->show();
    canvas_->setFrameTap([this](const QImage& frame) {
        if (!video_.offer(frame)) {
            // The file failed (a full disk): the recording ends and says why.
            QTimer::singleShot(0, this, [this] {
                if (video_.active()) {
                    stopVideoRecording();
                }
            });
        }
    });
    // The view as it is now is the first frame, also when nothing moves.
    canvas_->requestFrame();
    return true;
}

// The item is a plain command that opens a dialog, and carries a check only while it
// records: choosing it then ends the recording.
void TForm1::showRecording(bool recording) {
    // A QAction can be checked only while it is checkable, so setCheckable() comes first.
    QAction* action = commandAction(Command::RecordVideo);
    action->setCheckable(recording);
    action->setChecked(recording);
}

void TForm1::stopVideoRecording() {
    endVideoRecording(true);
}

void TForm1::endVideoRecording(bool ask) {
    if (!video_.active()) {
        return;
    }
    canvas_->setFrameTap({});
    if (video_.framesOffered() == 0) {
        // Ended before the first frame arrived: the view as it is, so that no file is empty.
        video_.offer(canvas_->picture());
    }
    const QString path = video_.path();
    const VideoRecording::Result result = video_.stop();
    lastVideoResult_ = result;
    if (stopSignals_ != nullptr) {
        stopSignals_->release();
    }
    showRecording(false);
    commandAction(Command::ToggleFullScreen)->setEnabled(true);
    setMinimumSize(sizeLimits_[0]);
    setMaximumSize(sizeLimits_[1]);
    recordingLabel_->hide();
    if (!result.ok) {
        if (ask) {
            QMessageBox box(QMessageBox::NoIcon, tr("Chyba"), videoErrorMessage(result.error, path),
                            QMessageBox::Ok, this);
            box.exec();
        }
        return;
    }
    // Across the whole bar for a while: beside the panels there is no room for it.
    StatusBar1->showMessage(
        videoSavedText(result.written, result.repeated, QFileInfo(path).fileName()),
        kVideoResultMs);
}

QString TForm1::videoSavedText(std::uint64_t written, std::uint64_t repeated, const QString& name) {
    // Each count with its noun in the plural form its number takes, in either language.
    const auto count = [](std::uint64_t n) {
        return static_cast<int>(std::min<std::uint64_t>(n, INT_MAX));
    };
    return tr("Video uloženo: %n snímků", nullptr, count(written)) + QStringLiteral(", ") +
           tr("%n opakovaných", nullptr, count(repeated)) + QStringLiteral(" – ") + name;
}

// Pauses a running simulation while the modal menu is open. refreshNow() shows the stopped state
// before exec() blocks. The discs are placed again afterwards because the menu can load another
// system, and only a simulation that was running is toggled back.
void TForm1::Menu1Click() {
    if (windows_.mainMenu == nullptr) {
        return;
    }
    const bool wasRunning = model_.run.Running();
    if (wasRunning) {
        ToggleRun(model_);
        refreshNow();
    }
    windows_.mainMenu->exec();
    PlaceDiscs(model_);
    if (wasRunning) {
        ToggleRun(model_);
    }
}

void TForm1::Odejt1Click() {
    exitConfirmation();
}

// Time stands still while the modal window is open. If the program goes on, the earlier state
// returns, whether running or stopped.
void TForm1::exitConfirmation() {
    if (windows_.exitConfirmation == nullptr) {
        return;
    }
    const bool wasRunning = model_.run.Running();
    model_.run.setRunning(false);  // a pause that leaves the status texts as they are
    windows_.exitConfirmation->exec();
    model_.run.setRunning(wasRunning);
}

void TForm1::SpeedButton1Click() {
    ToggleRun(model_);
}

void TForm1::SpeedButton5Click() {
    ReverseVelocities(model_);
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
    PanViewUp(model_);
}

void TForm1::DownClick() {
    PanViewDown(model_);
}

void TForm1::LeftClick() {
    PanViewLeft(model_);
}

void TForm1::RightClick() {
    PanViewRight(model_);
}

// FullScreenNext holds the state the next call will switch to, not the present one. Changing a
// window flag hides the window in Qt, so showMaximized() or showNormal() must come after it to
// make the window appear again.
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
    model_.canvas.touch();  // the scale bar moves to the new bottom edge
}

// Each arrow flips by its own hidden state, which also works while the window itself is hidden.
void TForm1::ipky1Click() {
    for (QPushButton* b : arrows_) {
        b->setVisible(b->isHidden());
    }
}

void TForm1::SpeedButton7Click() {
    ToggleVelocityVectors(model_);
}

void TForm1::SpeedButton8Click() {
    ToggleAccelerationVectors(model_);
}

void TForm1::Start1Click() {
    StartOrStop(model_);
}

void TForm1::Button3Click() {
    ClearSystem(model_);
}

void TForm1::saveSystem() {
    SaveSystem(model_, fileDialogs_);
}

void TForm1::loadSystem() {
    LoadSystem(model_, fileDialogs_);
}

void TForm1::savePicture() {
    const QImage picture = canvas_->picture();
    const std::optional<std::string> chosen = fileDialogs_.SavePictureDialog1Execute();
    if (!chosen) {
        return;
    }
    const std::string file = pngFileName(*chosen);
    const QString name = QString::fromStdString(file);
    const QString folder = QFileInfo(name).absolutePath();
    QString text;
    switch (writePng(picture, file)) {
        case PictureError::None:
            // As a recording does: what went where, for a while across the whole bar.
            StatusBar1->showMessage(tr("Obrázek uložen: %1 × %2 – %3")
                                        .arg(picture.width())
                                        .arg(picture.height())
                                        .arg(QFileInfo(name).fileName()),
                                    kVideoResultMs);
            return;
        case PictureError::NoFolder:
            text = tr("Obrázek nelze uložit: složka „%1“ neexistuje.").arg(folder);
            break;
        case PictureError::FolderRefused:
            text = tr("Obrázek nelze uložit: do složky „%1“ nelze zapisovat.").arg(folder);
            break;
        case PictureError::NotAFile:
            text = tr("Obrázek nelze uložit: „%1“ je složka.").arg(name);
            break;
        case PictureError::WriteFailed:
            text =
                tr("Obrázek se nepodařilo zapsat do souboru „%1“. Disk může být plný.").arg(name);
            break;
    }
    // The box every other error of the window shows.
    if (model_.dialogs != nullptr) {
        model_.dialogs->showMessage(text.toStdString(), kErrorCaption);
    }
}

// The name is already given, so no file dialog is involved, unlike in loadSystem().
void TForm1::openSystemFile(const std::string& file) {
    LoadSystemFile(model_, file);
}

}  // namespace sidereon
