// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/body_dialog_logic.h"
#include "commands/method_choice.h"
#include "commands/run_control.h"
#include "commands/system_commands.h"
#include "core/body_table.h"
#include "files/settings_file.h"
#include "support/window_fixture.h"
#include "ui/command_line.h"
#include "ui/energy_window.h"
#include "ui/language.h"
#include "ui/main_window.h"
#include "ui/model_texts.h"
#include "ui/program_settings.h"
#include "ui/qt_user_dialogs.h"
#include "ui/text.h"

namespace sidereon {
namespace {

// Runs preferredLanguage on a made-up environment, so the locale of the machine running the tests
// has no say in the result. Each row pins one rule of precedence or of matching a locale name.
TEST(LanguageTest, ADesktopStartFollowsTheUsersPreference) {
    struct Case {
        std::map<std::string, QString> env;
        Language expected;
    };
    // Traced example: with LANGUAGE "sk:en:cs" and LANG "cs_CZ.UTF-8", "sk" is passed over because
    // the program has no Slovak, "en" matches and ends the search, so neither the later "cs" nor
    // LANG is reached and English results. The "csb" rows guard against matching a bare "cs"
    // prefix: the language part has to end there, or be followed by "_" or "@" as in "cs_CZ" and
    // "cs_CZ@euro".
    const Case cases[] = {
        {{}, Language::English},
        {{{"LANG", "cs_CZ.UTF-8"}}, Language::Czech},
        {{{"LANG", "cs"}}, Language::Czech},
        {{{"LANG", "cs_CZ@euro"}}, Language::Czech},
        {{{"LANG", "en_GB.UTF-8"}}, Language::English},
        {{{"LANG", "de_DE.UTF-8"}}, Language::English},
        {{{"LANG", "C"}}, Language::English},
        {{{"LANG", "csb_PL.UTF-8"}}, Language::English},  // Kashubian, not Czech
        // LC_MESSAGES before LANG, LC_ALL before both, LANGUAGE before all.
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "cs_CZ.UTF-8"}}, Language::Czech},
        {{{"LANG", "cs_CZ.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}}, Language::English},
        {{{"LC_MESSAGES", "en_US.UTF-8"}, {"LC_ALL", "cs_CZ.UTF-8"}}, Language::Czech},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LANGUAGE", "cs"}}, Language::Czech},
        {{{"LC_ALL", "cs_CZ.UTF-8"}, {"LANGUAGE", "en_GB:cs"}}, Language::English},
        // LANGUAGE is a list of fallbacks: its first entry in a language of the program
        // decides; with none, the untranslated English stands, whatever LANG says.
        {{{"LANGUAGE", "cs:en"}}, Language::Czech},
        {{{"LANGUAGE", "sk:cs"}}, Language::Czech},
        {{{"LANGUAGE", "sk_SK:de:cs_CZ"}, {"LANG", "en_US.UTF-8"}}, Language::Czech},
        {{{"LANGUAGE", "sk:en:cs"}, {"LANG", "cs_CZ.UTF-8"}}, Language::English},
        {{{"LANGUAGE", "sk:de"}, {"LANG", "cs_CZ.UTF-8"}}, Language::English},
        {{{"LANGUAGE", "csb:cs"}}, Language::Czech},
        // An empty variable counts as not set.
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "cs_CZ.UTF-8"}}, Language::Czech},
        {{{"LANGUAGE", ":"}, {"LANG", "cs_CZ.UTF-8"}}, Language::Czech},
    };
    for (const Case& c : cases) {
        // Stands in for the process environment. A name missing from the map gives a null QString,
        // while a row that sets "" gives an empty one; the last rows expect both to count as
        // unset.
        const Language got = preferredLanguage([&c](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? QString() : it->second;
        });
        // Spells out the row's variables for the failure message. The map iterates in name order,
        // so the message may list them in another order than the table does.
        std::string given;
        for (const auto& [name, value] : c.env) {
            given += name + "=" + value.toStdString() + " ";
        }
        EXPECT_EQ(got, c.expected) << given;
    }
}

