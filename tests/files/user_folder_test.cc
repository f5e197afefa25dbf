// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/user_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "commands/model.h"
#include "files/records.h"
#include "files/settings_file.h"
#include "support/fake_dialogs.h"
#include "support/temp_folder.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;

// Serves both the data and the config folder tests. The variable and the home folder go in as
// plain text, so these cases do not touch the environment.
struct DataFolderCase {
    const char* name;
    const char* xdg;
    const char* home;
    const char* expected;  // "" for none
};

class DesktopDataFolder : public ::testing::TestWithParam<DataFolderCase> {};

TEST_P(DesktopDataFolder, FollowsXdgDataHomeOnlyWhenItIsAbsolute) {
    const DataFolderCase& c = GetParam();
    EXPECT_EQ(desktopDataFolder(c.xdg, c.home), fs::path(c.expected));
}

// Home is the fallback when the first value is empty or relative, and a relative home is refused
// as well, so "x" with "home/u" gives no folder. Dots are resolved in the text: "/data/x/../y/./"
// becomes "/data/y" before the last folder is added. The lambda turns name into the test's name,
// so it must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopDataFolder,
    ::testing::Values(
        DataFolderCase{"XdgSet", "/data/x", "/home/u", "/data/x/sidereon"},
        DataFolderCase{"XdgWithTrailingSlash", "/data/x/", "/home/u", "/data/x/sidereon"},
        DataFolderCase{"XdgUnsetOrEmpty", "", "/home/u", "/home/u/.local/share/sidereon"},
        DataFolderCase{"XdgRelative", "data/x", "/home/u", "/home/u/.local/share/sidereon"},
        DataFolderCase{"XdgDotRelative", "./x", "/home/u", "/home/u/.local/share/sidereon"},
        DataFolderCase{"XdgRelativeHomeRelative", "x", "home/u", ""},
        DataFolderCase{"NoHomeButXdg", "/data/x", "", "/data/x/sidereon"},
        DataFolderCase{"Nothing", "", "", ""},
        DataFolderCase{"XdgWithDotDot", "/data/x/../y/./", "/home/u", "/data/y/sidereon"},
        DataFolderCase{"HomeWithDotDot", "", "/home/u/../v", "/home/v/.local/share/sidereon"}),
    [](const auto& info) { return std::string(info.param.name); });

class DesktopConfigFolder : public ::testing::TestWithParam<DataFolderCase> {};

TEST_P(DesktopConfigFolder, FollowsXdgConfigHomeOnlyWhenItIsAbsolute) {
    const DataFolderCase& c = GetParam();
    EXPECT_EQ(desktopConfigFolder(c.xdg, c.home), fs::path(c.expected));
}

