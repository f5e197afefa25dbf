// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "files/settings_file.h"
#include "files/user_folder.h"
#include "ui/application.h"
#include "ui/command_line.h"
#include "ui/language.h"
#include "ui/main_window.h"
#include "ui/program_settings.h"

namespace {

int finish(const sidereon::CommandLine& line) {
    const QByteArray text = line.text.toLocal8Bit();
    const bool error = line.action == sidereon::CommandLine::Action::Error;
    std::FILE* to = error ? stderr : stdout;
    // Help or a version that never reached its reader (a full disk, a closed pipe) is no
    // success.
    if ((std::fputs(text.constData(), to) < 0 || std::fflush(to) != 0) && !error) {
        std::fputs("sidereon: nelze zapsat na standardní výstup\n", stderr);
        return 2;
    }
    return line.exitCode();
}

}  // namespace

int main(int argc, char** argv) {
    using sidereon::CommandLine;
    const QString startFolder = QDir::currentPath();
    // Help, version and usage errors are answered before any window system is needed; only
    // where Qt's own options are among the arguments does the application object take them
    // out first.
    QStringList raw;
    for (int i = 0; i < argc; ++i) {
        raw << QString::fromLocal8Bit(argv[i]);
    }
    const CommandLine early = sidereon::parseCommandLine(raw, startFolder);
    if (sidereon::settledBeforeToolkit(early)) {
        // The answer speaks the start's language too; a core application, which needs no
        // window system, carries the translator.
        QCoreApplication core(argc, argv);
        sidereon::LanguageSwitch language;
        language.use(sidereon::answerLanguage(raw, sidereon::preferredLanguage()));
        return finish(sidereon::parseCommandLine(raw, startFolder));
    }

    // Before any window: the X11 window class is the application name ("Sidereon", the
    // desktop entry's StartupWMClass), whatever the binary is called.
    QApplication::setApplicationName(QStringLiteral("Sidereon"));
    QApplication app(argc, argv);
    CommandLine line = sidereon::parseCommandLine(QCoreApplication::arguments(), startFolder);
    if (line.action != CommandLine::Action::Run) {
        return finish(line);
    }
    std::error_code noFolder;
    sidereon::keepFileBytes(line, std::vector<std::string>(argv, argv + argc),
                            std::filesystem::current_path(noFolder).native());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/sidereon.svg")));
    QApplication::setApplicationVersion(sidereon::versionNumber());
    QGuiApplication::setDesktopFileName(QStringLiteral(SIDEREON_APP_ID));
    const std::filesystem::path settingsFolder = sidereon::chooseSettingsFolder(
        line.desktop, sidereon::workingFolder(),
        line.desktop ? sidereon::desktopConfigFolder() : std::filesystem::path(),
        line.desktop ? sidereon::desktopDataFolder() : std::filesystem::path());
    // The windows' texts and the toolkit's own dialogs (file and colour pickers) in one
    // language: --lang's, else Czech from a terminal; a desktop start takes the one last
    // chosen in "Jazyk / Language", else the user's.
    sidereon::Language preferred = sidereon::Language::Czech;
    if (line.desktop) {
        preferred = sidereon::ProgramSettings(settingsFolder)
                        .language()
                        .value_or(sidereon::preferredLanguage());
    }
    sidereon::LanguageSwitch language;
    language.use(sidereon::startLanguage(line, preferred));
    sidereon::SidereonApplication sidereon(1000, settingsFolder, line.desktop);
    sidereon.useLanguageSwitch(&language);
    sidereon.mainWindow().show();
    if (line.file) {
        // Once the main window is up, so that a failure message has it to stand over.
        QTimer::singleShot(0, &sidereon.mainWindow(),
                           [&sidereon, &line] { sidereon.openSystemFile(*line.file); });
    }
    return app.exec();
}