// Codes have to match exactly: upper case, a region suffix and a full language name are all
// refused. That is stricter than preferredLanguage, which takes "en_GB" from the environment as
// English.
TEST(LanguageTest, CodesNameTheTwoLanguages) {
    EXPECT_EQ(languageFromCode(u"cs"), Language::Czech);
    EXPECT_EQ(languageFromCode(u"en"), Language::English);
    for (const char16_t* bad : {u"", u"CS", u"cz", u"en_GB", u"english", u"de"}) {
        EXPECT_EQ(languageFromCode(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();
    }
    // The round trip ties the two functions together, so a changed code in one of them alone fails
    // here.
    for (Language l : {Language::Czech, Language::English}) {
        EXPECT_EQ(languageFromCode(languageCode(l)), l);
    }
}

// Which language a start gets from its command line and the user's preference.
TEST(LanguageTest, TheCommandLineChoosesTheLanguageOfAStart) {
    struct Case {
        std::vector<const char*> args;     // after the program's name
        Language preferred;                // the user's, from the environment
        std::optional<Language> expected;  // none: a usage error
    };
    // Where the command line names a language, the preference is mostly set to the other one, so a
    // result taken from the wrong source shows. For example "--lang en" with a Czech preference
    // has to give English, and no arguments with an English preference still give Czech, since the
    // preference counts only together with --desktop.
    const Case cases[] = {
        {{}, Language::English, Language::Czech},  // a terminal start speaks Czech
        {{}, Language::Czech, Language::Czech},
        {{"--lang", "en"}, Language::Czech, Language::English},
        {{"--lang=en"}, Language::Czech, Language::English},
        {{"--lang", "cs"}, Language::English, Language::Czech},
        {{"--lang", "en", "a.pla"}, Language::Czech, Language::English},
        {{"--desktop"}, Language::English, Language::English},
        {{"--desktop"}, Language::Czech, Language::Czech},
        {{"--desktop", "--lang", "cs"}, Language::English, Language::Czech},
        {{"--desktop", "--lang", "en"}, Language::Czech, Language::English},
        {{"--lang", "de"}, Language::Czech, std::nullopt},
        {{"--lang", ""}, Language::Czech, std::nullopt},
        {{"--lang", "EN"}, Language::Czech, std::nullopt},
        {{"--lang"}, Language::Czech, std::nullopt},
    };
    for (const Case& c : cases) {
        // The program's name goes in first because the parser is given the whole argument list, as
        // Qt's own arguments() would return it.
        QStringList args{QStringLiteral("sidereon")};
        std::string given;
        for (const char* a : c.args) {
            args << QString::fromUtf8(a);
            given += std::string(a) + " ";
        }
        const CommandLine line = parseCommandLine(args, QStringLiteral("/start"));
        // A refused language has to stop the start with exit code 2, not fall back to some
        // default. The row ends here, since it has no expected language to compare and c.expected
        // must not be dereferenced when empty.
        if (!c.expected) {
            EXPECT_EQ(line.action, CommandLine::Action::Error) << given;
            EXPECT_EQ(line.exitCode(), 2) << given;
            continue;
        }
        // Fatal, because startLanguage is asked here only about a line that parsed to a run. A
        // failure ends the whole test, so the rows after it are not tried.
        ASSERT_EQ(line.action, CommandLine::Action::Run) << given << line.text.toStdString();
        EXPECT_EQ(startLanguage(line, c.preferred), *c.expected) << given;
    }
}

TEST(LanguageTest, AnUnknownLanguageIsNamedInTheError) {
    // No language in use is set up here, so the message is expected in Czech, the language the
    // texts are written in. Only its beginning is compared, which leaves room for further lines
    // after the error.
    const CommandLine line = parseCommandLine(
        {QStringLiteral("sidereon"), QStringLiteral("--lang"), QStringLiteral("de")},
        QStringLiteral("/start"));
    EXPECT_TRUE(line.text.startsWith(QStringLiteral("sidereon: neznámý jazyk „de“ (cs nebo en)\n")))
        << line.text.toStdString();
    const CommandLine help =
        parseCommandLine({QStringLiteral("sidereon"), QStringLiteral("--help")}, QString());
    EXPECT_TRUE(help.text.contains(QStringLiteral("--lang JAZYK"))) << help.text.toStdString();
    EXPECT_TRUE(help.text.startsWith(
        QStringLiteral("Použití: sidereon [--desktop] [--lang cs|en] [SOUBOR.pla]\n")));
}

QStringList menuCaptions(const TForm1& window) {
    QStringList out;
    // The menu bar holds one action per top-level menu, in the order shown, so the list checks the
    // order of the menus as well as their captions.
    for (const QAction* a : window.menuBar()->actions()) {
        out << a->text();
    }
    return out;
}

// The main window made while a language is in use.
class LanguageWindowTest : public testing::WindowFixture {
  protected:
    void SetUp() override {
        // The language has to be in use before the base fixture sets up, so that the texts a
        // window fetches while it is being built are already English. If use() fails, the fatal
        // assertion leaves SetUp and GoogleTest skips the test's body.
        ASSERT_TRUE(language.use(Language::English));
        WindowFixture::SetUp();
    }
    LanguageSwitch language;
};

// Covers the different places a text can come from: menu titles, menu items, a tool button's hint
// and the arrow buttons. Nothing is switched after the window is made, so this checks
// construction, not the later retranslation that LanguageMenuTest covers.
TEST_F(LanguageWindowTest, EnglishComesFromTheEmbeddedTranslation) {
    EXPECT_EQ(language.current(), Language::English);
    EXPECT_EQ(menuCaptions(*window), (QStringList{QStringLiteral("File"), QStringLiteral("Tools"),
                                                  QStringLiteral("View"), QStringLiteral("Help")}));
    EXPECT_EQ(window->menuAction("NovProjekt1")->text(), QStringLiteral("New project"));
    // "Zpět" is "Undo" in the main window and "Back" elsewhere.
    EXPECT_EQ(window->menuAction("undo")->text(), QStringLiteral("Undo"));
    EXPECT_EQ(window->menuAction("SpeedButton3")->toolTip(), QStringLiteral("Delete bodies"));
    EXPECT_EQ(window->arrowButton("Up")->text(), QStringLiteral("Up"));
}

TEST_F(LanguageWindowTest, CzechInstallsNoTranslationOfItsOwn) {
    ASSERT_TRUE(language.use(Language::Czech));
    EXPECT_EQ(language.current(), Language::Czech);
    // The window from SetUp was built in English, so it is dropped and another is built under
    // Czech. The captions then come from construction alone and do not depend on language change
    // events, which have not been processed at this point. Resetting first also means that two
    // windows do not share the model at once.
    window.reset();
    window = std::make_unique<TForm1>(model);
    EXPECT_EQ(menuCaptions(*window),
              (QStringList{QStringLiteral("Soubor"), QStringLiteral("Nástroje"),
                           QStringLiteral("Zobrazit"), QStringLiteral("Pomoc")}));
    EXPECT_EQ(window->menuAction("undo")->text(), QStringLiteral("Zpět"));
    EXPECT_EQ(window->arrowButton("Up")->text(), QStringLiteral("Nahoru"));
}

// Whether `o` belongs to `window` and to no window inside it (a menu counts as its owner's).
bool ownedBy(QObject* o, QWidget* window) {
    // Climbs from the object itself through its parents. A label in a dialog whose parent is the
    // main window reaches the dialog first, which is a window, and so is refused for the main
    // window. A QMenu is technically a window too, but the climb passes through it, so that a
    // menu's actions count for the window that owns the menu.
    for (; o != nullptr && o != window; o = o->parent()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w != nullptr && w->isWindow() && qobject_cast<QMenu*>(w) == nullptr) {
            return false;
        }
    }
    // False when the climb ran out of parents, which means the object does not sit beneath this
    // window at all.
    return o == window;
}

// Every text a window shows: its title, its widgets' texts, titles and hints, its actions'.
QStringList shownTexts(QWidget* window) {
    QStringList out{window->windowTitle()};
    // findChildren is recursive and also descends into child windows, so without the ownership
    // check a dialog's texts would be counted for the main window as well.
    for (QObject* o : window->findChildren<QObject*>()) {
        if (!ownedBy(o, window)) {
            continue;  // another window's
        }
        // The kinds of text are tried in turn and the first match wins. Hints are gathered by a
        // second chain below, because a widget has both a text and a hint. An action is no widget
        // and needs its own branch in each chain.
        if (auto* label = qobject_cast<QLabel*>(o)) {
            out << label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
            out << button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(o)) {
            out << group->title();
        } else if (auto* menu = qobject_cast<QMenu*>(o)) {
            out << menu->title();
        } else if (auto* action = qobject_cast<QAction*>(o)) {
            out << action->text();
        }
        // Empty hints are added too. The number and order of the entries then depend on the
        // objects in the window and not on their texts, which is what lets two snapshots be
        // compared index by index.
        if (auto* w = qobject_cast<QWidget*>(o)) {
            out << w->toolTip();
        } else if (auto* action = qobject_cast<QAction*>(o)) {
            out << action->toolTip();
        }
    }
    return out;
}

// Names under which the application hands out its windows. The main window is not among them
// because everyText adds it separately; a further window has to be listed here to take part in the
// language checks.
constexpr const char* kWindows[] = {"TForm2",  "TForm3",   "TForm4",   "THelp",       "Tabout",
                                    "Teditor", "TOptions", "TOSverze", "EnergyWindow"};

// The whole program with its translators handed to "Jazyk / Language".
class LanguageMenuTest : public testing::ApplicationFixture {
  protected:
    LanguageMenuTest()
        : ApplicationFixture(Options{.settingsFile = true, .showMainWindow = true}) {}
    void SetUp() override {
        ApplicationFixture::SetUp();
        // The switch is handed over once the base fixture has set up the application. No language
        // is chosen here, so the tests start out with the Czech texts.
        app->useLanguageSwitch(&language);
    }
    // Changes the language the way a user does, through the menu item, so the item, the main
    // window and the switch are all exercised. The enabled check tells a menu without a switch
    // apart from a change that failed. The assertions are fatal only to this helper: after a
    // failure the calling test goes on in the old language.
    void choose(Language l) {
        QAction* item = w().findChild<QAction*>(TForm1::languageActionName(l));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        QCoreApplication::processEvents();  // the windows hear of it in posted events
    }
    // Each window's texts, in UTF-8 so that a failure reads.
    std::map<std::string, std::vector<std::string>> everyText() {
        std::map<std::string, std::vector<std::string>> out;
        // shownTexts returns at least the window's title, so each name gets an entry, and looking
        // a window up with at() in the tests does not throw for a listed name.
        auto add = [&out](const char* name, QWidget* window) {
            for (const QString& text : shownTexts(window)) {
                out[name].push_back(text.toStdString());
            }
        };
        add("TForm1", &w());
        for (const char* name : kWindows) {
            add(name, app->window(name));
        }
        return out;
    }
    LanguageSwitch language;
};

// Takes three snapshots of the same running windows: Czech at the start, English after the first
// choice and Czech again after the second. The first two are compared with a table of known texts,
// and the third has to equal the first entry by entry.
TEST_F(LanguageMenuTest, EveryWindowSpeaksTheChosenLanguageAtOnce) {
    ASSERT_NE(w().languageMenu(), nullptr);
    EXPECT_EQ(w().languageMenu()->title(), QStringLiteral("Jazyk / Language"));
    QTest::qWait(50);  // a frame shows the status texts
    const auto czech = everyText();
    EXPECT_TRUE(w().findChild<QAction*>(QStringLiteral("Jazyk_cs"))->isChecked());

    choose(Language::English);
    EXPECT_EQ(language.current(), Language::English);
    EXPECT_TRUE(w().findChild<QAction*>(QStringLiteral("Jazyk_en"))->isChecked());
    // The two items exclude each other: checking English has to uncheck Czech, or the menu would
    // show both as in use.
    EXPECT_FALSE(w().findChild<QAction*>(QStringLiteral("Jazyk_cs"))->isChecked());
    const auto english = everyText();
    // A text of each window, as a start in English shows it.
    struct Case {
        const char* window;
        const char* czech;
        const char* english;
    };
    // "Zpět" appears twice on purpose, as "Undo" in TForm1 and as "Back" in TOptions: the same
    // Czech text is translated by where it stands, so a lookup by text alone would fail one of the
    // two rows.
    const Case cases[] = {
        {"TForm1", "Soubor", "File"},
        {"TForm1", "Nový Projekt", "New project"},
        {"TForm1", "Smazat tělesa", "Delete bodies"},  // the tool bar's hint
        {"TForm1", "Nahoru", "Up"},
        {"TForm1", "Metoda výpočtu", "Integration method"},
        {"TForm1", "Zpět", "Undo"},
        {"TForm2", "Vynulovat rychlost", "Zero velocity"},
        {"TForm2", "Souřadnice tělesa...", "Position"},
        {"TForm3", "Hotové systémy", "Preset systems"},
        {"TForm3", "Typy planetárních systémů", "Kinds of planetary systems"},
        {"TForm4", "Ano", "Yes"},
        {"THelp", "Pomoc", "Help"},
        {"Tabout", "multitasking :", "multitasking:"},
        {"Tabout", "O programu", "About"},
        {"Teditor", "Jedna samotné těleso", "One body alone"},
        {"TOptions", "Při kolizi...", "On collision"},
        {"TOptions", "Zpět", "Back"},
        {"TOSverze", "OS verze je:", "OS version:"},
        {"EnergyWindow", "Kinetická energie:", "Kinetic energy:"},
    };
    for (const Case& c : cases) {
        // Compares whole texts, not parts of them. The row "multitasking :" against
        // "multitasking:" differs by a single space and still counts as two texts.
        auto holds = [](const std::vector<std::string>& texts, const char* text) {
            return std::find(texts.begin(), texts.end(), std::string(text)) != texts.end();
        };
        EXPECT_TRUE(holds(czech.at(c.window), c.czech)) << c.window << ": " << c.czech;
        EXPECT_TRUE(holds(english.at(c.window), c.english)) << c.window << ": " << c.english;
        // The Czech text must also be gone from the English window, which catches a second widget
        // left untranslated. The condition lets a row hold a text that is the same in both
        // languages, for which this check could not pass.
        if (std::string_view(c.czech) != c.english) {
            EXPECT_FALSE(holds(english.at(c.window), c.czech)) << c.window << ": " << c.czech;
        }
    }
    // The About window carries the legal notice an interactive GPL program shows: the licence,
    // the copyright holder and the absence of warranty, in either language.
    auto mentions = [](const std::vector<std::string>& texts, const char* needle) {
        return std::any_of(texts.begin(), texts.end(), [needle](const std::string& t) {
            return t.find(needle) != std::string::npos;
        });
    };
    // The needles are parts of longer texts, hence the substring search. Some contain a line
    // break, as in "NO\nWARRANTY", so moving the line breaks in the notice means changing them
    // here too.
    for (const char* needle :
         {"GNU GPL verze 3", "© 2026 The Sidereon\ndevelopers", "BEZ JAKÉKOLI ZÁRUKY"}) {
        EXPECT_TRUE(mentions(czech.at("Tabout"), needle)) << needle;
    }
    for (const char* needle :
         {"GNU GPL version 3", "© 2026 The Sidereon\ndevelopers", "NO\nWARRANTY"}) {
        EXPECT_TRUE(mentions(english.at("Tabout"), needle)) << needle;
    }
    // The lower layers' texts follow too: the run state's caption, the status panel, the
    // methods' names.
    EXPECT_EQ(w().menuAction("Start1")->text(), QStringLiteral("Start"));
    // The model keeps its own text whatever the language; only the panel shows the translation.
    // The first check alone would also pass if modelText returned its input unchanged, so the
    // second one demands that the shown text really differs.
    EXPECT_EQ(w().statusPanel(3)->text(), modelText(m().status.panel(3)));
    EXPECT_NE(w().statusPanel(3)->text(), fromUtf8(m().status.panel(3)));
    EXPECT_EQ(w().findChild<QAction*>(TForm1::methodActionName(IntegrationMethod::Euler))->text(),
              QStringLiteral("Euler method (1st order)"));

    // The user's guide in the language in use, paragraph for paragraph the same.
    auto* guide = app->window("THelp")->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    // The same widget is read again after the switch back to Czech, so the guide has to be
    // replaced inside the open window and not by building a new one.
    ASSERT_NE(guide, nullptr);
    const QString englishGuide = guide->toPlainText();
    EXPECT_TRUE(englishGuide.startsWith(QStringLiteral("Sidereon version 1.1 is a simulator")))
        << englishGuide.left(60).toStdString();

    choose(Language::Czech);
    EXPECT_EQ(language.current(), Language::Czech);
    EXPECT_TRUE(guide->toPlainText().startsWith(QStringLiteral("Sidereon verze 1.1 je simulátor")));
    // Counting line breaks is how the paragraphs are matched: a paragraph added to or dropped from
    // one language's guide gives different counts.
    EXPECT_EQ(guide->toPlainText().count(QLatin1Char('\n')), englishGuide.count(QLatin1Char('\n')));
    const auto back = everyText();
    for (const auto& [window, texts] : czech) {
        // Sizes are compared first, and fatally, because the loop below indexes one list by the
        // length of the other. A difference here means that the switching added or removed objects
        // in that window.
        ASSERT_EQ(back.at(window).size(), texts.size()) << window;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(back.at(window)[i], texts[i]) << window << " #" << i;
        }
    }
}

