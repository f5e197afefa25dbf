// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace sidereon {

namespace {

// The texts of the command line speak the start's language where a translator is installed
// (main() installs one for these answers too); without one they are the Czech source texts.
QString translated(const char* text) {
    // The context "CommandLine" has to be the same one that QT_TRANSLATE_NOOP marks the texts
    // with; under another context the lookup finds nothing and the Czech source text comes back
    // even with a translator installed.
    return QCoreApplication::translate("CommandLine", text);
}

// Ends in a newline, so helpText() and error() can append their own lines directly.
QString usage() {
    return translated(QT_TRANSLATE_NOOP(
        "CommandLine", "Použití: sidereon [--desktop] [--lang cs|en] [SOUBOR.pla]\n"));
}

// Written by hand, not generated by QCommandLineParser: an option added in parseCommandLine()
// shows up here and in usage() only if it is entered in both.
QString helpText() {
    return usage() +
           translated(QT_TRANSLATE_NOOP(
               "CommandLine",
               "Sidereon, gravitační pískoviště v rovině.\n"
               "Se SOUBOREM po spuštění otevře uložený systém, jako by byl vybrán "
               "v „Nahrát“.\n"
               "\n"
               "Volby:\n"
               "  -h, --help     vypíše tuto nápovědu a skončí\n"
               "  -v, --version  vypíše verzi programu a skončí\n"
               "  --desktop      soubor s nastavením (Config.cng) hledá a ukládá ve "
               "složce\n"
               "                 $XDG_CONFIG_HOME/sidereon (obvykle "
               "~/.config/sidereon),\n"
               "                 ne v pracovní složce; tak program spouští nabídka "
               "plochy\n"
               "  --lang JAZYK   jazyk oken pro toto spuštění: cs (čeština) nebo en\n"
               "                 (angličtina); bez volby česky, s --desktop podle\n"
               "                 jazyka uživatele (LANGUAGE, LC_ALL, LC_MESSAGES, LANG)\n"
               "\n"
               "Program přijímá i volby knihovny Qt, například -platform nebo -style.\n"));
}

// The options QGuiApplication, QApplication and the X11 platform take out of the arguments.
bool isQtOption(const QString& name) {
    // Names stand without dashes, the form in which QCommandLineParser reports unknown options.
    // The list is built on the first call and kept.
    static const QStringList names = {
        QStringLiteral("platform"),
        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),
        QStringLiteral("reverse"),
        QStringLiteral("session"),
        QStringLiteral("qwindowgeometry"),
        QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"),
        QStringLiteral("title"),
        QStringLiteral("qwindowicon"),
        QStringLiteral("icon"),
        QStringLiteral("qmljsdebugger"),
        QStringLiteral("testability"),
        QStringLiteral("display"),
        QStringLiteral("name"),
        QStringLiteral("nograb"),
        QStringLiteral("dograb"),
        QStringLiteral("visual"),
        QStringLiteral("ncols"),
        QStringLiteral("cmap"),
        QStringLiteral("im"),
        QStringLiteral("style"),
        QStringLiteral("stylesheet"),
        QStringLiteral("widgetcount"),
    };
    return names.contains(name);
}

// The option as it was typed: the parser strips one dash or two ("-x.pla" and "--x.pla"
// are both "x.pla") and any "=value".
QString typedOption(const QStringList& arguments, const QString& name) {
    // Index 0 is the program's name, so the search begins at 1.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // After a bare "--" the parser takes everything as file names, so nothing beyond it can be
        // the unknown option.
        if (argument == QStringLiteral("--")) {
            break;
        }
        // "--foo=3" is cut to "--foo", which then matches the name "foo" and is returned with the
        // dashes the user typed.
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        if (option == QLatin1Char('-') + name || option == QStringLiteral("--") + name) {
            return option;
        }
    }
    // Reached when no argument matches the name as typed; the message then shows it with two
    // dashes.
    return QStringLiteral("--") + name;
}

// Builds a fresh result, so a usage error carries none of the file, language or desktop values
// read before it. unknownOptions stays empty here; parseCommandLine() fills it in afterwards.
CommandLine error(const QString& what) {
    CommandLine out;
    out.action = CommandLine::Action::Error;
    out.text = QStringLiteral("sidereon: ") + what + QLatin1Char('\n') + usage() +
               translated(QT_TRANSLATE_NOOP("CommandLine", "Nápověda: sidereon --help\n"));
    return out;
}

}  // namespace

// An error without unknown options, such as two files, counts as settled. With "--help -platform
// xcb" the parse fails on "platform", so the answer has to wait until the toolkit has taken its
// own option out and the rest can be parsed again.
bool settledBeforeToolkit(const CommandLine& line) {
    if (line.action == CommandLine::Action::Run) {
        return false;
    }
    for (const QString& name : line.unknownOptions) {
        if (isQtOption(name)) {
            return false;
        }
    }
    return true;
}

void keepFileBytes(CommandLine& line, const std::vector<std::string>& rawArguments,
                   const std::string& startFolder) {
    // Without a file there are no bytes to restore, and fileArgument would be empty and could
    // match an empty argument.
    if (!line.file) {
        return;
    }
    // FILE comes after the options, so the last argument that decodes to it is the one.
    for (std::size_t i = rawArguments.size(); i-- > 1;) {
        const std::string& raw = rawArguments[i];
        // Both sides are compared decoded, because fileArgument has already lost the original
        // bytes. A match also means that raw is not empty, since parseCommandLine() refuses an
        // empty name; raw.front() below relies on that.
        if (QFile::decodeName(QByteArray::fromStdString(raw)) != line.fileArgument) {
            continue;
        }
        // A relative name needs the start folder in front of it. When that is empty, the path
        // parseCommandLine() worked out is kept.
        const bool anchored = raw.front() == '/' || !startFolder.empty();
        // If encoding the decoded name gives the same bytes again, nothing was lost and the path
        // already set stays. Only a name that changes on the way there and back is replaced.
        if (anchored && raw != QFile::encodeName(line.fileArgument).toStdString()) {
            line.file = raw.front() == '/' ? raw : startFolder + '/' + raw;
        }
        return;
    }
}

