// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>

namespace sidereon {

namespace {

const QString kUsage =
    QStringLiteral("Použití: sidereon [--desktop] [--lang cs|en] [SOUBOR.pla]\n");

QString helpText() {
    return kUsage + QStringLiteral(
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
                        "Program přijímá i volby knihovny Qt, například -platform nebo -style.\n");
}

// The options QGuiApplication, QApplication and the X11 platform take out of the arguments.
bool isQtOption(const QString& name) {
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

// The option as it was written: the parser strips one dash or two ("-x.pla" and "--x.pla"
// are both "x.pla") and any "=value".
QString typedOption(const QStringList& arguments, const QString& name) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("--")) {
            break;
        }
        const QString option = argument.section(QLatin1Char('='), 0, 0);
        if (option == QLatin1Char('-') + name || option == QStringLiteral("--") + name) {
            return option;
        }
    }
    return QStringLiteral("--") + name;
}

CommandLine error(const QString& what) {
    CommandLine out;
    out.action = CommandLine::Action::Error;
    out.text = QStringLiteral("sidereon: ") + what + QLatin1Char('\n') + kUsage +
               QStringLiteral("Nápověda: sidereon --help\n");
    return out;
}

}  // namespace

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
    if (!line.file) {
        return;
    }
    // FILE comes after the options, so the last argument that decodes to it is the one.
    for (std::size_t i = rawArguments.size(); i-- > 1;) {
        const std::string& raw = rawArguments[i];
        if (QFile::decodeName(QByteArray::fromStdString(raw)) != line.fileArgument) {
            continue;
        }
        const bool anchored = raw.front() == '/' || !startFolder.empty();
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

QString versionText() {
    return QStringLiteral("Sidereon " SIDEREON_VERSION
                          "\nLicence GPL-3.0-or-later: GNU GPL verze 3 nebo pozdější "
                          "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
                          "Toto je svobodný software: smíte jej měnit a šířit dál.\n"
                          "Není na něj ŽÁDNÁ ZÁRUKA, pokud to zákon dovoluje.");
}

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
        const QStringList unknown = parser.unknownOptionNames();
        CommandLine out = unknown.isEmpty()
                              ? error(parser.errorText())
                              : error(QStringLiteral("neznámá volba „%1“")
                                          .arg(typedOption(arguments, unknown.first())));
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
        return error(QStringLiteral("lze otevřít jen jeden soubor (zadáno %1)").arg(files.size()));
    }
    if (files.size() == 1) {
        if (files.first().isEmpty()) {
            return error(QStringLiteral("prázdný název souboru"));
        }
        const QString absolute = QDir(startFolder).absoluteFilePath(files.first());
        out.file = QFile::encodeName(absolute).toStdString();
        out.fileArgument = files.first();
    }
    out.desktop = parser.isSet(desktop);
    if (parser.isSet(lang)) {
        const QString code = parser.value(lang);
        out.language = languageFromCode(code);
        if (!out.language) {
            return error(QStringLiteral("neznámý jazyk „%1“ (cs nebo en)").arg(code));
        }
    }
    return out;
}

}  // namespace sidereon
