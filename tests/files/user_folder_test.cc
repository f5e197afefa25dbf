// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/user_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "commands/model.h"
#include "files/settings_file.h"
#include "support/fake_dialogs.h"
#include "support/temp_folder.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;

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
        DataFolderCase{"Nothing", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The same read from the environment: XDG_DATA_HOME set, unset, empty and relative.
class DesktopDataFolderFromEnvironment : public ::testing::Test {
  protected:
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
        if (const char* v = std::getenv(name)) {
            into = v;
        }
    }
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

TEST_F(DesktopDataFolderFromEnvironment, AnUnusableHomeFallsBackToThePasswordEntry) {
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "relative", 1);
    const fs::path folder = desktopDataFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute());
    EXPECT_EQ(folder.filename(), "sidereon");
    EXPECT_EQ(folder.parent_path().filename(), "share");
}

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

class SettingsFolderChoice : public ::testing::Test {
  protected:
    void SetUp() override { oldMask_ = ::umask(022); }
    void TearDown() override { ::umask(oldMask_); }
    testing::TempFolder folder;
    mode_t oldMask_ = 0;
};

TEST_F(SettingsFolderChoice, WithoutTheFlagTheWorkingFolderStaysAndNothingIsCreated) {
    const fs::path data = folder / "xdg/sidereon";
    EXPECT_EQ(chooseSettingsFolder(false, folder / "work", data), folder / "work");
    EXPECT_FALSE(fs::exists(folder / "xdg"));
}

TEST_F(SettingsFolderChoice, WithTheFlagTheDataFolderIsCreatedPrivateWithItsParents) {
    const fs::path data = folder / "new/share/sidereon";
    EXPECT_EQ(chooseSettingsFolder(true, folder / "work", data), data);
    ASSERT_TRUE(fs::is_directory(data));
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(folder / "new"), 0700u);
    EXPECT_EQ(modeOf(folder / "new/share"), 0700u);
}

TEST_F(SettingsFolderChoice, AnExistingFolderKeepsItsModeAndItsFiles) {
    const fs::path data = folder / "sidereon";
    fs::create_directory(data);
    ::chmod(data.c_str(), 0755);
    testing::TempFolder::write(data / "Config.cng", "x");
    EXPECT_TRUE(createDataFolder(data));
    EXPECT_EQ(modeOf(data), 0755u);
    EXPECT_EQ(testing::TempFolder::read(data / "Config.cng"), "x");
}

TEST_F(SettingsFolderChoice, NoHomeAtAllKeepsTheWorkingFolder) {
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
    Model defaults;
    ApplySettingsRecord(defaults, defaultSettings(PlatformFamily::NT), nullptr);
    EXPECT_EQ(model.settings.MergeOnCollision, defaults.settings.MergeOnCollision);
    EXPECT_EQ(model.settings.CorrectionInterval, defaults.settings.CorrectionInterval);
    EXPECT_EQ(model.settings.BackgroundColor, defaults.settings.BackgroundColor);
}

TEST_F(SettingsFolderChoice, AnEmptyPathIsNeverCreated) {
    EXPECT_FALSE(createDataFolder({}));
}

}  // namespace
}  // namespace sidereon
