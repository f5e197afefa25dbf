// SPDX-License-Identifier: GPL-3.0-or-later
// The English translation is finished and up to date with the sources' texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_folder.h"

namespace sidereon {
namespace {

struct Message {
    std::string context;
    std::string source;
    std::string translation;
    std::string type;                // the translation's type: "" when finished
    std::vector<std::string> forms;  // a count's plural forms, for a numerus message
};

std::vector<Message> readTs(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    std::vector<Message> out;
    QXmlStreamReader xml(&file);
    std::string context;
    Message m;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            if (xml.isEndElement() && xml.name() == u"message") {
                m.context = context;
                out.push_back(m);
            }
            continue;
        }
        if (xml.name() == u"context") {
            context.clear();
        } else if (xml.name() == u"name") {
            context = xml.readElementText().toStdString();
        } else if (xml.name() == u"message") {
            m = Message();
        } else if (xml.name() == u"source") {
            m.source = xml.readElementText().toStdString();
        } else if (xml.name() == u"translation") {
            m.type = xml.attributes().value(QLatin1String("type")).toString().toStdString();
            // Its text, or a count's plural forms (then the text is the forms, one per line).
            QString text;
            while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::EndElement &&
                                     xml.name() == u"translation")) {
                if (xml.isStartElement() && xml.name() == u"numerusform") {
                    m.forms.push_back(xml.readElementText().toStdString());
                } else if (xml.isCharacters()) {
                    text += xml.text();
                }
            }
            m.translation = text.toStdString();
            if (!m.forms.empty()) {
                m.translation.clear();
                for (const std::string& form : m.forms) {
                    m.translation += (m.translation.empty() ? "" : "\n") + form;
                }
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

const QString kTs = QStringLiteral(SIDEREON_SOURCE_DIR "/data/translations/sidereon_en.ts");
const QString kCzechTs = QStringLiteral(SIDEREON_SOURCE_DIR "/data/translations/sidereon_cs.ts");

// A text with a count has its plural forms in both languages: English's two, and Czech's
// three (1; 2 to 4; 5 and more) in a file of its own that holds those texts and no others.
TEST(TranslationTest, EveryCountHasItsPluralFormsInBothLanguages) {
    std::set<std::pair<std::string, std::string>> counted;
    for (const Message& m : readTs(kTs)) {
        const bool count = m.source.find("%n") != std::string::npos;
        EXPECT_EQ(count, !m.forms.empty()) << m.context << ": " << m.source;
        if (!count) {
            continue;
        }
        counted.emplace(m.context, m.source);
        ASSERT_EQ(m.forms.size(), 2u) << m.source;
        for (const std::string& form : m.forms) {
            EXPECT_NE(form.find("%n"), std::string::npos) << m.source << ": " << form;
        }
    }
    EXPECT_FALSE(counted.empty());
    std::set<std::pair<std::string, std::string>> czech;
    for (const Message& m : readTs(kCzechTs)) {
        czech.emplace(m.context, m.source);
        EXPECT_EQ(m.type, "") << m.source;
        ASSERT_EQ(m.forms.size(), 3u) << m.source;
        for (const std::string& form : m.forms) {
            EXPECT_NE(form.find("%n"), std::string::npos) << m.source << ": " << form;
        }
    }
    EXPECT_EQ(czech, counted);
}

TEST(TranslationTest, EveryTextHasAFinishedEnglishTranslation) {
    const std::vector<Message> messages = readTs(kTs);
    // Guards the loop, which would pass without checking anything on an empty list.
    ASSERT_GT(messages.size(), 100u);
    for (const Message& m : messages) {
        // A type such as "unfinished" fails here even when a translation is present.
        EXPECT_EQ(m.type, "") << m.context << ": \"" << m.source << "\"";
        EXPECT_FALSE(m.translation.empty()) << m.context << ": \"" << m.source << "\"";
    }
}

// English as a native speaker writes it: the names the windows give, one word for a step,
// no space before a colon, no "..." after a group's title (in English that means a dialog
// follows), one spelling of "licence", one space between words.
TEST(TranslationTest, TheEnglishReadsAsEnglish) {
    const std::vector<Message> messages = readTs(kTs);
    const struct {
        const char* context;
        const char* source;
        const char* english;
    } named[] = {
        {"sidereon::TForm1", "Hotové Systémy", "Preset systems"},
        {"sidereon::TForm3", "Hotové systémy", "Preset systems"},
        {"sidereon::TForm1", "ToolBar", "Toolbar"},
        {"sidereon::TForm1", "StatusBar", "Status bar"},
        {"sidereon::TForm1", "Start(Stop) – mezerník", "Start/Stop – Space"},
        {"sidereon::TForm1", "Načíst", "Load"},  // the pop-up's, as the menu's "Nahrát"
        {"sidereon::TForm1", "Počet kroků (100 až 100 000):", "Number of steps (100 to 100,000):"},
        {"sidereon::TForm1", "Počet kroků (100 až 20 000):", "Number of steps (100 to 20,000):"},
        {"sidereon::EnergyWindow", "Velikost hybnosti:", "Momentum magnitude:"},
        {"sidereon::TOptions", "Detail ( 0,1 >; [1] = Vypnuto :", "Detail (0 to 1; 1 = off):"},
        {"sidereon::TOptions", "Při kolizi...", "On collision"},
        {"sidereon::TForm2", "Souřadnice tělesa...", "Position"},
        {"sidereon::ModelTexts", "Dotaz...", "Question"},
        {"sidereon::TForm2", "Zadat ručně(mouse3)", "By hand (middle)"},
        {"sidereon::QtFileDialogs", "Soubory s planetami  (*.pla)", "Planet files (*.pla)"},
    };
    for (const auto& n : named) {
        const auto it = std::find_if(messages.begin(), messages.end(), [&n](const Message& m) {
            return m.context == n.context && m.source == n.source;
        });
        ASSERT_NE(it, messages.end()) << n.context << ": " << n.source;
        EXPECT_EQ(it->translation, n.english) << n.context << ": " << n.source;
    }
    for (const Message& m : messages) {
        const std::string& t = m.translation;
        const std::string where = m.context + ": \"" + t + "\"";
        EXPECT_EQ(t.find(" :"), std::string::npos) << where;
        EXPECT_EQ(t.find("License"), std::string::npos) << where;
        for (const char* word : {" tick", "Tick"}) {
            EXPECT_EQ(t.find(word), std::string::npos) << where;
        }
        // The usage text lines up its columns with spaces; everything else has one.
        if (m.context != "CommandLine") {
            const std::size_t first = t.find_first_not_of(' ');
            EXPECT_EQ(t.find("  ", first == std::string::npos ? 0 : first), std::string::npos)
                << where;
        }
        // The body dialog's and the settings' groups end their Czech titles in dots; in
        // English only the button that opens the colour dialog keeps them.
        const bool group = (m.context == "sidereon::TForm2" || m.context == "sidereon::TOptions") &&
                           m.source.size() > 3 &&
                           m.source.compare(m.source.size() - 3, 3, "...") == 0 &&
                           m.source != "Klikni...";
        if (group) {
            EXPECT_EQ(t.find("..."), std::string::npos) << where;
        }
    }
}

// Reduces messages to their keys. Repeated pairs collapse into one, while the same text in two
// contexts stays two entries.
std::set<std::pair<std::string, std::string>> texts(const std::vector<Message>& messages) {
    std::set<std::pair<std::string, std::string>> out;
    for (const Message& m : messages) {
        out.emplace(m.context, m.source);
    }
    return out;
}

// lupdate over the windows' sources and the methods' rows finds the very texts the file
// holds: none missing, none left over.
TEST(TranslationTest, TheTranslationHoldsTheSourcesTexts) {
    const QDir src(QStringLiteral(SIDEREON_SOURCE_DIR "/src"));
    QStringList args{QStringLiteral("-silent"), QStringLiteral("-locations"),
                     QStringLiteral("none"), QStringLiteral("-I"), src.path()};
    const QStringList sources =
        QDir(src.filePath(QStringLiteral("ui")))
            .entryList({QStringLiteral("*.cc"), QStringLiteral("*.h")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(sources.isEmpty());
    for (const QString& name : sources) {
        args << src.filePath(QStringLiteral("ui/") + name);
    }
    args << src.filePath(QStringLiteral("core/integrators/methods.cc"));  // the methods' captions
    testing::TempFolder folder;
    const QString fresh = QString::fromStdString((folder / "fresh.ts").string());
    args << QStringLiteral("-ts") << fresh;
    QProcess lupdate;
    lupdate.start(QStringLiteral(SIDEREON_LUPDATE), args);
    ASSERT_TRUE(lupdate.waitForFinished(60000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();

    const auto inSources = texts(readTs(fresh));
    const auto inFile = texts(readTs(kTs));
    for (const auto& [context, source] : inSources) {
        EXPECT_TRUE(inFile.count({context, source}))
            << "not in the .ts (build the target update_translations): " << context << ": \""
            << source << "\"";
    }
    for (const auto& [context, source] : inFile) {
        EXPECT_TRUE(inSources.count({context, source}))
            << "in the .ts but in no source: " << context << ": \"" << source << "\"";
    }
}

}  // namespace
}  // namespace sidereon
