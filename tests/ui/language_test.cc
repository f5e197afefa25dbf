// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStringList>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/window_fixture.h"
#include "ui/command_line.h"
#include "ui/language.h"

namespace sidereon {
namespace {

TEST(LanguageTest, ADesktopStartFollowsTheUsersPreference) {
    struct Case {
        std::map<std::string, QString> env;
        Language expected;
    };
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
        // LANGUAGE is a list: its first entry decides.
        {{{"LANGUAGE", "cs:en"}}, Language::Czech},
        {{{"LANGUAGE", "sk:cs"}, {"LANG", "cs_CZ.UTF-8"}}, Language::English},
        // An empty variable counts as not set.
        {{{"LANGUAGE", ""}, {"LC_ALL", ""}, {"LANG", "cs_CZ.UTF-8"}}, Language::Czech},
        {{{"LANGUAGE", ":"}, {"LANG", "cs_CZ.UTF-8"}}, Language::Czech},
    };
    for (const Case& c : cases) {
        const Language got = preferredLanguage([&c](const char* name) {
            const auto it = c.env.find(name);
            return it == c.env.end() ? QString() : it->second;
        });
        std::string described;
        for (const auto& [name, value] : c.env) {
            described += name + "=" + value.toStdString() + " ";
        }
        EXPECT_EQ(got, c.expected) << described;
    }
}

TEST(LanguageTest, CodesNameTheTwoLanguages) {
    EXPECT_EQ(languageFromCode(u"cs"), Language::Czech);
    EXPECT_EQ(languageFromCode(u"en"), Language::English);
    for (const char16_t* bad : {u"", u"CS", u"cz", u"en_GB", u"english", u"de"}) {
        EXPECT_EQ(languageFromCode(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();
    }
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
        QStringList args{QStringLiteral("sidereon")};
        std::string described;
        for (const char* a : c.args) {
            args << QString::fromUtf8(a);
            described += std::string(a) + " ";
        }
        const CommandLine line = parseCommandLine(args, QStringLiteral("/start"));
        if (!c.expected) {
            EXPECT_EQ(line.action, CommandLine::Action::Error) << described;
            EXPECT_EQ(line.exitCode(), 2) << described;
            continue;
        }
        ASSERT_EQ(line.action, CommandLine::Action::Run) << described << line.text.toStdString();
        EXPECT_EQ(startLanguage(line, c.preferred), *c.expected) << described;
    }
}

TEST(LanguageTest, AnUnknownLanguageIsNamedInTheError) {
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
    for (const QAction* a : window.menuBar()->actions()) {
        out << a->text();
    }
    return out;
}

// The main window made while a language is in use.
class LanguageWindowTest : public testing::WindowFixture {
  protected:
    void SetUp() override {
        ASSERT_TRUE(language.use(Language::English));
        WindowFixture::SetUp();
    }
    LanguageSwitch language;
};

TEST_F(LanguageWindowTest, EnglishComesFromTheEmbeddedTranslation) {
    EXPECT_EQ(language.current(), Language::English);
    EXPECT_EQ(menuCaptions(*window), (QStringList{QStringLiteral("File"), QStringLiteral("Tools"),
                                                  QStringLiteral("View"), QStringLiteral("Help")}));
    EXPECT_EQ(window->menuAction("NovProjekt1")->text(), QStringLiteral("New Project"));
    // "Zpět" is "Undo" in the main window and "Back" elsewhere.
    EXPECT_EQ(window->menuAction("Zpt1")->text(), QStringLiteral("Undo"));
    EXPECT_EQ(window->menuAction("SpeedButton3")->toolTip(), QStringLiteral("Delete bodies"));
    EXPECT_EQ(window->arrowButton("Up")->text(), QStringLiteral("Up"));
}

TEST_F(LanguageWindowTest, CzechInstallsNoTranslationOfItsOwn) {
    ASSERT_TRUE(language.use(Language::Czech));
    EXPECT_EQ(language.current(), Language::Czech);
    window.reset();
    window = std::make_unique<TForm1>(model);
    EXPECT_EQ(menuCaptions(*window),
              (QStringList{QStringLiteral("Soubor"), QStringLiteral("Nástroje"),
                           QStringLiteral("Zobrazit"), QStringLiteral("Pomoc")}));
    EXPECT_EQ(window->menuAction("Zpt1")->text(), QStringLiteral("Zpět"));
    EXPECT_EQ(window->arrowButton("Up")->text(), QStringLiteral("Nahoru"));
}

}  // namespace
}  // namespace sidereon