// The dialog's title depends on its mode as well as on the language. Setting a mode and showing
// the form must not bring back the Czech title, and a later language change has to translate the
// title of the current mode: after mode 1 it gives "Přidat těleso", not the title for editing.
TEST_F(LanguageMenuTest, ANewBodyDialogModeKeepsTheLanguage) {
    choose(Language::English);
    TForm2& dialog = app->bodyDialog();
    dialog.setDialogMode(2);  // editing a body
    dialog.FormShow();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Body parameters"));
    dialog.setDialogMode(1);
    dialog.FormShow();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add body"));
    choose(Language::Czech);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Přidat těleso"));
}

// Without the program's translators (a window made alone) the items do nothing.
TEST_F(LanguageWindowTest, WithoutTranslatorsTheLanguageItemsAreOff) {
    // English is in use in this fixture, yet the window was never given the switch. Being in a
    // language is therefore not enough to enable the items; useLanguageSwitch is what connects
    // them.
    for (Language l : {Language::Czech, Language::English}) {
        QAction* item = window->findChild<QAction*>(TForm1::languageActionName(l));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->isEnabled());
    }
}

// A start from the desktop remembers the choice in sidereon.conf; one from a terminal keeps
// no file.
TEST_F(LanguageWindowTest, TheChoiceIsKeptOnlyWhereTheProgramKeepsItsSettings) {
    testing::TempFolder kept;
    ProgramSettings desktop(kept.path());
    window->useProgramSettings(&desktop);
    window->useLanguageSwitch(&language);
    window->chooseLanguage(Language::Czech);
    // A second ProgramSettings on the same folder reads the file afresh, so this proves that the
    // choice was written at once and not just held in the object the window uses.
    EXPECT_EQ(ProgramSettings(kept.path()).language(), Language::Czech);
    window->chooseLanguage(Language::English);
    EXPECT_EQ(ProgramSettings(kept.path()).language(), Language::English);
    // Looks at the raw file to pin its format: the entry stands directly beneath its section
    // header, with the same code that --lang takes.
    EXPECT_NE(
        testing::TempFolder::read(kept / ProgramSettings::kFileName).find("[ui]\nlanguage=en"),
        std::string::npos);

    testing::TempFolder none;
    // Made without a folder, so it has nowhere to keep a file. The language still has to change
    // for the running program.
    ProgramSettings terminal;
    window->useProgramSettings(&terminal);
    window->chooseLanguage(Language::Czech);
    EXPECT_EQ(language.current(), Language::Czech);
    EXPECT_TRUE(std::filesystem::is_empty(none.path()));
    // The window belongs to the fixture and outlives this local settings object, so it must let go
    // of the pointer before the test returns.
    window->useProgramSettings(nullptr);
}

