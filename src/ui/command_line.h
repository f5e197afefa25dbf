// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "ui/language.h"

namespace sidereon {

// What the command line asks for: `sidereon [--desktop] [--lang cs|en] [FILE.pla]`, or --help,
// --version.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // Started from the desktop entry: the settings live in the user's data folder.
    bool desktop = false;
    // The language --lang chose for this start; none named, a terminal start is Czech and a
    // desktop start follows the user's preference.
    std::optional<Language> language;
    // The system to open after start-up, made absolute against the start folder.
    std::optional<std::string> file;
    // FILE as the parser saw it, decoded.
    QString fileArgument;
    // The help or version text (for standard output) or the error with a short usage (for
    // standard error), each ending in a newline.
    QString text;
    // The options this parser did not know, without their dashes.
    QStringList unknownOptions;

    // 0 for help and version, 2 for a usage error; the program runs on for Run.
    int exitCode() const { return action == Action::Error ? 2 : 0; }
};

// Parses the arguments (the program's name first). Qt's own options are taken out by the
// application object before this sees them; unknown options and more than one file are
// errors. A relative FILE is resolved against `startFolder`.
CommandLine parseCommandLine(const QStringList& arguments, const QString& startFolder);

// Puts back the bytes the system gave for FILE. The arguments reach the parser decoded as
// UTF-8, so a name that is not (one from an old Latin-2 archive) would come back as other
// bytes, naming no file; the raw argument it was decoded from is taken instead, made
// absolute against the start folder's own bytes.
void keepFileBytes(CommandLine& line, const std::vector<std::string>& rawArguments,
                   const std::string& startFolder);

// Whether the answer to these arguments stands before the application object exists: help,
// version, and errors that name none of Qt's own options. Otherwise the toolkit may take some
// of the arguments away first (and a window system must be at hand).
bool settledBeforeToolkit(const CommandLine& line);

// The language of this start: --lang's, else Czech from a terminal and `preferred` (the one
// remembered, else the user's) from the desktop.
Language startLanguage(const CommandLine& line, Language preferred);

// The language in which to answer help, version and usage errors, which come before the
// arguments are fully understood: a valid --lang among them, else the user's for a desktop
// start (`preferred`), else Czech.
Language answerLanguage(const QStringList& arguments, Language preferred);

// "Sidereon 1.1" and the licence, for --version.
QString versionText();
// "1.1".
QString versionNumber();

}  // namespace sidereon
