// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

namespace sidereon {

// The folder of the user's own data when the program is started from the desktop:
// "$XDG_DATA_HOME/sidereon", or "$HOME/.local/share/sidereon" where XDG_DATA_HOME is unset,
// empty or not an absolute path (such a value is to be ignored). Empty when neither names an
// absolute folder.
std::filesystem::path desktopDataFolder(std::string_view xdgDataHome, std::string_view home);

// The same from this process's environment; HOME falls back to the password database.
std::filesystem::path desktopDataFolder();

// Creates the folder and every missing folder above it with mode 0700 (less the umask): the
// settings are the user's own, and 0700 is what the base-directory rules ask of a data folder
// they create. True when the folder is there (also when it already was).
bool createDataFolder(const std::filesystem::path& folder);

// Where the settings file is looked for: the working folder, or with `desktop` the user's
// data folder, created on the way. When that folder cannot be created it is still the answer:
// the settings file then can be neither read nor written, and the settings take their
// recovery path. Without any home folder the working folder is kept.
std::filesystem::path chooseSettingsFolder(bool desktop, const std::filesystem::path& working,
                                           const std::filesystem::path& dataFolder);

}  // namespace sidereon
