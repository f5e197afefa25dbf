// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/settings_file.h"

#include <cerrno>
#include <system_error>

#include "core/body_table.h"
#include "core/user_dialogs.h"
#include "files/atomic_file.h"

namespace sidereon {

namespace fs = std::filesystem;

namespace {

// Every record that takes effect in this file goes through here, whether it comes from a stream, a
// file or the defaults, so the tool-bar fields and the separator are handled alike.
void apply(const SettingsTarget& target, const SettingsRecord& record) {
    ApplySettingsRecord(target.settings, target.view, record, target.fields, target.separator);
}

}  // namespace

namespace {

// Only `name` is folded to lower case, so kSettingsFileName itself has to stay all lower case or
// nothing would match.
bool isSettingsName(const std::string& name) {
    if (name.size() != kSettingsFileName.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        // Folding by hand touches only A to Z and does not depend on the locale: "CONFIG.CNG" and
        // "Config.cng" both match.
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
    // With the error code passed in, a missing folder or a refused lookup gives false instead of
    // an exception, and the search goes on below.
    if (fs::is_regular_file(exact, ec)) {
        return exact;
    }
    fs::path found;
    // A folder that cannot be opened leaves `ec` set and the loop does not run. increment(ec) is
    // used because ++ would throw on a failed read.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Folders list their entries in no fixed order, so the smallest name wins to make the
        // choice repeatable: "CONFIG.CNG" comes before "Config.cng", since 'O' sorts before 'o'.
        if (isSettingsName(name) && it->is_regular_file(ec) &&
            (found.empty() || name < found.filename().string())) {
            found = it->path();
        }
    }
    return found;
}

fs::path settingsFileForWriting(const fs::path& folder) {
    fs::path found = findSettingsFile(folder);
    // An existing file keeps its spelling, so a save does not leave a second file that differs
    // only in case.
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
        // Zero bytes at the end of the data is the one clean finish. An empty stream ends here at
        // once, complete and with a count of 0.
        if (got == 0 && in.eof() && !in.bad()) {
            break;
        }
        // A short read is a record cut off. With 200 bytes, two records have been applied and 40
        // bytes remain: the result is false, but those two are not undone.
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
        in, [&](const SettingsRecord& r) { apply(target, r); }, &outcome.recordsApplied);
    return outcome;
}

SettingsFileContents readSettingsFileContents(const fs::path& file) {
    SettingsFileContents contents;
    InputFile in(file.string());
    if (!in.isOpen()) {
        contents.permissionDenied = in.openError() == EACCES || in.openError() == EPERM;
        contents.notRegular = in.notRegular();
        contents.openError = in.openError();
        return contents;
    }
    contents.opened = true;
    const std::uint64_t size = in.size();
    // For 250 bytes this gives 3 whole records and 10 bytes over, so `complete` is false, yet the
    // record at offset 160 is still read. An empty file is complete, with no last record.
    contents.wholeRecords = size / SettingsRecord::kSize;
    contents.complete = size % SettingsRecord::kSize == 0;
    if (contents.wholeRecords > 0) {
        std::uint8_t buffer[SettingsRecord::kSize];
        if (in.readAt((contents.wholeRecords - 1) * SettingsRecord::kSize, buffer,
                      SettingsRecord::kSize)) {
            contents.last = decodeSettingsRecord(buffer);
        } else {
            // If the last record cannot be read, the count is withdrawn too, so no caller takes
            // the size alone as proof of usable records.
            contents.complete = false;
            contents.wholeRecords = 0;
        }
    }
    return contents;
}

namespace {

// `complete` and `applied` are separate answers: a file that ends inside a record can have its
// last whole record applied and still need the recovery.
struct ReadOutcome {
    bool complete = false;
    bool permissionDenied = false;
    bool applied = false;
};

ReadOutcome readOnce(const SettingsTarget& target, const fs::path& folder) {
    ReadOutcome outcome;
    fs::path file = findSettingsFile(folder);
    // A missing file leaves all three flags false, which sends ReadSettingsFile into the recovery
    // that writes a new one.
    if (file.empty()) {
        return outcome;
    }
    SettingsFileContents contents = readSettingsFileContents(file);
    outcome.permissionDenied = contents.permissionDenied;
    if (contents.last) {
        apply(target, *contents.last);
        outcome.applied = true;
    }
    outcome.complete = contents.opened && contents.complete;
    return outcome;
}

void show(const SettingsTarget& target, std::string_view text, std::string_view caption) {
    // Without dialogs the messages are dropped and the recovery runs just the same.
    if (target.dialogs != nullptr) {
        target.dialogs->showMessage(text, caption);
    }
}

}  // namespace

fs::path workingFolder() {
    std::error_code ec;
    fs::path folder = fs::current_path(ec);
    return ec ? fs::path(".") : folder;
}

void ReadSettingsFile(const SettingsTarget& target, const fs::path& folder) {
    ReadOutcome first = readOnce(target, folder);
    if (first.complete) {
        return;
    }
    show(target, kSettingsReadErrorText, kErrorCaption);
    // Returning before WriteDefaultSettings is what leaves the unreadable file alone; the defaults
    // go into the running settings only.
    if (first.permissionDenied) {
        show(target, kSettingsKeptText, kReportCaption);
        apply(target, defaultSettings(PlatformFamily::NT));
        return;
    }
    show(target, kSettingsRestoreText, kReportCaption);
    // One recovery only: if the fresh file cannot be written or read back either, say so
    // and carry on with the records read, or with the defaults the recovery announced
    // rather than with the values from before any file.
    if (WriteDefaultSettings(PlatformFamily::NT, folder)) {
        ReadOutcome again = readOnce(target, folder);
        if (again.complete) {
            return;
        }
        // Either read may have put a record into effect. Only when neither did are the defaults
        // applied below, so they do not replace settings that were read.
        first.applied = first.applied || again.applied;
    }
    show(target, kSettingsRestoreFailedText, kFatalCaption);
    if (!first.applied) {
        apply(target, defaultSettings(PlatformFamily::NT));
    }
}

void UseDefaultSettings(const SettingsTarget& target) {
    apply(target, defaultSettings(PlatformFamily::NT));
}

bool WriteSettingsFile(const SettingsRecord& record, const fs::path& folder) {
    auto bytes = encode(record);
    // The file then holds exactly 80 bytes, however many records it had before.
    return writeFileAtomically(settingsFileForWriting(folder).string(), bytes.data(), bytes.size());
}

bool WriteDefaultSettings(PlatformFamily family, const fs::path& folder) {
    return WriteSettingsFile(defaultSettings(family), folder);
}

}  // namespace sidereon
