// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/user_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace sidereon {

namespace {

constexpr std::string_view kFolderName = "sidereon";

bool absolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::string homeFromPasswd() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

}  // namespace

fs::path desktopDataFolder(std::string_view xdgDataHome, std::string_view home) {
    if (absolute(xdgDataHome)) {
        return fs::path(xdgDataHome) / kFolderName;
    }
    if (absolute(home)) {
        return fs::path(home) / ".local" / "share" / kFolderName;
    }
    return {};
}

fs::path desktopDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    std::string homeText = home != nullptr ? home : "";
    if (!absolute(homeText)) {
        homeText = homeFromPasswd();
    }
    return desktopDataFolder(xdg != nullptr ? xdg : "", homeText);
}

bool createDataFolder(const fs::path& folder) {
    if (folder.empty()) {
        return false;
    }
    fs::path partial;
    for (const fs::path& part : folder.lexically_normal()) {
        partial /= part;
        if (part.empty() || part == "/") {
            continue;
        }
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

fs::path chooseSettingsFolder(bool desktop, const fs::path& working, const fs::path& dataFolder) {
    if (!desktop || dataFolder.empty()) {
        return working;
    }
    createDataFolder(dataFolder);
    return dataFolder;
}

}  // namespace sidereon
