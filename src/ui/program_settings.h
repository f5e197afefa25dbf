// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>
#include <filesystem>
#include <optional>

#include "core/integrators/method.h"
#include "files/user_folder.h"
#include "ui/language.h"
#include "view/vector_overlay.h"

namespace sidereon {

// The program's own choices that the settings file (Config.cng) has no room for, kept in
// "sidereon.conf" (Qt's INI format) beside that file. Only a start from the desktop has
// them; a start from a terminal behaves as it always has and neither reads nor writes
// the file. It is a convenience: a file that cannot be read gives the defaults, one that
// cannot be written stays as it was, and the user hears of neither.
class ProgramSettings {
  public:
    static constexpr const char* kFileName = kProgramSettingsFileName.data();

    // No file: every value is the default and nothing is kept.
    ProgramSettings() = default;
    // The file in `folder`, which must exist for anything to be kept.
    explicit ProgramSettings(const std::filesystem::path& folder);

    bool kept() const { return !file_.empty(); }

    // "Metoda výpočtu" as the file says, Euler when it says nothing this program knows.
    IntegrationMethod method() const;
    void setMethod(IntegrationMethod method);

    // "Jazyk / Language" as last chosen (`[ui] language=cs|en`); none when the file names
    // none this program knows.
    std::optional<Language> language() const;
    void setLanguage(Language language);

    // "Délka stop…" as last set (`[view] trail_length`), clamped to the trails' bounds; the
    // trails' length at start when the file names none.
    int trailLength() const;
    void setTrailLength(int ticks);

    // "Délka předpovědi…" as last set (`[view] preview_length`), clamped to the preview's
    // bounds; the preview's length at start when the file names none.
    int previewLength() const;
    void setPreviewLength(int ticks);

    // "Krátké popisky" and "bez popisků" as last chosen (`[view] vector_labels=full|short|
    // none`); the full labels when the file names none this program knows.
    VectorLabels vectorLabels() const;
    void setVectorLabels(VectorLabels labels);

  private:
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QString& value);

    std::filesystem::path file_;
};

}  // namespace sidereon
