// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/application.h"

#include <QLocale>

#include <QCoreApplication>
#include "files/settings_file.h"
#include "ui/about_window.h"
#include "ui/body_dialog.h"
#include "ui/energy_window.h"
#include "ui/exit_window.h"
#include "ui/help_window.h"
#include "ui/main_menu_window.h"
#include "ui/main_window.h"
#include "ui/options_dialog.h"
#include "ui/preset_window.h"
#include "ui/qt_user_dialogs.h"
#include "ui/splash_window.h"
#include "ui/version_window.h"

namespace sidereon {

// Creates the model's windows in dependency order, connects them by plain pointers and tears them
// down in a controlled order. The main window comes first because it is the parent of several
// others and of the dialog helper; the body dialog and the command windows are handed to it once
// they exist. Later requests for a language switch or a system file are passed on to it. The
// separator read here goes into the model before any window is built, and any decimal point other
// than a comma becomes '.'.
char localeDecimalSeparator() {
    QString point = QLocale::system().decimalPoint();
    return point == QStringLiteral(",") ? ',' : '.';
}

SidereonApplication::SidereonApplication(int splashTickMs)
    : SidereonApplication(splashTickMs, workingFolder()) {}

SidereonApplication::SidereonApplication(int splashTickMs, std::filesystem::path settingsFolder,
                                         bool fromDesktop) {
    model_.decimalSeparator = localeDecimalSeparator();
    // A desktop start names its own folder; one that cannot be used is said once, and the run
    // goes on the standard settings without touching it.
    const FolderProblem unusable =
        fromDesktop ? settingsFolderProblem(settingsFolder) : FolderProblem{};
    if (fromDesktop && !unusable) {
        programSettings_ = ProgramSettings(settingsFolder);
    }
    form1_ = std::make_unique<TForm1>(model_);
    dialogs_ = std::make_unique<QtUserDialogs>(form1_.get());
    model_.dialogs = dialogs_.get();
    if (unusable) {
        form1_->FormCreate(splashTickMs, unusable);
    } else {
        form1_->FormCreate(splashTickMs, settingsFolder);
    }
    form1_->useProgramSettings(&programSettings_);

    form2_ = std::make_unique<TForm2>(model_, form1_.get());
    form1_->setBodyDialog(form2_.get());
    QWidget* parent = form1_.get();
    auto* form3 = new TForm3(parent);
    auto* form4 = new TForm4(parent);
    // The windows that the main menu opens modelessly have no parent window: the main menu
    // is modal to the main window and everything it owns, and these must stay usable.
    auto* help = new THelp(nullptr, parent);
    auto* about = new Tabout(model_.os.OsPlatformId, nullptr, parent);
    auto* editor = new Teditor(nullptr);
    // A second splash instance that is never shown; its timer closes it while hidden.
    auto* splash = new TForm8(splashTickMs, parent);
    auto* options = new TOptions(model_, &form1_->fields(), settingsFolder, nullptr, !unusable);
    auto* version = new TOSverze(model_.os, parent);
    about->setVersionWindow(version);
    others_[0].reset(form3);
    others_[1].reset(form4);
    others_[2].reset(help);
    others_[3].reset(about);
    others_[4].reset(editor);
    others_[5].reset(splash);
    others_[6].reset(options);
    others_[7].reset(version);
    form4->endProgram = [this](int code) {
        if (endProgram_) {
            endProgram_(code);
        }
    };
    energy_ = std::make_unique<EnergyWindow>(model_, nullptr);
    form1_->setCommandWindows({editor, form3, form4, help, about, options, energy_.get()});
}

SidereonApplication::~SidereonApplication() {
    // The model holds only a raw pointer to the helper, so it is cleared before the windows go.
    model_.dialogs = nullptr;
    energy_.reset();
    // Windows with the main window as parent must go before it: a QWidget deletes its children,
    // and these pointers would then delete them a second time.
    for (auto& w : others_) {
        w.reset();
    }
    form2_.reset();
    form1_.reset();
}

void SidereonApplication::useLanguageSwitch(LanguageSwitch* languages) {
    form1_->useLanguageSwitch(languages);
}

void SidereonApplication::openSystemFile(const std::string& file) {
    form1_->openSystemFile(file);
}

// Matches the object name a window gives itself, so "Tabout" finds the about window. The main
// window is not searched; an unknown name gives null.
QWidget* SidereonApplication::window(const char* className) const {
    for (const auto& w : others_) {
        if (w && w->objectName() == QLatin1String(className)) {
            return w.get();
        }
    }
    if (energy_ && energy_->objectName() == QLatin1String(className)) {
        return energy_.get();
    }
    if (form2_ && form2_->objectName() == QLatin1String(className)) {
        return form2_.get();
    }
    return nullptr;
}

}  // namespace sidereon
