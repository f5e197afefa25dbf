// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

namespace sidereon {

// The name of the program's own settings beside Config.cng (ui/program_settings).
inline constexpr std::string_view kProgramSettingsFileName = "sidereon.conf";

// The folder of the user's own data: "$XDG_DATA_HOME/sidereon", or
// "$HOME/.local/share/sidereon" where XDG_DATA_HOME is unset, empty or not an absolute path
// (such a value is to be ignored). Empty when neither names an absolute folder. Lexically
// normalised: "/a/../b" is "/b". Earlier versions kept the desktop's settings here.
std::filesystem::path desktopDataFolder(std::string_view xdgDataHome, std::string_view home);

// The same from this process's environment; HOME falls back to the password database.
std::filesystem::path desktopDataFolder();

// The settings folder of a desktop start: "$XDG_CONFIG_HOME/sidereon", or
// "$HOME/.config/sidereon", by the same rules.
std::filesystem::path desktopConfigFolder(std::string_view xdgConfigHome, std::string_view home);
std::filesystem::path desktopConfigFolder();

// Moves a regular file to `to`, also onto another file system: copied next to `to`, flushed
// to disk and renamed into place, and only then is `from` removed. Never replaces an existing
// `to`. False, with `from` untouched and nothing left behind, on any failure.
bool moveFileAcross(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves the settings file (its name in any case) and sidereon.conf from the old folder into
// the new one, each only where the new folder has none. False when a settings file that
// should have moved could not (it is then still in the old folder).
bool moveOldSettings(const std::filesystem::path& oldFolder,
                     const std::filesystem::path& newFolder);

// Creates the folder and every missing folder above it with mode 0700 (less the umask): the
// settings are the user's own, and 0700 is what the base-directory rules ask of a data folder
// they create. True when the folder is there (also when it already was).
bool createDataFolder(const std::filesystem::path& folder);

// Why a settings folder cannot be used, found without touching a file in it: a path on the
// way that is a file, not a folder; a folder that could not be made; one that cannot be
// written to (a read-only file system among them).
struct FolderProblem {
    enum class Kind { None, NotAFolder, CannotCreate, NotWritable };
    Kind kind = Kind::None;
    std::filesystem::path folder;  // the settings folder
    std::filesystem::path where;   // the file in the way, else the folder itself
    int error = 0;                 // errno of the failed creation or write check
    explicit operator bool() const { return kind != Kind::None; }
};
FolderProblem settingsFolderProblem(const std::filesystem::path& folder);

// Where the settings file is looked for: the working folder, or with `desktop` the user's
// config folder, created on the way, with the settings of `oldFolder` moved into it; a first
// start with no settings file anywhere gets the defaults written silently. When the folder
// cannot be created it is still the answer: the settings file then can be neither read nor
// written, and the settings take their recovery path. When the old settings cannot be moved,
// the old folder is the answer for this run. Without any home folder the working folder is
// kept.
std::filesystem::path chooseSettingsFolder(bool desktop, const std::filesystem::path& working,
                                           const std::filesystem::path& configFolder,
                                           const std::filesystem::path& oldFolder = {});

}  // namespace sidereon
