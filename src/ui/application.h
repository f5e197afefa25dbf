// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "commands/model.h"
#include "ui/program_settings.h"

class QWidget;

namespace sidereon {

class TForm1;
class TForm2;
class TForm8;
class EnergyWindow;
class QtUserDialogs;
class LanguageSwitch;

// The program: the model and the ten windows, created in their fixed order.
class SidereonApplication {
  public:
    // `splashTickMs` is the splash timer's interval; tests shorten it. The settings file is
    // read from and saved to `settingsFolder`; started `fromDesktop`, the program keeps its
    // own choices beside it too (ProgramSettings).
    explicit SidereonApplication(int splashTickMs = 1000);
    SidereonApplication(int splashTickMs, std::filesystem::path settingsFolder,
                        bool fromDesktop = false);
    ~SidereonApplication();

    Model& model() { return model_; }
    TForm1& mainWindow() { return *form1_; }
    TForm2& bodyDialog() { return *form2_; }
    QWidget* window(const char* className) const;
    // How "Ano" in the exit confirmation ends the program; by default the event loops end
    // and the program returns the code.
    void setEndProgram(std::function<void(int)> end) { endProgram_ = std::move(end); }
    // The program's translators, for "Jazyk / Language"; without them its items do nothing.
    void useLanguageSwitch(LanguageSwitch* languages);
    // Loads a system file named on the command line once start-up is over.
    void openSystemFile(const std::string& file);

  private:
    Model model_;
    ProgramSettings programSettings_;
    std::unique_ptr<TForm1> form1_;
    std::unique_ptr<QtUserDialogs> dialogs_;
    std::unique_ptr<TForm2> form2_;
    std::unique_ptr<QWidget> others_[8];
    std::unique_ptr<EnergyWindow> energy_;  // not one of the ten: closed until asked for
    std::function<void(int)> endProgram_ = [](int code) { QCoreApplication::exit(code); };
};

// The user's decimal separator, '.' or ','.
char localeDecimalSeparator();

}  // namespace sidereon
