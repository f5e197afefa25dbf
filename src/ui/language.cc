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
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        QString value = variable(name);
        if (std::string_view(name) == "LANGUAGE") {
            // "en:cs" becomes "en"; ":cs" becomes empty, so the next variable is asked.
            value = value.section(QLatin1Char(':'), 0, 0);
        }
        if (value.isEmpty()) {
            continue;
        }
        // The language is what comes before the territory, codeset or modifier; "csb"
        // (Kashubian) is not Czech.
        static const QRegularExpression separators(QStringLiteral("[_.@-]"));
        // The first non-empty variable settles it: LC_ALL=C gives English even when LANG is
        // cs_CZ.UTF-8.
        return value.section(separators, 0, 0) == QLatin1String("cs") ? Language::Czech
                                                                      : Language::English;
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
    // Going from English to Czech, this is what takes the English texts out, as Czech loads
    // nothing into own_.
    removeAll();
    bool loaded = true;
    if (language == Language::English) {
        loaded = own_.load(QStringLiteral(":/i18n/sidereon_en.qm"));
        if (loaded) {
            ownInstalled_ = QCoreApplication::installTranslator(&own_);
        }
    }
    current_ = loaded ? language : Language::Czech;
    // The toolkit's texts are English already; in Czech they come from Debian's translations.
    if (current_ == Language::Czech &&
        toolkit_.load(QStringLiteral("qtbase_cs"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        toolkitInstalled_ = QCoreApplication::installTranslator(&toolkit_);
    }
    // Tells only whether the English texts loaded; a missing qtbase_cs still returns true.
    return loaded;
}

}  // namespace sidereon
