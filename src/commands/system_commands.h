// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sidereon {

struct Model;
class ParameterFields;

inline constexpr std::string_view kSaveErrorText = "Chyba při zápisu do souboru!";
inline constexpr std::string_view kLoadErrorText =
    "Soubor, který jste zvolili, je buť poškozen, nebo neplatný. Sidereon ho proto nemůže "
    "otevřít. ";
inline constexpr std::string_view kLoadErrorCaption = "Chyba!";
inline constexpr std::string_view kSaveQuestionText = "Chcete uložit změny ve stávajícím systému?";
inline constexpr std::string_view kQuestionCaption = "Dotaz...";

// The main window's two file dialogs; nothing when the user cancels.
class FileDialogs {
  public:
    virtual ~FileDialogs() = default;
    virtual std::optional<std::string> SaveDialog1Execute() = 0;
    virtual std::optional<std::string> OpenDialog1Execute() = 0;
};

// Stops a running simulation, asks for a file and replaces it with the active bodies. The
// old file is replaced whole or not at all; a failure is reported once.
void SaveSystem(Model& model, FileDialogs& dialogs);
// Stops a running simulation, asks for a file and replaces the bodies by its bodies. A file
// that cannot be opened leaves the current bodies in place. The collision pass and the disc
// placement run in every case, a cancelled dialog included.
void LoadSystem(Model& model, FileDialogs& dialogs);
// The same with a file named beforehand (the command line's), without the dialog: the same
// checks and the same message on a file that cannot be read.
void LoadSystemFile(Model& model, const std::string& file);
// The question before a new or ready-made system replaces the current one: with bodies in
// the table, offers to save them. The caller then replaces the system whatever the answer.
void AskToSaveChanges(Model& model, FileDialogs& dialogs);
// "Nový Projekt" once its question is answered: no bodies, the view reset.
void NewProject(Model& model, ParameterFields& fields);
// "Smazat tělesa" and "Smazat vše": every body goes; the view stays.
void ClearSystem(Model& model);

}  // namespace sidereon
