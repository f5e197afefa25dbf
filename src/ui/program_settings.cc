// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/program_settings.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <system_error>

#include "commands/classroom.h"
#include "core/view_state.h"
#include "preview/preview.h"
#include "view/trails.h"

namespace sidereon {

namespace fs = std::filesystem;

namespace {

// Keeps a few of the program's choices in an INI file, one key for each. The getters go through
// value() and the setters through setValue(), which open the file for each call, so no choice is
// cached in the object. Reading does not create the file, and an entry that cannot be used becomes
// a default, or no value in the case of the language. Writing gives up silently where the file
// cannot be kept. A renamed key no longer finds the value stored under its old name.
const QString kMethodKey = QStringLiteral("simulation/method");
const QString kTrailLengthKey = QStringLiteral("view/trail_length");
const QString kPreviewLengthKey = QStringLiteral("view/preview_length");
const QString kLanguageKey = QStringLiteral("ui/language");
const QString kVectorLabelsKey = QStringLiteral("view/vector_labels");

// QSettings would block on a FIFO, and its atomic save would put a plain file in place of a
// device; only a regular file, or none yet, is ours to read and write.
bool usable(const fs::path& file) {
    // The overload with an error code does not throw. A failure other than a missing file gives a
    // type that is neither of the two below, so the file counts as unusable.
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    return st.type() == fs::file_type::not_found || st.type() == fs::file_type::regular;
}

QString qtPath(const fs::path& file) {
    return QFile::decodeName(QByteArray::fromStdString(file.native()));
}

}  // namespace

ProgramSettings::ProgramSettings(const fs::path& folder) : file_(folder / kFileName) {}

QVariant ProgramSettings::value(const QString& key) const {
    std::error_code ec;
    // Tested before QSettings opens the path. The invalid QVariant returned here reads as an empty
    // string in the getters.
    if (!kept() || !fs::is_regular_file(file_, ec)) {
        return {};
    }
    const QSettings settings(qtPath(file_), QSettings::IniFormat);
    return settings.value(key);
}

void ProgramSettings::setValue(const QString& key, const QString& value) {
    std::error_code ec;
    // The folder is made (0700) with the settings file's; QSettings would make a missing one
    // with looser rights.
    if (!kept() || !fs::is_directory(file_.parent_path(), ec) || !usable(file_)) {
        return;
    }
    QSettings settings(qtPath(file_), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();  // a failure leaves the file as it was; nothing to tell the user
}

IntegrationMethod ProgramSettings::method() const {
    const QByteArray name = value(kMethodKey).toString().toUtf8();
    // The view points into name, which therefore has to be a local that outlives the call. A name
    // no method has gives Euler.
    return methodFromName(std::string_view(name.constData(), static_cast<std::size_t>(name.size())))
        .value_or(IntegrationMethod::Euler);
}

void ProgramSettings::setMethod(IntegrationMethod method) {
    setValue(kMethodKey, QString::fromLatin1(methodName(method)));
}

std::optional<Language> ProgramSettings::language() const {
    return languageFromCode(value(kLanguageKey).toString());
}

void ProgramSettings::setLanguage(Language language) {
    setValue(kLanguageKey, languageCode(language));
}

int ProgramSettings::trailLength() const {
    bool ok = false;
    // Text that is no number, or one too large for an int such as "99999999999", fails the
    // conversion and gives kLength; a number that converts but lies outside the limits is clamped
    // to the nearer one.
    const int ticks = value(kTrailLengthKey).toString().toInt(&ok);
    return ok ? std::clamp(ticks, Trails::kMinLength, Trails::kMaxLength) : Trails::kLength;
}

void ProgramSettings::setTrailLength(int ticks) {
    setValue(kTrailLengthKey,
             QString::number(std::clamp(ticks, Trails::kMinLength, Trails::kMaxLength)));
}

int ProgramSettings::previewLength() const {
    bool ok = false;
    const int ticks = value(kPreviewLengthKey).toString().toInt(&ok);
    // The default is taken from a fresh ViewExtras, so it is defined in one place only.
    return ok ? std::clamp(ticks, kMinPreviewTicks, kMaxPreviewTicks) : ViewExtras{}.previewTicks;
}

void ProgramSettings::setPreviewLength(int ticks) {
    setValue(kPreviewLengthKey,
             QString::number(std::clamp(ticks, kMinPreviewTicks, kMaxPreviewTicks)));
}

VectorLabels ProgramSettings::vectorLabels() const {
    const QByteArray name = value(kVectorLabelsKey).toString().toUtf8();
    return vectorLabelsFromName(
               std::string_view(name.constData(), static_cast<std::size_t>(name.size())))
        .value_or(VectorLabels::Full);
}

void ProgramSettings::setVectorLabels(VectorLabels labels) {
    const std::string_view name = vectorLabelsName(labels);
    // The length is passed along because a string_view need not end in NUL.
    setValue(kVectorLabelsKey,
             QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}

}  // namespace sidereon