Language startLanguage(const CommandLine& line, Language preferred) {
    if (line.language) {
        return *line.language;
    }
    return line.desktop ? preferred : Language::Czech;
}

Language answerLanguage(const QStringList& arguments, Language preferred) {
    // Holds the last valid --lang: "--lang en --lang xx" still answers in English, and the
    // complaint about "xx" comes from parseCommandLine().
    std::optional<Language> asked;
    bool desktop = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--")) {
            break;
        }
        // Both dash forms are tested because parseCommandLine() reads single-dash words as long
        // options too.
        if (a == QLatin1String("--desktop") || a == QLatin1String("-desktop")) {
            desktop = true;
        } else if ((a == QLatin1String("--lang") || a == QLatin1String("-lang")) &&
                   i + 1 < arguments.size()) {
            if (auto l = languageFromCode(arguments[i + 1])) {
                asked = l;
            }
            // Steps over the value even if it was no language, so in "--lang --desktop" the second
            // word is not taken for the desktop option.
            ++i;
        } else if (a.startsWith(QLatin1String("--lang="))) {
            // Seven is the length of "--lang=", so "--lang=en" leaves "en".
            if (auto l = languageFromCode(QStringView(a).mid(7))) {
                asked = l;
            }
        }
    }
    return asked.value_or(desktop ? preferred : Language::Czech);
}

QString versionNumber() {
    return QStringLiteral(SIDEREON_VERSION);
}

// Has no newline at its end; parseCommandLine() adds it for the output. SIDEREON_VERSION must be a
// string literal, as it is joined to its neighbours at compile time.
QString versionText() {
    // The copyright line is the legal notice's own and stays as it is in every language.
    return QStringLiteral("Sidereon " SIDEREON_VERSION
                          "\nCopyright (C) 2026 The Sidereon developers\n") +
           translated(QT_TRANSLATE_NOOP("CommandLine",
                                        "Licence GPL-3.0-or-later: GNU GPL verze 3 nebo pozdější "
                                        "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
                                        "Toto je svobodný software: smíte jej měnit a šířit dál.\n"
                                        "Není na něj ŽÁDNÁ ZÁRUKA, pokud to zákon dovoluje."));
}

// The checks run in a fixed order: parse errors, help, version, file count, file name, language.
// So "--help" beats "--version" and also answers when two files or an unknown language are given,
// but an unknown option beats them all.
CommandLine parseCommandLine(const QStringList& arguments, const QString& startFolder) {
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("nápověda"));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("verze"));
    const QCommandLineOption desktop(QStringLiteral("desktop"), QStringLiteral("z plochy"));
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("jazyk"),
                                  QStringLiteral("jazyk"));
    parser.addOption(desktop);
    parser.addOption(lang);
    parser.addPositionalArgument(QStringLiteral("soubor"), QStringLiteral("systém"));
    // Qt's options are single-dash words (-platform, -style); read alike, they can be told
    // from ours.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // parse(), not process(): process() would end the program with code 1 on an error.
    if (!parser.parse(arguments)) {
        // Empty for errors of another kind, such as "--lang" at the end without its value; the
        // parser's own message is used then.
        const QStringList unknown = parser.unknownOptionNames();
        CommandLine out =
            unknown.isEmpty()
                ? error(parser.errorText())
                : error(translated(QT_TRANSLATE_NOOP("CommandLine", "neznámá volba „%1“"))
                            .arg(typedOption(arguments, unknown.first())));
        // The message names just the first unknown option, but the whole list is kept:
        // settledBeforeToolkit() has to find one of Qt's options at any place in it.
        out.unknownOptions = unknown;
        return out;
    }
    CommandLine out;
    if (parser.isSet(help)) {
        out.action = CommandLine::Action::Help;
        out.text = helpText();
        return out;
    }
    if (parser.isSet(version)) {
        out.action = CommandLine::Action::Version;
        out.text = versionText() + QLatin1Char('\n');
        return out;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        return error(
            translated(QT_TRANSLATE_NOOP("CommandLine", "lze otevřít jen jeden soubor (zadáno %1)"))
                .arg(files.size()));
    }
    if (files.size() == 1) {
        // An empty name would resolve to the start folder itself, so it is refused before the path
        // is built.
        if (files.first().isEmpty()) {
            return error(translated(QT_TRANSLATE_NOOP("CommandLine", "prázdný název souboru")));
        }
        // An absolute name passes through unchanged; "a.pla" with the start folder "/home/u"
        // becomes "/home/u/a.pla".
        const QString absolute = QDir(startFolder).absoluteFilePath(files.first());
        out.file = QFile::encodeName(absolute).toStdString();
        // Kept as typed, not absolute, because keepFileBytes() compares it with the decoded raw
        // arguments.
        out.fileArgument = files.first();
    }
    out.desktop = parser.isSet(desktop);
    if (parser.isSet(lang)) {
        const QString code = parser.value(lang);
        // Stays empty for an unknown code, which is turned into an error here; startLanguage()
        // therefore sees either a valid choice or none.
        out.language = languageFromCode(code);
        if (!out.language) {
            return error(
                translated(QT_TRANSLATE_NOOP("CommandLine", "neznámý jazyk „%1“ (cs nebo en)"))
                    .arg(code));
        }
    }
    return out;
}

}  // namespace sidereon