// The lower layers' texts are translated where they reach the windows; other texts (numbers,
// names) pass as they are.
TEST_F(LanguageWindowTest, TheModelsTextsAreTranslatedAtTheWindowsEdge) {
    // The left column holds the texts as the lower layers give them, through their own constants,
    // so rewording one without its translation fails here. The last three rows have no translation
    // to find and must come back unchanged, the empty text included.
    const struct {
        std::string_view text;
        const char* english;
    } cases[] = {
        {kFullTableMessage,
         "No more planets can be added. There are 100 now, which is the most there can be."},
        {kReportCaption, "Notice"},
        {kLoadErrorCaption, "Error!"},
        {kRunningText, "Simulation running..."},
        {kStoppedText, "User input..."},
        {kInvalidBodyText, "One of the parameters is invalid!"},
        {kSettingsKeptText,
         "The settings file cannot be read (no permission). Sidereon leaves it "
         "unchanged and uses the default settings."},
        {methodCaption(IntegrationMethod::Ias15), "IAS15 (15th order, adaptive step)"},
        {"Stop", "Stop"},
        {"X: 12.5 Y: -3", "X: 12.5 Y: -3"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(modelText(c.text), QString::fromUtf8(c.english)) << c.text;
    }
    ASSERT_TRUE(language.use(Language::Czech));
    for (const auto& c : cases) {
        // In Czech the expected value is the source text itself, which is why the table needs no
        // Czech column.
        EXPECT_EQ(modelText(c.text), fromUtf8(c.text)) << c.text;
    }
}

TEST(LanguageTest, TheRememberedLanguageIsReadStrictly) {
    // An unknown code, an empty value and a missing entry all read as no choice. The caller can
    // then tell "nothing remembered" from a remembered language and apply its own default.
    const struct {
        const char* conf;
        std::optional<Language> expected;
    } cases[] = {
        {"[ui]\nlanguage=cs\n", Language::Czech},
        {"[ui]\nlanguage=en\n", Language::English},
        {"[ui]\nlanguage=de\n", std::nullopt},
        {"[ui]\nlanguage=\n", std::nullopt},
        {"[simulation]\nmethod=leapfrog\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // A fresh folder for each row, so no row can read what an earlier one wrote.
        testing::TempFolder folder;
        testing::TempFolder::write(folder / ProgramSettings::kFileName, c.conf);
        EXPECT_EQ(ProgramSettings(folder.path()).language(), c.expected) << c.conf;
    }
    // Two further ways of having nothing remembered: a folder without a settings file, and
    // settings that have no folder at all.
    testing::TempFolder empty;
    EXPECT_EQ(ProgramSettings(empty.path()).language(), std::nullopt);
    EXPECT_EQ(ProgramSettings().language(), std::nullopt);
}

// Help, version and usage errors are answered before the arguments are understood whole: a
// valid --lang decides, else the user's language for a desktop start, else Czech.
TEST(AnswerLanguage, FollowsLangThenTheDesktopThenCzech) {
    // A language is needed even for arguments that parseCommandLine refuses, since the error
    // itself has to be worded. "--lang xx" counts as no --lang at all: with an English preference
    // but no --desktop the answer is Czech. After "--" the rest are file names, so the "--lang en"
    // there is not read as an option.
    const struct {
        QStringList args;
        Language preferred;
        Language expected;
    } cases[] = {
        {{"--help"}, Language::English, Language::Czech},
        {{"--desktop", "--help"}, Language::English, Language::English},
        {{"--desktop", "--help"}, Language::Czech, Language::Czech},
        {{"--lang", "en", "--help"}, Language::Czech, Language::English},
        {{"--lang=en", "--bogus"}, Language::Czech, Language::English},
        {{"--desktop", "--lang", "cs", "--version"}, Language::English, Language::Czech},
        {{"--lang", "xx", "--help"}, Language::English, Language::Czech},  // not a language
        {{"--", "--lang", "en"}, Language::English, Language::Czech},      // a file's name
        {{"--lang"}, Language::English, Language::Czech},
    };
    for (const auto& c : cases) {
        const QStringList args = QStringList{QStringLiteral("sidereon")} + c.args;
        EXPECT_EQ(answerLanguage(args, c.preferred), c.expected) << c.args.join(' ').toStdString();
    }
}

}  // namespace
}  // namespace sidereon

