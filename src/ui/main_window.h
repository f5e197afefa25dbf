// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPair>
#include <QString>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "commands/history.h"
#include "commands/parameter_fields.h"
#include "commands/run_control.h"
#include "core/integrators/method.h"
#include "core/presets.h"
#include "core/repaint_listener.h"
#include "files/user_folder.h"
#include "ui/language.h"
#include "ui/qt_file_dialogs.h"
#include "ui/stop_signals.h"
#include "ui/video_recording.h"

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QSlider;
class QToolBar;
class QToolButton;

namespace sidereon {

struct Model;
class CanvasWidget;
class EnergyWindow;
class MouseHandlers;
class PreviewDriver;
class ProgramSettings;
class SpinButton;
class TForm2;
class TForm3;
class TForm4;
class THelp;
class Tabout;
class Teditor;
class TOptions;
class TickSource;

// The windows the main window's commands open; all created by the application.
struct CommandWindows {
    Teditor* editor = nullptr;
    TForm3* mainMenu = nullptr;
    TForm4* exitConfirmation = nullptr;
    THelp* help = nullptr;
    Tabout* about = nullptr;
    TOptions* options = nullptr;
    EnergyWindow* energy = nullptr;
};

// The main window. Its client area is the drawing surface, and the tool bar, the status bar
// and the arrow buttons lie over it; the view centre is half of the window's outer size,
// measured from the client area's corner. Model changes are painted on a frame clock at
// display rate, never once per tick.
class TForm1 : public QMainWindow,
               public RepaintListener,
               public RunStateListener,
               public ParameterFields::Listener,
               public EditHistory::Listener {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 686;
    static constexpr int kClientHeight = 478;
    static constexpr int kMinOuterWidth = 600;
    static constexpr int kMinOuterHeight = 350;
    static constexpr int kToolBarHeight = 28;
    static constexpr int kStatusBarHeight = 22;
    static constexpr int kFrameIntervalMs = 16;
    // How long the status bar shows what a finished recording holds.
    static constexpr int kVideoResultMs = 10000;
    static constexpr std::array<int, 4> kPanelWidths{115, 70, 50, 50};
    // The widest texts each panel shows in ordinary use: pointer coordinates over a screen at
    // zoom 1, the largest momentum in the fixed format, a full table, the state texts.
    static constexpr std::array<std::array<const char*, 3>, 4> kWidestPanelTexts{{
        {"X: -8888.88 Y: -8888.88", "X: -8888,88 Y: -8888,88", nullptr},
        {"p= 88888.00", "p= 88888,00", nullptr},
        {"100", nullptr, nullptr},
        {"Simulátor je připraven...", "Simulace je v chodu...", "Vstup uživatele..."},
    }};

    explicit TForm1(Model& model, QWidget* parent = nullptr);
    ~TForm1() override;

    // The start-up of the main window: splash, settings file (from `settingsFolder`, the
    // working folder unless started from the desktop), version query, the fields' change
    // handling, the ready state. `splashTickMs` is the splash timer's interval (a second in
    // the program).
    void FormCreate(int splashTickMs, const std::filesystem::path& settingsFolder);
    // A desktop start whose settings folder cannot be used: one message naming the folder and
    // its fault, then the standard settings for this run, with no file read or written.
    void FormCreate(int splashTickMs, const FolderProblem& unusableFolder);
    void FormCreate(int splashTickMs = 1000);
    // Loads a system named on the command line, as "Nahrát" loads the one picked.
    void openSystemFile(const std::string& file);
    // The body dialog the mouse handlers open; created after this window.
    void setBodyDialog(TForm2* dialog);
    // The other windows, once they exist; connects their buttons to the commands.
    void setCommandWindows(const CommandWindows& windows);

    // The window's commands, each with exactly one action that every menu and the tool bar
    // show; a command reached from two places is one action. The table is in
    // main_window_actions.cc.
    enum class Command {
        StartOrStop,
        ResetView,
        ClearBodies,
        ReverseVelocities,
        ToggleVelocityVectors,
        ToggleAccelerationVectors,
        ToggleFullScreen,
        ShowHelp,
        NewProject,
        ShowPresets,
        LoadSystem,
        SaveSystem,
        // "Uložit obrázek…": the view as shown, as PNG.
        SavePicture,
        Exit,
        ShowSettings,
        ShowEnergy,
        Undo,
        Redo,
        ToggleToolBar,
        ToggleStatusBar,
        ToggleArrows,
        ToggleTrails,
        ShowAbout,
        ShowMainMenu,
        TrailLength,
        ClearTrails,
        TogglePreview,
        PreviewLength,
        ToggleCentreOfMass,
        ToggleFollowCentre,
        ToggleScaleBar,
        ToggleGrid,
        // "Čas": the simulated time on the view; "Vynulovat čas" sets it back to 0.
        ToggleClock,
        ResetClock,
        // "Nahrávat video…": checked while the view is being recorded.
        RecordVideo,
        // The pop-up's "Načíst": the load of "Nahrát" under a text of its own.
        LoadSystemFromPopup,
        // The classroom's: "Krok" on the tool bar; "Pravítko", "Hodnoty", "Jen sledované
        // těleso", "Jména", "Velké písmo", "Krátké popisky", "bez popisků" in "Zobrazit".
        Step,
        ToggleTape,
        ToggleValues,
        ToggleFollowedValues,
        ToggleNames,
        ToggleLargePrint,
        ToggleShortLabels,
        ToggleNoLabels,
    };
    static constexpr int kCommandCount = static_cast<int>(Command::ToggleNoLabels) + 1;
    QAction* commandAction(Command command) const {
        return actions_[static_cast<std::size_t>(command)];
    }
    // The action of an item by the item's name in the menu bar, the pop-up or the tool bar
    // ("Reset1", "SpeedButton2"), or by the action's own name.
    QAction* menuAction(const char* name) const;
    // The kept name of the menu item that is triggering `action` now ("Reset1" in the pop-up),
    // whose handler runs; empty when no menu item is (a tool-bar button, a key, a call), and
    // the handler of the item the action is named after runs.
    QString triggeringItem(const QAction* action) const;

    CanvasWidget* canvas() const { return canvas_; }
    QToolBar* toolBar() const { return ToolBar1; }
    QStatusBar* statusBar1() const { return StatusBar1; }
    QLabel* statusPanel(int index) const { return panels_[static_cast<std::size_t>(index)]; }
    QAction* start1() const { return Start1; }
    QMenu* popupMenu1() const { return PopupMenu1; }
    TickSource* timer1() const { return Timer1; }
    QtFileDialogs& fileDialogs() { return fileDialogs_; }
    ParameterFields& fields() { return fields_; }
    MouseHandlers* mouse() const { return mouse_.get(); }
    QLineEdit* fieldEdit(ParameterFields::Field f) const { return edits_[f]; }
    SpinButton* spinButton(ParameterFields::Field f) const { return spins_[f]; }
    QPushButton* arrowButton(const char* name) const;
    bool fullScreenNext() const { return FullScreenNext; }

    void repaintRequested() override;
    void fieldTextChanged(ParameterFields::Field field) override;
    // Brings the status bar, the pop-up caption and the canvas up to date at once.
    void refreshNow();

    // Tool-bar, pop-up and menu handlers: each hands its command to the commands layer.
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void Start1Click();
    void Button2Click();
    void Button3Click();
    void UpClick();
    void DownClick();
    void LeftClick();
    void RightClick();
    void ToggleFullScreen();
    void ToolBar2Click();
    void StatusBar2Click();
    void ipky1Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void NovProjekt1Click();
    void HotovSystmy1Click();
    void Nahrt1Click();
    void Uloit2Click();
    void Odejt1Click();
    void Nastaven1Click();
    // "Energie a hybnost": the window of the conserved quantities.
    void showEnergy();
    // "Stopy": trails on or off as the item's check says; off forgets them.
    void toggleTrails();
    // "Délka stop…": asks for the trails' length; a desktop start remembers it.
    void chooseTrailLength();
    // "Smazat stopy": the trails start afresh and stay on.
    void clearTrails();
    // "Předpověď dráhy" and "Délka předpovědi…".
    void togglePreview();
    void choosePreviewLength();
    // "Těžiště", "Sledovat těžiště" (which ends the follow of a body), "Měřítko", "Mřížka".
    void toggleCentreOfMass();
    void toggleFollowCentre();
    void toggleScaleBar();
    void toggleGrid();
    // "Čas" as the item's check says; "Vynulovat čas".
    void toggleClock();
    void resetClock();
    PreviewDriver* previewDriver() const { return preview_; }
    // The classroom's commands (main_window_classroom.cc): "Krok", "Pravítko", "Hodnoty",
    // "Jen sledované těleso", "Jména", "Velké písmo", "Krátké popisky", "bez popisků".
    void stepOnce();
    void toggleTape();
    void toggleValues();
    void toggleFollowedValues();
    void toggleNames();
    void toggleLargePrint();
    void toggleShortLabels();
    void toggleNoLabels();
    // "Rychlost" on the tool bar: its slider (0 for ¼× up to 5 for 8×) and its text.
    QSlider* paceSlider() const { return paceSlider_; }
    QLabel* paceLabel() const { return paceLabel_; }
    // The tool bar's "Krok" button, which repeats while held.
    QToolButton* stepButton() const;
    void Pomoc2Click();
    void Oprogramu1Click();
    void Reset1Click();
    void Smazatve1Click();
    void Menu1Click();
    void Nast1Click();
    void Uloit1Click();
    // "Nahrávat video…": asks for a file and records, or ends the recording.
    void toggleRecording();
    // Records what the view paints into `path` (MP4, or WebM by the name; 4:2:0 for every
    // player, or the full-colour master) until stopped or the run stops; the window keeps its
    // size meanwhile. A target that cannot be written gets a message box and nothing starts;
    // false then. While it records, SIGTERM and SIGHUP first complete the file, then end the
    // program as they would have.
    bool startVideoRecording(const QString& path, bool fullChroma = false);
    // Completes the file and says in the status bar how many frames it holds and how many
    // of them repeat a frame the encoder could not take in time, or in a message box why it
    // failed.
    void stopVideoRecording();
    const VideoRecording& videoRecording() const { return video_; }
    // How the last recording ended.
    const VideoRecording::Result& lastVideoResult() const { return lastVideoResult_; }
    // What the status bar says of a finished recording.
    static QString videoSavedText(std::uint64_t written, std::uint64_t repeated,
                                  const QString& name);
    // The file dialog of "Nahrávat video…", made at its first use.
    QFileDialog* videoFileDialog();
    QLabel* recordingLabel() const { return recordingLabel_; }
    // An item of "Metoda výpočtu": the next tick takes that method; kept for the next start
    // where the program keeps its own settings.
    void chooseMethod(IntegrationMethod method);
    // Where the program keeps its own choices (none: a start from a terminal); the method
    // they name comes into use and is checked.
    void useProgramSettings(ProgramSettings* settings);
    QMenu* methodMenu() const { return methodMenu_; }
    // "Jazyk / Language", the last entry of "Pomoc": the windows speak the item's language at
    // once, and a start from the desktop remembers it. Its items work once the program's
    // translators are handed over.
    void chooseLanguage(Language language);
    void useLanguageSwitch(LanguageSwitch* languages);
    QMenu* languageMenu() const { return languageMenu_; }
    // The object name of a language's item: "Jazyk_en".
    static QString languageActionName(Language language);
    // The object name of a method's item: "Metoda_leapfrog".
    static QString methodActionName(IntegrationMethod method);
    // "Zpět" and "Znovu" in "Nástroje".
    void undo();
    void redo();
    // After "Zpět" or "Znovu": a body dialog open on a body closes.
    void closeBodyEditor();
    // The exit confirmation: pauses without the status texts, resumes as it was.
    void exitConfirmation();
    void loadPreset(Preset preset);

    // The system-file commands; each leaves the simulation stopped.
    void saveSystem();
    void loadSystem();
    // The picture is taken before the dialog opens (what the user saw when choosing the
    // command); the run goes on throughout, also when the picture cannot be written.
    void savePicture();

    // RunStateListener: the 1 ms clock runs exactly while the simulation does.
    void runningChanged(bool running) override;
    // EditHistory::Listener: "Zpět" and "Znovu" are enabled as the history allows.
    void historyChanged() override;

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Space starts and stops, Right steps while the run stands (held, it repeats); a text
    // field with the focus keeps both keys for itself.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void finishCreate();  // what every start does once the settings are in effect
    void createActions();
    // A menu item's kept name and handler.
    struct MenuItem {
        QString name;
        void (TForm1::*handler)() = nullptr;
    };
    const MenuItem* triggeringMenuItem(const QAction* action) const;
    // Runs the handler of the menu item that triggers the command's action, or else `handler`.
    void runCommand(Command command, void (TForm1::*handler)());
    void createMenuBar();
    void createMethodMenu(QMenu* tools);
    void createLanguageMenu(QMenu* help);
    // Checks the item of the language in use.
    void showLanguage();
    // Checks the item of the method in use, and only that one.
    void showMethod();
    void createCanvas();
    void createToolBar();
    void createParameterFields();
    void createStatusBar();
    void createArrowButtons();
    void createPopupMenu1();
    void createTimer();
    void createFrameClock();
    // "Krok"'s repeat and "Rychlost"'s slider on the tool bar.
    void createClassroomControls();
    // The tool bar's texts at the size "Velké písmo" asks for.
    void showToolBarPrint();
    // "Krátké popisky" and "bez popisků" checked as the labels in use are.
    void showVectorLabels();
    // Asks for a length in ticks until `take` accepts what was typed (a refusal shows its
    // message, and the dialog comes back with the text) or the dialog is cancelled.
    void askTicks(const char* title, const char* label, int value,
                  const std::function<bool(const std::string&)>& take);
    void listenToTheModel();
    void layoutBars();
    void applyOuterSize();
    void centreOnDesktop();
    void showRecording(bool recording);
    // Ends the recording; a failure's message box only when `ask`.
    void endVideoRecording(bool ask);
    void onTimer1();
    template <typename F>
    void mouseCommand(F&& f);

    Model& model_;
    ParameterFields fields_;
    std::unique_ptr<MouseHandlers> mouse_;
    TForm2* bodyDialog_ = nullptr;
    CommandWindows windows_;
    CanvasWidget* canvas_ = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 4> panels_{};
    std::array<QLineEdit*, 3> edits_{};
    std::array<SpinButton*, 3> spins_{};
    std::array<QPushButton*, 4> arrows_{};
    QMenu* PopupMenu1 = nullptr;
    std::array<QAction*, kCommandCount> actions_{};
    // Every item's name in the menu bar, the pop-up and the tool bar, and its command's action.
    QHash<QString, QAction*> itemActions_;
    // Every menu item by its menu and its action.
    QHash<QPair<const QMenu*, const QAction*>, MenuItem> menuItems_;
    QAction* Start1 = nullptr;
    QMenu* methodMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    LanguageSwitch* languages_ = nullptr;
    ProgramSettings* programSettings_ = nullptr;
    TickSource* Timer1 = nullptr;
    PreviewDriver* preview_ = nullptr;
    QTimer frameClock_;
    QtFileDialogs fileDialogs_{this};
    VideoRecording video_;
    VideoRecording::Result lastVideoResult_;
    QFileDialog* videoDialog_ = nullptr;
    StopSignals* stopSignals_ = nullptr;
    QLabel* recordingLabel_ = nullptr;
    QSize sizeLimits_[2];  // the window's minimum and maximum before a recording fixed it
    bool framePending_ = false;
    bool FullScreenNext = true;
    int wheelRemainder_ = 0;
    bool shownOnce_ = false;
    QSlider* paceSlider_ = nullptr;
    QLabel* paceLabel_ = nullptr;
    QTimer stepHold_;  // Right held: "Krok" at every clock tick after the repeat delay
};

}  // namespace sidereon
