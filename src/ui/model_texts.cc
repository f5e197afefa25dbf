// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/model_texts.h"

#include <QCoreApplication>

#include "commands/body_dialog_logic.h"
#include "commands/classroom.h"
#include "commands/parameter_fields.h"
#include "commands/run_control.h"
#include "commands/settings_dialog_logic.h"
#include "commands/system_commands.h"
#include "commands/view_commands.h"
#include "core/body_table.h"
#include "core/integrators/method.h"
#include "core/status_texts.h"
#include "files/settings_file.h"
#include "ui/text.h"

namespace sidereon {

namespace {

// The lower layers' texts as their constants hold them, each beside the same words marked
// for translation (lupdate reads only literals); the check below keeps the two alike.
struct Entry {
    // The words exactly as a lower layer passes them, and the key modelText searches by. It is
    // only a view, so the characters behind it need static lifetime, which a constexpr table
    // demands anyway.
    std::string_view text;
    // A NUL-terminated literal, because QCoreApplication::translate takes a char pointer; together
    // with the context it is the key under which a translation is found.
    const char* source;
};

// To add a text, put its constant on the left and repeat its words on the right under the same
// context string, the one modelText asks for. Adjacent literals join before anything is compared,
// so line breaks within a row do not matter, but spaces do: kLoadErrorText ends in a blank after
// its full stop, and that blank is part of the key. Rows are matched whole, so "Chyba" and
// "Chyba!" are separate entries.
constexpr Entry kTexts[] = {
    {kMassLimitedText, QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                                         "Hmotnost sloučeného tělesa omezena na největší možnou "
                                         "hodnotu.")},
    {kOutOfRangeText, QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                                        "Simulace zastavena: hodnoty tělesa by přesáhly rozsah "
                                        "čísel.")},
    {kFullTableMessage, QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                                          "Nelze dále přidávat planety. Momentální počet je : "
                                          "100, to jest maximum.")},
    {kReportCaption, QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Hlášení")},
    {kOptionsSaveErrorText, QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                                              "Chyba při zápisu do souboru! Ověřte si zda jsou "
                                              "parametry zadány správně.")},
    {kOptionsDefaultErrorText,
     QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Chyba při zápisu nastavení do souboru!")},
    {kOptionsReadErrorText, QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Chyba při čtení souboru!")},
    {kDefaultsNtText, QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                                        "Nyní se obnoví standartní nastavení pro: Windows NT, "
                                        "2000 nebo XP.")},
    {kDefaults9xText, QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                                        "Nyní se obnoví standartní nastavení pro: Win9X nebo ME.")},
    {kInvalidBodyText,
     QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Některý z parametrů je neplatný!")},
    {kSaveErrorText, QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Chyba při zápisu do souboru!")},
    {kLoadErrorText, QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                                       "Soubor, který jste zvolili, je buť poškozen, nebo "
                                       "neplatný. Sidereon ho proto nemůže otevřít. ")},
    {kLoadErrorCaption, QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Chyba!")},
    {kSaveQuestionText,
     QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Chcete uložit změny ve stávajícím systému?")},
    {kQuestionCaption, QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Dotaz...")},
    {kRunningText, QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Simulace je v chodu...")},
    {kStoppedText, QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Vstup uživatele...")},
    {kAccuracySpinErrorText, QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                                               "Přesnost nelze tímto tlačítkem změnit: hodnota je "
                                               "mimo rozsah.")},
    {kSettingsReadErrorText, QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                                               "Chyba při čtení nastaneví Sidereonu! Nejspíš nelze "
                                               "nalézt soubor \"config.cng\" v adresáři "
                                               "Sidereonu.")},
    {kSettingsRestoreText,
     QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Nyní bude obnoveno standartní nastavení.")},
    {kSettingsRestoreFailedText,
     QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Chyba při obnovování standartního nastavení")},
    {kSettingsKeptText, QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                                          "Soubor s nastavením nelze přečíst (chybí oprávnění). "
                                          "Sidereon ho ponechá beze změny a použije standardní "
                                          "nastavení.")},
    {kErrorCaption, QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Chyba")},
    {kInvalidNameText, QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                                         "Jméno tělesa může mít nejvýše 64 bajtů, nesmí obsahovat "
                                         "řídicí znaky a nesmí začínat ani končit mezerou!")},
    {kNamesLoadErrorText, QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                                            "Soubor se jmény těles je poškozen nebo neplatný. "
                                            "Tělesa se načetla bez jmen.")},
    {kNamesSaveErrorText,
     QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Chyba při zápisu jmen těles do souboru!")},
    {kFatalCaption, QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Osudová chyba")},
    {kTrailLengthText, QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                                         "Délka stop musí být celé číslo od 100 do 100 000.")},
    {kPreviewLengthText,
     QT_TRANSLATE_NOOP("sidereon::ModelTexts",
                       "Délka předpovědi musí být celé číslo od 100 do 20 000.")},
    // Texts the lower layers write without a constant of their own.
    {"Simulátor je připraven...",
     QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Simulátor je připraven...")},
    {"Start", QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Start")},
    {"Stop", QT_TRANSLATE_NOOP("sidereon::ModelTexts", "Stop")},
};

// Runs at compile time over the whole table and fails at the first row whose two columns differ in
// even one byte: "Chyba" against "Chyba!" gives false.
constexpr bool sourcesMatchTheConstants() {
    for (const Entry& e : kTexts) {
        if (e.text != std::string_view(e.source)) {
            return false;
        }
    }
    return true;
}
// modelText finds a row by its text but translates its source, so a difference between the two
// would put other words on the screen than the lower layer sent. In the rows without a constant
// both columns are literals from this table, so the check cannot notice new wording in the lower
// layers; change those rows by hand.
static_assert(sourcesMatchTheConstants(), "a marked text differs from its constant");

}  // namespace

// Looks through the fixed texts first, then the methods' captions, and falls back to the text
// itself. The result is in the language of the moment, so a caller that keeps a text on screen has
// to ask again after a change of language.
QString modelText(std::string_view text) {
    for (const Entry& e : kTexts) {
        if (e.text == text) {
            // Passes e.source and not text, since a string_view need not end in NUL. With no
            // translation installed for the string, translate returns the source, so the Czech
            // words appear.
            return QCoreApplication::translate("sidereon::ModelTexts", e.source);
        }
    }
    // The methods' captions are marked in their own rows.
    for (IntegrationMethod method : kAllMethods) {
        // Captions are compared by their untranslated words, so callers must pass what
        // methodCaption returns and not a text already translated.
        if (methodCaption(method) == text) {
            // The rows with the captions have to be marked in this same context, or the look-up
            // finds no translation and shows the caption as written.
            return QCoreApplication::translate("sidereon::ModelTexts", methodInfo(method).caption);
        }
    }
    // A text such as "300" equals no row and no caption, so it arrives here and is only converted
    // from UTF-8.
    return fromUtf8(text);
}

}  // namespace sidereon