namespace sidereon {
namespace {

// A count's noun takes the form its number asks for, in Czech (1; 2 to 4; 5 and more) and in
// English (1; any other): "1 snímek", "3 snímky", "5 snímků"; "1 frame", "2 frames".
TEST_F(LanguageMenuTest, CountsTakeThePluralFormOfTheirNumber) {
    // The frames and the repeats each follow their own number: 5 and 1 give "5 snímků, 1
    // opakovaný" in one sentence. The Czech form goes by the whole number and not by its last
    // digit, so 122 takes the form of 5 and not that of 2, and 21 rows are "21 řádků". Zero takes
    // the form of 5 and more in Czech and the plural in English.
    const struct {
        Language language;
        std::uint64_t written, repeated;
        long long rows;
        const char* video;
        const char* rowsText;
    } cases[] = {
        {Language::Czech, 1, 0, 1, "Video uloženo: 1 snímek, 0 opakovaných – a.mp4", "1 řádek"},
        {Language::Czech, 3, 2, 4, "Video uloženo: 3 snímky, 2 opakované – a.mp4", "4 řádky"},
        {Language::Czech, 5, 1, 5, "Video uloženo: 5 snímků, 1 opakovaný – a.mp4", "5 řádků"},
        {Language::Czech, 122, 22, 21, "Video uloženo: 122 snímků, 22 opakovaných – a.mp4",
         "21 řádků"},
        {Language::English, 1, 0, 1, "Video saved: 1 frame, 0 repeated – a.mp4", "1 row"},
        {Language::English, 2, 1, 3, "Video saved: 2 frames, 1 repeated – a.mp4", "3 rows"},
    };
    for (const auto& c : cases) {
        choose(c.language);
        EXPECT_EQ(TForm1::videoSavedText(c.written, c.repeated, QStringLiteral("a.mp4")),
                  QString::fromUtf8(c.video));
        // The comma after the noun is part of the comparison. Without it "1 row" would also match
        // the beginning of "1 rows", and a wrong plural would pass.
        EXPECT_TRUE(DataRowsDialog::summaryText(c.rows, 10)
                        .startsWith(QString::fromUtf8(c.rowsText) + QStringLiteral(", ")))
            << DataRowsDialog::summaryText(c.rows, 10).toStdString();
    }
}

}  // namespace
}  // namespace sidereon

