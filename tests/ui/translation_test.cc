// SPDX-License-Identifier: GPL-3.0-or-later
// The English translation is finished and up to date with the sources' texts.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>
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
    std::string type;  // the translation's type: "" when finished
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
            m.translation = xml.readElementText().toStdString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

const QString kTs = QStringLiteral(SIDEREON_SOURCE_DIR "/data/translations/sidereon_en.ts");

TEST(TranslationTest, EveryTextHasAFinishedEnglishTranslation) {
    const std::vector<Message> messages = readTs(kTs);
    ASSERT_GT(messages.size(), 100u);
    for (const Message& m : messages) {
        EXPECT_EQ(m.type, "") << m.context << ": \"" << m.source << "\"";
        EXPECT_FALSE(m.translation.empty()) << m.context << ": \"" << m.source << "\"";
    }
}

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
