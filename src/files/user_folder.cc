// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/user_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/settings_file.h"

namespace fs = std::filesystem;

namespace sidereon {

namespace {

constexpr std::string_view kFolderName = "sidereon";

// An empty or relative value is refused, as the XDG rules ask, since it would make the folder
// depend on where the program was started.
bool absolute(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::string homeFromPasswd() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when the system names no limit, hence the fixed size. An entry too long
    // for the buffer makes getpwuid_r fail, and the result is empty.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry; only the null `found` tells that case
    // apart.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    // pw_dir points into `buffer`, so the text is copied into the returned string before the
    // buffer goes.
    return found->pw_dir;
}

// Normalised once here, so that the folder created and the file written are the same path
// even where a `..` follows a symbolic link.
fs::path userFolder(std::string_view xdg, std::string_view home, const char* fallback) {
    // An XDG value of "/data" gives "/data/sidereon". Without one, a home of "/home/u" and the
    // fallback ".config" give "/home/u/.config/sidereon". With neither, the empty path means there
    // is no such folder.
    if (absolute(xdg)) {
        return (fs::path(xdg) / kFolderName).lexically_normal();
    }
    if (absolute(home)) {
        return (fs::path(home) / fallback / kFolderName).lexically_normal();
    }
    return {};
}

std::string environmentHome() {
    const char* home = std::getenv("HOME");
    std::string text = home != nullptr ? home : "";
    // HOME wins when it is absolute; unset, empty or relative, it gives way to the password entry,
    // which may be empty too.
    return absolute(text) ? text : homeFromPasswd();
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // write may take fewer bytes than offered, so the loop moves on by what was taken. An
        // interrupted call is repeated, and a result of 0 counts as failure so that the loop
        // cannot spin.
        ssize_t done = ::write(fd, data, size);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool copyInto(int from, int to) {
    char buffer[65536];
    while (true) {
        ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        // Reaching the end of the source is the only way to succeed; an empty file copies as an
        // empty file.
        if (got == 0) {
            return true;
        }
        if (!writeAll(to, buffer, static_cast<std::size_t>(got))) {
            return false;
        }
    }
}

// A rename is sure to last through a power cut only once its folder is flushed. This is best
// effort: failures are not reported.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

fs::path desktopDataFolder(std::string_view xdgDataHome, std::string_view home) {
    return userFolder(xdgDataHome, home, ".local/share");
}

fs::path desktopDataFolder() {
    return desktopDataFolder(environment("XDG_DATA_HOME"), environmentHome());
}

fs::path desktopConfigFolder(std::string_view xdgConfigHome, std::string_view home) {
    return userFolder(xdgConfigHome, home, ".config");
}

fs::path desktopConfigFolder() {
    return desktopConfigFolder(environment("XDG_CONFIG_HOME"), environmentHome());
}

bool moveFileAcross(const fs::path& from, const fs::path& to) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the check below then
    // refuses anything but a regular file.
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (in < 0) {
        return false;
    }
    struct stat st {};
    // Asking the open descriptor rather than the path means the file checked is the file copied.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    // The temporary file sits in the target folder because rename works only within one file
    // system, while the source may be on another.
    std::string temporary = (to.parent_path() / ".sidereon-move-XXXXXX").string();
    int out = ::mkstemp(temporary.data());
    if (out < 0) {
        ::close(in);
        return false;
    }
    // mkstemp creates the file readable by its owner only, so the source's mode is put back. The
    // data is flushed before the rename, so the final name does not appear ahead of its contents.
    bool copied = ::fchmod(out, st.st_mode & 07777) == 0 && copyInto(in, out) && ::fsync(out) == 0;
    ::close(in);
    // close stands first so that it runs even after a failed copy; its own failure also counts, as
    // a write error may show up only there.
    copied = ::close(out) == 0 && copied;
    // lstat does not follow links, so even a dangling link at the target counts as a file already
    // there.
    struct stat there {};
    // Never over a file that is already there: the new folder's own wins.
    if (!copied || ::lstat(to.c_str(), &there) == 0 ||
        ::rename(temporary.c_str(), to.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The new name is flushed before the old file is removed; in the other order a crash could
    // lose both.
    syncFolder(to.parent_path());
    // Only once the copy is safely in place does the old file go.
    ::unlink(from.c_str());
    syncFolder(from.parent_path());
    return true;
}

bool moveOldSettings(const fs::path& oldFolder, const fs::path& newFolder) {
    // Having nothing to move counts as success, so the caller goes on with the new folder.
    if (oldFolder.empty() || newFolder.empty() || oldFolder == newFolder) {
        return true;
    }
    bool moved = true;
    const fs::path old = findSettingsFile(oldFolder);
    // When both folders have a settings file, the old one stays where it is and the result is
    // still true.
    if (!old.empty() && findSettingsFile(newFolder).empty()) {
        moved = moveFileAcross(old, newFolder / old.filename());
    }
    std::error_code ec;
    const fs::path oldConf = oldFolder / kProgramSettingsFileName;
    const fs::path newConf = newFolder / kProgramSettingsFileName;
    // Skipped when the settings file could not be moved, because chooseSettingsFolder then stays
    // with the old folder. symlink_status makes a link at the new path count as present.
    if (moved && fs::is_regular_file(oldConf, ec) && !fs::exists(fs::symlink_status(newConf, ec))) {
        moveFileAcross(oldConf, newConf);  // a convenience: left behind, it is only unused
    }
    return moved;
}

bool createDataFolder(const fs::path& folder) {
    if (folder.empty()) {
        return false;
    }
    fs::path partial;
    for (const fs::path& part : folder.lexically_normal()) {
        // The path grows part by part, so "/home/u/.config/sidereon" tries "/home", "/home/u" and
        // so on, and missing parents are made with access for the owner only.
        partial /= part;
        if (part.empty() || part == "/") {
            continue;
        }
        // EEXIST is also what a plain file of that name gives; the stat at the end catches it for
        // the last part, and the next mkdir fails for an earlier one.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FolderProblem settingsFolderProblem(const fs::path& folder) {
    FolderProblem problem;
    problem.folder = folder;
    if (folder.empty()) {
        return problem;
    }
    fs::path partial;
    for (const fs::path& part : folder.lexically_normal()) {
        partial /= part;
        if (part.empty() || part == "/") {
            continue;
        }
        struct stat st {};
        if (::stat(partial.c_str(), &st) != 0) {
            // Missing, though the start tried to make it: make it once more to learn why not.
            if (::mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) {
                continue;
            }
            problem.kind = FolderProblem::Kind::CannotCreate;
            problem.where = folder;
            problem.error = errno;
            return problem;
        }
        // The walk stops at the first part that is not a folder and reports that part, not the
        // whole path.
        if (!S_ISDIR(st.st_mode)) {
            problem.kind = FolderProblem::Kind::NotAFolder;
            problem.where = partial;
            return problem;
        }
    }
    // Creating a file in a folder takes both write and search permission, so both are asked for.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        problem.kind = FolderProblem::Kind::NotWritable;
        problem.where = folder;
        problem.error = errno;
    }
    return problem;
}

fs::path chooseSettingsFolder(bool desktop, const fs::path& working, const fs::path& configFolder,
                              const fs::path& oldFolder) {
    if (!desktop || configFolder.empty()) {
        return working;
    }
    if (!createDataFolder(configFolder)) {
        return configFolder;  // the settings' recovery tells the user
    }
    if (!moveOldSettings(oldFolder, configFolder)) {
        return oldFolder;  // its settings are still there, unharmed; read them for this run
    }
    // The first start has nothing to recover from: the defaults are written without a word.
    if (findSettingsFile(configFolder).empty()) {
        // This has to follow moveOldSettings: defaults written first would count as the new
        // folder's own file, and the old settings would not be moved. If the write fails,
        // ReadSettingsFile finds no file there and starts its recovery.
        WriteDefaultSettings(PlatformFamily::NT, configFolder);
    }
    return configFolder;
}

}  // namespace sidereon
