#include "files/settings_file.h"

#include <fstream>
#include <system_error>

#include "core/body_table.h"
#include "core/user_dialogs.h"
#include "files/atomic_file.h"

namespace sidereon {

namespace fs = std::filesystem;

namespace {

bool isSettingsName(const std::string& name) {
    if (name.size() != kSettingsFileName.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != kSettingsFileName[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

fs::path findSettingsFile(const fs::path& folder) {
    std::error_code ec;
    fs::path exact = folder / std::string(kSettingsFileName);
    if (fs::is_regular_file(exact, ec)) {
        return exact;
    }
    fs::path found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isSettingsName(name) && it->is_regular_file(ec) &&
            (found.empty() || name < found.filename().string())) {
            found = it->path();
        }
    }
    return found;
}

fs::path settingsFileForWriting(const fs::path& folder) {
    fs::path found = findSettingsFile(folder);
    return found.empty() ? folder / std::string(kNewSettingsFileName) : found;
}

bool readSettingsRecords(std::istream& in, const std::function<void(const SettingsRecord&)>& apply,
                         int* recordsRead) {
    std::uint8_t buffer[SettingsRecord::kSize];
    int count = 0;
    bool complete = true;
    while (true) {
        in.read(reinterpret_cast<char*>(buffer), SettingsRecord::kSize);
        std::streamsize got = in.gcount();
        if (got == 0 && in.eof() && !in.bad()) {
            break;
        }
        if (got != static_cast<std::streamsize>(SettingsRecord::kSize) || in.bad()) {
            complete = false;
            break;
        }
        apply(decodeSettingsRecord(buffer));
        ++count;
    }
    if (recordsRead != nullptr) {
        *recordsRead = count;
    }
    return complete;
}

SettingsStreamOutcome applySettingsStream(const SettingsTarget& target, std::istream& in) {
    SettingsStreamOutcome outcome;
    outcome.complete = readSettingsRecords(
        in,
        [&](const SettingsRecord& r) {
            ApplySettingsRecord(target.settings, target.view, r, target.fields, target.separator);
        },
        &outcome.recordsApplied);
    return outcome;
}

namespace {

bool readOnce(const SettingsTarget& target, const fs::path& folder) {
    fs::path file = findSettingsFile(folder);
    if (file.empty()) {
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    return applySettingsStream(target, in).complete;
}

void show(const SettingsTarget& target, std::string_view text, std::string_view caption) {
    if (target.dialogs != nullptr) {
        target.dialogs->showMessage(text, caption);
    }
}

}  // namespace

void ReadSettingsFile(const SettingsTarget& target, const fs::path& folder) {
    if (readOnce(target, folder)) {
        return;
    }
    show(target, kSettingsReadErrorText, kErrorCaption);
    show(target, kSettingsRestoreText, kReportCaption);
    // One recovery only: if the fresh file cannot be written or read back either, say so
    // and carry on with the settings as they stand.
    if (!WriteDefaultSettings(PlatformFamily::NT, folder) || !readOnce(target, folder)) {
        show(target, kSettingsRestoreFailedText, kFatalCaption);
    }
}

bool WriteSettingsFile(const SettingsRecord& record, const fs::path& folder) {
    auto bytes = encode(record);
    return writeFileAtomically(settingsFileForWriting(folder).string(), bytes.data(), bytes.size());
}

bool WriteDefaultSettings(PlatformFamily family, const fs::path& folder) {
    return WriteSettingsFile(defaultSettings(family), folder);
}

}  // namespace sidereon
