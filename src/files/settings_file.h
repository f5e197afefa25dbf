// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string_view>

#include "files/records.h"
#include "files/settings_apply.h"

namespace sidereon {

class UserDialogs;

// What reading a settings file puts its records into, and whom it tells of a failure.
struct SettingsTarget {
    Settings& settings;
    ViewState& view;
    ToolbarFields* fields = nullptr;  // the tool-bar fields, where there are any
    UserDialogs* dialogs = nullptr;   // message boxes; none in headless use
    char separator = '.';             // for the fields' reals
};

inline constexpr std::string_view kSettingsFileName = "config.cng";
inline constexpr std::string_view kNewSettingsFileName = "Config.cng";

inline constexpr std::string_view kSettingsReadErrorText =
    "Chyba při čtení nastaneví Sidereonu! Nejspíš nelze nalézt soubor \"config.cng\" v "
    "adresáři Sidereonu.";
inline constexpr std::string_view kSettingsRestoreText = "Nyní bude obnoveno standartní nastavení.";
inline constexpr std::string_view kSettingsRestoreFailedText =
    "Chyba při obnovování standartního nastavení";
// Shown instead of the restore notice when the file is there but may not be read: it is left
// as it is, and the defaults hold for this run.
inline constexpr std::string_view kSettingsKeptText =
    "Soubor s nastavením nelze přečíst (chybí oprávnění). Sidereon ho ponechá beze změny a "
    "použije standardní nastavení.";
inline constexpr std::string_view kErrorCaption = "Chyba";
inline constexpr std::string_view kFatalCaption = "Osudová chyba";

// The working folder, or "." when it can no longer be named (it was deleted): the files in
// it then simply cannot be opened or created.
std::filesystem::path workingFolder();

// The settings file in `folder`, found whatever the case of its name ("config.cng" itself
// first, then any other spelling); an empty path when there is none.
std::filesystem::path findSettingsFile(const std::filesystem::path& folder);
// Where the settings are written: the file found, or a new "Config.cng".
std::filesystem::path settingsFileForWriting(const std::filesystem::path& folder);

struct SettingsStreamOutcome {
    bool complete = true;  // false: unreadable, or the data ends inside a record
    int recordsApplied = 0;
};

// Hands every whole record of the stream to `apply` in turn, one at a time, so a long stream
// takes constant memory. False when the stream fails or ends inside a record.
bool readSettingsRecords(std::istream& in, const std::function<void(const SettingsRecord&)>& apply,
                         int* recordsRead = nullptr);

// What a settings file holds, read from its size and its last whole record only: each record
// replaces every setting, so the last one is what stays in effect.
struct SettingsFileContents {
    bool opened = false;
    bool permissionDenied = false;  // the file is there but may not be read
    bool notRegular = false;        // a FIFO, a device or a folder: refused unread
    int openError = 0;              // errno of a failed open
    bool complete = false;          // nothing but whole records, all readable
    std::uint64_t wholeRecords = 0;
    std::optional<SettingsRecord> last;
};
SettingsFileContents readSettingsFileContents(const std::filesystem::path& file);

// Applies every whole record of the stream in turn (the last one stays in effect), one at a
// time, so a long stream takes constant memory.
SettingsStreamOutcome applySettingsStream(const SettingsTarget& target, std::istream& in);

// Reads the settings file and puts it into effect. When it is missing, damaged or ends inside
// a record, tells the user, writes the NT-family defaults and reads those; that recovery runs
// at most once per call, so a file that cannot be read back cannot loop. When the defaults
// cannot be written either, the whole records read stay in effect, or the defaults without a
// file when there were none. A file that is there but may not be read is never overwritten:
// the user is told and the defaults hold.
void ReadSettingsFile(const SettingsTarget& target, const std::filesystem::path& folder);

// The NT-family defaults put into effect without any file read or written: a start whose
// settings folder cannot be used runs on them.
void UseDefaultSettings(const SettingsTarget& target);

// Replaces the settings file with this one record, atomically. False on any failure.
bool WriteSettingsFile(const SettingsRecord& record, const std::filesystem::path& folder);
bool WriteDefaultSettings(PlatformFamily family, const std::filesystem::path& folder);

}  // namespace sidereon
