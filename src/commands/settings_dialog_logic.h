// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

#include "core/color.h"

namespace sidereon {

struct Model;
class ParameterFields;

inline constexpr std::string_view kOptionsSaveErrorText =
    "Chyba při zápisu do souboru! Ověřte si zda jsou parametry zadány správně.";
inline constexpr std::string_view kOptionsDefaultErrorText =
    "Chyba při zápisu nastavení do souboru!";
inline constexpr std::string_view kOptionsReadErrorText = "Chyba při čtení souboru!";
inline constexpr std::string_view kDefaultsNtText =
    "Nyní se obnoví standartní nastavení pro: Windows NT, 2000 nebo XP.";
inline constexpr std::string_view kDefaults9xText =
    "Nyní se obnoví standartní nastavení pro: Win9X nebo ME.";

// The texts of the settings dialog's eight fields and the colour of its panel.
struct OptionsFields {
    std::string_view kappa, zoom, accuracy;  // Edit1, Edit2, Edit3
    std::string_view correctionInterval;     // Edit5
    std::string_view stepDetail;             // Edit6
    std::string_view stepThreshold;          // Edit9
    std::string_view velocityScale;          // Edit7
    std::string_view accelerationScale;      // Edit8
    Color panel;
};

// "Uložit": each value is put into effect as it is parsed; the first that does not parse (or
// an accuracy of 0), or a failed write, shows the one message and stops there. The file is
// replaced only after every field has parsed. True when the dialog may close.
// A change of G it leaves in effect, even by a failure, is a step of the history.
bool SaveOptions(Model& model, ParameterFields* fields, const OptionsFields& input,
                 const std::filesystem::path& folder);

// "Default": the family's notice and defaults by the platform id, then the file is read back
// in every case (with its recovery). A change of G is a step of the history.
void RestoreDefaultOptions(Model& model, ParameterFields* fields,
                           const std::filesystem::path& folder);

}  // namespace sidereon