// "/home/./u/.." resolves to "/home", which gives "/home/.config/sidereon". The last case has two
// relative values, which leaves nothing to build on.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopConfigFolder,
    ::testing::Values(DataFolderCase{"XdgSet", "/cfg/x", "/home/u", "/cfg/x/sidereon"},
                      DataFolderCase{"XdgUnsetOrEmpty", "", "/home/u", "/home/u/.config/sidereon"},
                      DataFolderCase{"XdgRelative", "cfg", "/home/u", "/home/u/.config/sidereon"},
                      DataFolderCase{"XdgWithDotDot", "/cfg/a/../b/", "/home/u", "/cfg/b/sidereon"},
                      DataFolderCase{"HomeWithDotDot", "", "/home/./u/..",
                                     "/home/.config/sidereon"},
                      DataFolderCase{"NoHomeButXdg", "/cfg", "", "/cfg/sidereon"},
                      DataFolderCase{"Nothing", "rel", "rel", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The same read from the environment: XDG_DATA_HOME set, unset, empty and relative.
class DesktopDataFolderFromEnvironment : public ::testing::Test {
  protected:
    // The old values are saved before HOME is overwritten. The fixed home makes the fallback path
    // the same on every machine; XDG_DATA_HOME is left for the tests to set or unset.
    void SetUp() override {
        save("XDG_DATA_HOME", xdg_);
        save("HOME", home_);
        ::setenv("HOME", "/home/tester", 1);
    }
    void TearDown() override {
        restore("XDG_DATA_HOME", xdg_);
        restore("HOME", home_);
    }
    static void save(const char* name, std::optional<std::string>& into) {
        // An unset variable leaves the optional empty, which keeps it apart from one set to an
        // empty text. The text is copied at once, because a later setenv may invalidate the
        // pointer from getenv.
        if (const char* v = std::getenv(name)) {
            into = v;
        }
    }
    // Puts back the former state exactly: a variable that was unset is unset again, not left
    // empty. The environment belongs to the process, so a change would otherwise reach later
    // tests.
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::optional<std::string> xdg_, home_;
};

TEST_F(DesktopDataFolderFromEnvironment, SetUnsetEmptyAndRelative) {
    const fs::path fallback = "/home/tester/.local/share/sidereon";
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(desktopDataFolder(), fs::path("/srv/data/sidereon"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(desktopDataFolder(), fallback);
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(desktopDataFolder(), fallback);
    ::setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(desktopDataFolder(), fallback);
}

TEST_F(DesktopDataFolderFromEnvironment, TheConfigFolderFollowsXdgConfigHome) {
    // The fixture looks after XDG_DATA_HOME and HOME, so XDG_CONFIG_HOME is saved and restored
    // here. The checks in between are EXPECT, which carry on after a failure, so the restore is
    // still reached.
    std::optional<std::string> saved;
    save("XDG_CONFIG_HOME", saved);
    ::setenv("XDG_CONFIG_HOME", "/srv/cfg/../conf", 1);
    EXPECT_EQ(desktopConfigFolder(), fs::path("/srv/conf/sidereon"));
    ::setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(desktopConfigFolder(), fs::path("/home/tester/.config/sidereon"));
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(desktopConfigFolder(), fs::path("/home/tester/.config/sidereon"));
    restore("XDG_CONFIG_HOME", saved);
}

TEST_F(DesktopDataFolderFromEnvironment, AnUnusableHomeFallsBackToThePasswordEntry) {
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "relative", 1);
    // The home in the password entry depends on who runs the test, so the shape of the path is
    // checked and not its full text. XDG_DATA_HOME had to be unset first, as an absolute value
    // there would win.
    const fs::path folder = desktopDataFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_EQ(folder.filename(), "sidereon");
    EXPECT_EQ(folder.parent_path().filename(), "share");
}

// Keeps the permission bits and drops the file type. If stat fails, the zeroed struct gives 0,
// which also fails the caller's comparison.
mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

class SettingsFolderChoice : public ::testing::Test {
  protected:
    // With a mask of 022 a folder made with the usual 0777 comes out as 0755, so a mode of 0700 in
    // these tests must come from the code itself.
    void SetUp() override { oldMask_ = ::umask(022); }
    void TearDown() override { ::umask(oldMask_); }
    testing::TempFolder folder;
    mode_t oldMask_ = 0;
};

TEST_F(SettingsFolderChoice, WithoutTheFlagTheWorkingFolderStaysAndNothingIsCreated) {
    const fs::path data = folder / "xdg/sidereon";
    // The working folder is the answer although it does not exist.
    EXPECT_EQ(chooseSettingsFolder(false, folder / "work", data), folder / "work");
    EXPECT_FALSE(fs::exists(folder / "xdg"));
}

TEST_F(SettingsFolderChoice, WithTheFlagTheDataFolderIsCreatedPrivateWithItsParents) {
    const fs::path data = folder / "new/share/sidereon";
    EXPECT_EQ(chooseSettingsFolder(true, folder / "work", data), data);
    ASSERT_TRUE(fs::is_directory(data));
    EXPECT_EQ(modeOf(data), 0700u);
    // Parents that had to be created are as private as the folder itself, where a mode set on the
    // last folder alone would leave them at 0755.
    EXPECT_EQ(modeOf(folder / "new"), 0700u);
    EXPECT_EQ(modeOf(folder / "new/share"), 0700u);
}

TEST_F(SettingsFolderChoice, AnExistingFolderKeepsItsModeAndItsFiles) {
    const fs::path data = folder / "sidereon";
    fs::create_directory(data);
    ::chmod(data.c_str(), 0755);
    testing::TempFolder::write(data / "Config.cng", "x");
    // A folder that exists already counts as success, and its 0755 is not tightened to the 0700 a
    // new one gets.
    EXPECT_TRUE(createDataFolder(data));
    EXPECT_EQ(modeOf(data), 0755u);
    EXPECT_EQ(testing::TempFolder::read(data / "Config.cng"), "x");
}

TEST_F(SettingsFolderChoice, NoHomeAtAllKeepsTheWorkingFolder) {
    // The flag alone is not enough: an empty path names no folder to create, so the answer is the
    // same as without the flag.
    EXPECT_EQ(chooseSettingsFolder(true, folder / "work", fs::path()), folder / "work");
}

// A plain file where a folder should be: the folder cannot be made, root or not. The answer
// is still that folder, so the settings take their recovery path, and it ends in the fatal
// message with the defaults in effect.
TEST_F(SettingsFolderChoice, AFolderThatCannotBeMadeLeadsToTheSettingsRecovery) {
    testing::TempFolder::write(folder / "blocked", "not a folder");
    const fs::path data = folder / "blocked/sidereon";
    EXPECT_FALSE(createDataFolder(data));
    EXPECT_EQ(chooseSettingsFolder(true, folder / "work", data), data);
    EXPECT_FALSE(fs::exists(data));

    Model model;
    testing::FakeDialogs dialogs;
    model.dialogs = &dialogs;
    ReadSettingsFile(model, nullptr, data);
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[0].caption, "Chyba");
    EXPECT_EQ(dialogs.messages[1].caption, "Hlášení");
    EXPECT_EQ(dialogs.messages[2].caption, "Osudová chyba");
    // The expected values come from applying the defaults to a second model, so none of them is
    // repeated here.
    Model defaults;
    ApplySettingsRecord(defaults, defaultSettings(PlatformFamily::NT), nullptr);
    EXPECT_EQ(model.settings.MergeOnCollision, defaults.settings.MergeOnCollision);
    EXPECT_EQ(model.settings.CorrectionInterval, defaults.settings.CorrectionInterval);
    EXPECT_EQ(model.settings.BackgroundColor, defaults.settings.BackgroundColor);
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    // With an error code, a folder that does not exist gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    // The order of a directory listing is unspecified. The expected lists must be in this byte
    // order too, with capitals first.
    std::sort(names.begin(), names.end());
    return names;
}

// Which files each folder holds before and after a desktop start moves the old settings.
struct MoveCase {
    const char* name;
    std::vector<std::string> oldFiles, newFiles;  // each file's bytes are its name twice
    std::vector<std::string> oldAfter, newAfter;
};

// Takes the temporary folder and the fixed mask from SettingsFolderChoice and adds the parameter,
// so plain and parameterised tests share one setup.
class OldSettingsMove : public SettingsFolderChoice,
                        public ::testing::WithParamInterface<MoveCase> {};

TEST_P(OldSettingsMove, MovesOnlyWhatTheNewFolderLacks) {
    const MoveCase& c = GetParam();
    const fs::path old = folder / "share/sidereon";
    const fs::path config = folder / "config/sidereon";
    fs::create_directories(old);
    // A binary tail, so that a copy that is not byte for byte shows.
    const std::string tail("\0\xff\r\n\x1a", 5);
    for (const auto& name : c.oldFiles) {
        testing::TempFolder::write(old / name, name + tail + name);
    }
    // The new folder is made in advance where it already has files; in the other cases the call
    // under test has to create it.
    if (!c.newFiles.empty()) {
        fs::create_directories(config);
    }
    for (const auto& name : c.newFiles) {
        // Differs from the content of an old file with the same name, so an overwrite would show.
        testing::TempFolder::write(config / name, "new " + name);
    }
    EXPECT_EQ(chooseSettingsFolder(true, folder / "work", config, old), config);
    EXPECT_EQ(namesIn(old), c.oldAfter);
    EXPECT_EQ(namesIn(config), c.newAfter);
    for (const auto& name : c.oldFiles) {
        // Whether it moved or stayed, each old file must still exist with its bytes intact; the
        // two listings above have already fixed which folder it is in.
        const fs::path kept = fs::exists(old / name) ? old / name : config / name;
        EXPECT_EQ(testing::TempFolder::read(kept), name + tail + name) << name;
    }
    for (const auto& name : c.newFiles) {
        EXPECT_EQ(testing::TempFolder::read(config / name), "new " + name) << name;
    }
    EXPECT_FALSE(fs::exists(folder / "work"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OldSettingsMove,
    ::testing::Values(
        MoveCase{"BothFilesMove",
                 {"Config.cng", "sidereon.conf"},
                 {},
                 {},
                 {"Config.cng", "sidereon.conf"}},
        MoveCase{"AnyCaseKeepsItsName", {"CONFIG.Cng"}, {}, {}, {"CONFIG.Cng"}},
        MoveCase{"TheConfigFoldersOwnWins",
                 {"Config.cng", "sidereon.conf"},
                 {"config.cng", "sidereon.conf"},
                 {"Config.cng", "sidereon.conf"},
                 {"config.cng", "sidereon.conf"}},
        MoveCase{"OnlyTheConfLacking",
                 {"Config.cng", "sidereon.conf"},
                 {"Config.cng"},
                 {"Config.cng"},
                 {"Config.cng", "sidereon.conf"}},
        MoveCase{"OtherFilesStay", {"Config.cng", "notes.txt"}, {}, {"notes.txt"}, {"Config.cng"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFolderChoice, TheFirstStartWritesTheDefaultsWithoutAWord) {
    const fs::path config = folder / "config/sidereon";
    // Neither folder exists yet, so there is nothing to move. The defaults are written at this
    // point, which spares the user the messages about a missing file when the settings are read
    // below.
    EXPECT_EQ(chooseSettingsFolder(true, folder / "work", config, folder / "share/sidereon"),
              config);
    const auto bytes = encode(defaultSettings(PlatformFamily::NT));
    EXPECT_EQ(testing::TempFolder::read(config / "Config.cng"),
              std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(modeOf(config), 0700u);
    EXPECT_FALSE(fs::exists(folder / "share"));
    Model model;
    testing::FakeDialogs dialogs;
    model.dialogs = &dialogs;
    ReadSettingsFile(model, nullptr, config);
    EXPECT_TRUE(dialogs.messages.empty());
}

// "link/.." goes up from where the link points; the normalised path does not. Created folder
// and written file must be the same one.
TEST_F(SettingsFolderChoice, ADotDotPathIsTheFolderCreatedAndTheFileWritten) {
    // Followed by the system, link/../cfg leads to deep/cfg, because the link points to deep/down;
    // resolved as text it is cfg. The two results differ, so the test can tell which one was used.
    fs::create_directories(folder / "deep/down");
    fs::create_directory_symlink(folder / "deep/down", folder / "link");
    const fs::path config =
        desktopConfigFolder((folder / "link/../cfg").string(), "/nonexistent-home");
    EXPECT_EQ(config, folder / "cfg/sidereon");
    EXPECT_EQ(chooseSettingsFolder(true, folder / "work", config), config);
    EXPECT_EQ(fs::file_size(folder / "cfg/sidereon/Config.cng"), SettingsRecord::kSize);
    // The folder would appear here if the unresolved path were handed to the system.
    EXPECT_FALSE(fs::exists(folder / "deep/cfg"));
}

TEST_F(SettingsFolderChoice, AFailedMoveLosesNothingAndTheOldFolderServesThisRun) {
    const fs::path old = folder / "share/sidereon";
    fs::create_directories(old);
    testing::TempFolder::write(old / "Config.cng", "old bytes");
    // The target's parent folder does not exist, so the file cannot be created there, and the
    // source must outlive the failure.
    EXPECT_FALSE(moveFileAcross(old / "Config.cng", folder / "missing/Config.cng"));
    EXPECT_EQ(namesIn(old), std::vector<std::string>{"Config.cng"});
    // A source that is not there must not leave an empty file at the target.
    EXPECT_FALSE(moveFileAcross(old / "absent.cng", folder / "x.cng"));
    EXPECT_FALSE(fs::exists(folder / "x.cng"));
    // A file already at the target is never replaced.
    testing::TempFolder::write(folder / "there.cng", "there");
    EXPECT_FALSE(moveFileAcross(old / "Config.cng", folder / "there.cng"));
    EXPECT_EQ(testing::TempFolder::read(folder / "there.cng"), "there");
    // The full listing also shows that the failed moves left no temporary or half-written file in
    // this folder.
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"share", "there.cng"}));
    EXPECT_EQ(testing::TempFolder::read(old / "Config.cng"), "old bytes");
    // A config folder that takes no new file: read-only stops any user but root.
    if (::geteuid() != 0) {
        const fs::path config = folder / "config/sidereon";
        fs::create_directories(config);
        ::chmod(config.c_str(), 0500);
        // The file could not be moved, so the answer is the folder that still holds it; answering
        // with the config folder would leave the old settings unread.
        EXPECT_EQ(chooseSettingsFolder(true, folder / "work", config, old), old);
        EXPECT_EQ(testing::TempFolder::read(old / "Config.cng"), "old bytes");
        ::chmod(config.c_str(), 0700);
    }
}

// Onto another file system where the machine has one (a tmpfs /dev/shm beside /tmp).
TEST_F(SettingsFolderChoice, AMoveCrossesFileSystems) {
    struct stat here {};
    struct stat there {};
    // Different device numbers mean different file systems. A rename cannot cross from one to the
    // other, so the move has to copy the bytes and then remove the source.
    if (::stat(folder.path().c_str(), &here) != 0 || ::stat("/dev/shm", &there) != 0 ||
        here.st_dev == there.st_dev || ::access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no second writable file system";
    }
    std::string pattern = "/dev/shm/sidereon-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer, and
    // pattern holds the real path from then on.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path other = pattern;
    // The length is given because the text has a zero byte in second place, where a C string would
    // end: 1 + 1 + 8 + 1 = 11.
    const std::string bytes("\x01\0settings\xfe", 11);
    testing::TempFolder::write(other / "config.cng", bytes);
    EXPECT_TRUE(moveFileAcross(other / "config.cng", folder / "config.cng"));
    EXPECT_FALSE(fs::exists(other / "config.cng"));
    EXPECT_EQ(testing::TempFolder::read(folder / "config.cng"), bytes);
    // This folder was not made through TempFolder, so it is removed by hand.
    fs::remove_all(other);
}

TEST_F(SettingsFolderChoice, AnEmptyPathIsNeverCreated) {
    EXPECT_FALSE(createDataFolder({}));
}

}  // namespace
}  // namespace sidereon
