// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <cstdlib>
#include <string_view>

namespace sidereon {

// Turns language choices into codes and back, picks a starting language from environment
// variables, and swaps the application's translators. LanguageSwitch owns both translators and
// keeps a flag for each one installed, so a switch first takes out the old ones.
QString languageCode(Language language) {
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("cs");
}

// The match is exact: "CS" or "cs_CZ" gives nullopt.
std::optional<Language> languageFromCode(QStringView code) {
    if (code == u"cs") {
        return Language::Czech;
    }
    if (code == u"en") {
        return Language::English;
    }
    return std::nullopt;
}

Language preferredLanguage(const std::function<QString(const char*)>& variable) {
    // The language is what comes before the territory, codeset or modifier; "csb"
    // (Kashubian) is not Czech.
    static const QRegularExpression separators(QStringLiteral("[_.@-]"));
    const auto languageOf = [](const QString& value) { return value.section(separators, 0, 0); };
    // LANGUAGE is a list of fallbacks, as gettext reads it: the first entry this program
    // speaks wins; one that names none of its languages leaves the untranslated English.
    const QStringList list = variable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& entry : list) {
        const QString language = languageOf(entry);
        if (language == QLatin1String("cs")) {
            return Language::Czech;
        }
        if (language == QLatin1String("en")) {
            return Language::English;
        }
    }
    if (!list.isEmpty()) {
        return Language::English;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = variable(name);
        if (!value.isEmpty()) {
            return languageOf(value) == QLatin1String("cs") ? Language::Czech : Language::English;
        }
    }
    return Language::English;
}

Language preferredLanguage() {
    return preferredLanguage(
        [](const char* name) { return QString::fromLocal8Bit(qgetenv(name)); });
}

LanguageSwitch::~LanguageSwitch() {
    removeAll();
}

void LanguageSwitch::removeAll() {
    if (ownInstalled_) {
        QCoreApplication::removeTranslator(&own_);
        ownInstalled_ = false;
    }
    if (toolkitInstalled_) {
        QCoreApplication::removeTranslator(&toolkit_);
        toolkitInstalled_ = false;
    }
}

bool LanguageSwitch::use(Language language) {
    removeAll();
    bool loaded = true;
    if (language == Language::English) {
        loaded = own_.load(QStringLiteral(":/i18n/sidereon_en.qm"));
        if (loaded) {
            ownInstalled_ = QCoreApplication::installTranslator(&own_);
        }
    } else if (own_.load(QStringLiteral(":/i18n/sidereon_cs.qm"))) {
        // Czech is the texts' own language; its file holds only the plural forms of counts.
        ownInstalled_ = QCoreApplication::installTranslator(&own_);
    }
    current_ = loaded ? language : Language::Czech;
    // The toolkit's texts are English already; in Czech they come from Debian's translations.
    if (current_ == Language::Czech &&
        toolkit_.load(QStringLiteral("qtbase_cs"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        toolkitInstalled_ = QCoreApplication::installTranslator(&toolkit_);
    }
    return loaded;
}

}  // namespace sidereon