namespace sidereon {
namespace {

// The system's reason beneath a failed save's message, in the language in use; the message
// itself is the program's own text.
TEST_F(LanguageMenuTest, AFailedSavesReasonIsSaidInTheLanguageInUse) {
    // Three of the error codes have a sentence of their own. EPROTO has none and falls back to the
    // general wording with its number, which is 71 on Linux. The message above the reason stays
    // the same for all errors of one language.
    const struct {
        Language language;
        int error;
        const char* text;
        const char* reason;
    } cases[] = {
        {Language::Czech, ENOSPC, "Chyba při zápisu do souboru!", "Na disku není dost místa."},
        {Language::Czech, ENOENT, "Chyba při zápisu do souboru!", "Složka souboru neexistuje."},
        {Language::English, ENOSPC, "Error writing the file!",
         "There is not enough space on the disk."},
        {Language::English, EACCES, "Error writing the file!",
         "The file or its folder cannot be written to."},
        {Language::English, EPROTO, "Error writing the file!", "Writing failed (error 71)."},
    };
    for (const auto& c : cases) {
        choose(c.language);
        // The driver records each message shown, so the list is emptied before every row. Exactly
        // one entry is then expected, and the fatal size check also guards the access to its first
        // element.
        driver.seen.clear();
        // The message is passed as the program's own Czech text in both languages and is
        // translated on its way to the screen. The reason is worded from the error number, and the
        // driver sees it as the separate detail text.
        QtUserDialogs(&w()).showMessageWithReason(kSaveErrorText, "Chyba", c.error);
        ASSERT_EQ(driver.seen.size(), 1u);
        const QString shownText = driver.seen[0].text;
        const QString shownReason = driver.seen[0].detail;
        EXPECT_EQ(shownText, QString::fromUtf8(c.text));
        EXPECT_EQ(shownReason, QString::fromUtf8(c.reason));
    }
}

}  // namespace
}  // namespace sidereon
