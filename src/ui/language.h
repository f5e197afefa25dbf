// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <QTranslator>
#include <functional>
#include <optional>

namespace sidereon {

// The windows speak Czech, their texts' own language, or English from a translation.
enum class Language { Czech, English };

// "cs" or "en", as --lang and sidereon.conf name them.
QString languageCode(Language language);
std::optional<Language> languageFromCode(QStringView code);

// The language a desktop start follows: the first of LANGUAGE (a list, its first entry),
// LC_ALL, LC_MESSAGES and LANG that is set and not empty decides, Czech where it names
// Czech ("cs", "cs_CZ.UTF-8") and English for anything else, also where none is set.
Language preferredLanguage(const std::function<QString(const char*)>& variable);
Language preferredLanguage();  // from this process's environment

// The translators the program installs: its own texts and the toolkit's (the file and colour
// pickers). Czech installs none of its own; the windows hear QEvent::LanguageChange.
class LanguageSwitch {
  public:
    LanguageSwitch() = default;
    LanguageSwitch(const LanguageSwitch&) = delete;
    LanguageSwitch& operator=(const LanguageSwitch&) = delete;
    ~LanguageSwitch();

    // False where the English translation is missing from the program; it then stays Czech.
    bool use(Language language);
    Language current() const { return current_; }

  private:
    void removeAll();

    QTranslator own_;
    QTranslator toolkit_;
    bool ownInstalled_ = false;
    bool toolkitInstalled_ = false;
    Language current_ = Language::Czech;
};

}  // namespace sidereon
