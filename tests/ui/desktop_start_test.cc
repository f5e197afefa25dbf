// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the program as a desktop does: the command line, a system file opened at
// start-up, and the settings folder of the user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/model.h"
#include "commands/system_commands.h"
#include "files/settings_file.h"
#include "files/system_file.h"
#include "files/user_folder.h"
#include "support/window_fixture.h"
#include "ui/command_line.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;
using Action = CommandLine::Action;

// One row of the table below. A null file means that no file may come out, not that the file goes
// unchecked. For Action::Run the text must be empty and textStart is not looked at.
struct ParseCase {
    // Becomes part of the test's name, so it has to be unique and made of letters and digits only;
    // GoogleTest accepts no spaces or dashes there.
    const char* name;
    std::vector<const char*> args;  // after the program's name
    Action action;
    const char* file;  // the absolute file expected, or nullptr
    bool desktop;
    const char* textStart;  // how the printed text begins
    bool settledEarly;      // answered before the application object exists
};

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

// Parses one row without starting the program. The start folder is passed in, so the result does
// not depend on where the tests run: "sys/a.pla" with "/start/here" gives "/start/here/sys/a.pla",
// while "/tmp/b.pla" stays as it is.
TEST_P(CommandLineParse, GivesTheActionTheFileAndTheText) {
    const ParseCase& c = GetParam();
    QStringList args{QStringLiteral("sidereon")};
    for (const char* a : c.args) {
        args << QString::fromUtf8(a);
    }
    const CommandLine line = parseCommandLine(args, QStringLiteral("/start/here"));
    EXPECT_EQ(line.action, c.action);
    // Only an error ends with 2. Help and version are answers the user asked for and end with 0,
    // as a normal run does.
    EXPECT_EQ(line.exitCode(), c.action == Action::Error ? 2 : 0);
    EXPECT_EQ(line.desktop, c.desktop);
    if (c.file != nullptr) {
        // An ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(line.file.has_value());
        EXPECT_EQ(*line.file, c.file);
    } else {
        EXPECT_FALSE(line.file.has_value());
    }
    if (c.action == Action::Run) {
        EXPECT_TRUE(line.text.isEmpty());
    } else {
        // Only the beginning is compared, so the rest of the help can change without touching the
        // table. The line break at the end is checked for each printed text, as it goes straight
        // to a terminal.
        EXPECT_TRUE(line.text.startsWith(QString::fromUtf8(c.textStart)))
            << line.text.toStdString();
        EXPECT_TRUE(line.text.endsWith(QLatin1Char('\n')));
    }
    EXPECT_EQ(settledBeforeToolkit(line), c.settledEarly);
}

// Two kinds of error differ in the last value. "-x.pla" is settled early, but "-platform
// offscreen" is not: Qt removes its own options when the application object is created, so the
// verdict on them has to wait. This holds for "-style=fusion --version" too, where the version
// request does not win. With "-v a.pla" it does win, and the file is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    ::testing::Values(
        ParseCase{"NoArguments", {}, Action::Run, nullptr, false, "", false},
        ParseCase{
            "RelativeFile", {"sys/a.pla"}, Action::Run, "/start/here/sys/a.pla", false, "", false},
        ParseCase{"AbsoluteFile", {"/tmp/b.pla"}, Action::Run, "/tmp/b.pla", false, "", false},
        ParseCase{"FileWithCzechName",
                  {"Sluneční soustava.pla"},
                  Action::Run,
                  "/start/here/Sluneční soustava.pla",
                  false,
                  "",
                  false},
        ParseCase{"DesktopWithFile",
                  {"--desktop", "c.pla"},
                  Action::Run,
                  "/start/here/c.pla",
                  true,
                  "",
                  false},
        ParseCase{"DesktopAlone", {"--desktop"}, Action::Run, nullptr, true, "", false},
        ParseCase{"FileLookingLikeAnOption",
                  {"--", "-x.pla"},
                  Action::Run,
                  "/start/here/-x.pla",
                  false,
                  "",
                  false},
        ParseCase{"Help", {"--help"}, Action::Help, nullptr, false, "Použití: sidereon", true},
        ParseCase{"ShortHelp", {"-h"}, Action::Help, nullptr, false, "Použití: sidereon", true},
        ParseCase{
            "Version",
            {"--version"},
            Action::Version,
            nullptr,
            false,
            "Sidereon 1.1\nCopyright (C) 2026 The Sidereon developers\nLicence GPL-3.0-or-later",
            true},
        ParseCase{
            "VersionBeforeAFile",
            {"-v", "a.pla"},
            Action::Version,
            nullptr,
            false,
            "Sidereon 1.1\nCopyright (C) 2026 The Sidereon developers\nLicence GPL-3.0-or-later",
            true},
        ParseCase{"UnknownLongOption",
                  {"--bogus"},
                  Action::Error,
                  nullptr,
                  false,
                  "sidereon: neznámá volba „--bogus“\nPoužití:",
                  true},
        ParseCase{"UnknownShortOption",
                  {"-x", "a.pla"},
                  Action::Error,
                  nullptr,
                  false,
                  "sidereon: neznámá volba „-x“",
                  true},
        // A file name with a leading dash, given without "--": the message names it as typed.
        ParseCase{"UnknownWordWithOneDash",
                  {"-x.pla"},
                  Action::Error,
                  nullptr,
                  false,
                  "sidereon: neznámá volba „-x.pla“",
                  true},
        ParseCase{"UnknownLongOptionWithValue",
                  {"--bogus=1"},
                  Action::Error,
                  nullptr,
                  false,
                  "sidereon: neznámá volba „--bogus“",
                  true},
        ParseCase{"TwoFiles",
                  {"a.pla", "b.pla"},
                  Action::Error,
                  nullptr,
                  false,
                  "sidereon: lze otevřít jen jeden soubor",
                  true},
        ParseCase{"EmptyFileName",
                  {""},
                  Action::Error,
                  nullptr,
                  false,
                  "sidereon: prázdný název souboru",
                  true},
        // Qt takes these out itself; until it has, nothing is decided about them.
        ParseCase{"QtPlatformOption",
                  {"-platform", "offscreen"},
                  Action::Error,
                  nullptr,
                  false,
                  "sidereon: neznámá volba",
                  false},
        ParseCase{"QtStyleOptionWithValue",
                  {"-style=fusion", "--version"},
                  Action::Error,
                  nullptr,
                  false,
                  "sidereon: neznámá volba",
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// A file name that is not UTF-8 comes back as the bytes the system gave, not as the ones
// its decoded text encodes to.
TEST(CommandLineFileBytes, TheFileKeepsTheBytesOfItsArgument) {
    // The names are given as raw bytes. A hex escape in C++ takes in as many hex digits as follow
    // it, so the character after one must not be a digit or a letter from a to f, or the literal
    // has to be split. The last row shows that dots are kept: the start folder is put in front and
    // "../a.pla" is not resolved.
    const struct {
        const char* name;
        std::vector<std::string> args;  // after the program's name
        std::string file;
    } cases[] = {
        {"Latin-2 name", {"caf\xe9.pla"}, "/start/here/caf\xe9.pla"},
        {"absolute, after --desktop",
         {"--desktop", "/tmp/\xe8\xedslo.pla"},
         "/tmp/\xe8\xedslo.pla"},
        {"after --", {"--", "-\xe9.pla"}, "/start/here/-\xe9.pla"},
        {"UTF-8 name", {"Slune\xc4\x8dn\xc3\xad.pla"}, "/start/here/Slune\xc4\x8dn\xc3\xad.pla"},
        {"relative with dots", {"../a.pla"}, "/start/here/../a.pla"},
    };
    for (const auto& c : cases) {
        // The same arguments in two forms: raw holds the bytes, decoded what Qt makes of them. The
        // lists must match position by position, program name included.
        std::vector<std::string> raw{"sidereon"};
        raw.insert(raw.end(), c.args.begin(), c.args.end());
        QStringList decoded;
        for (const std::string& a : raw) {
            decoded << QString::fromLocal8Bit(QByteArray::fromStdString(a));
        }
        CommandLine line = parseCommandLine(decoded, QStringLiteral("/start/here"));
        ASSERT_TRUE(line.file.has_value()) << c.name;
        // Replaces the file's decoded form with the bytes from raw. For {"--", "-\xe9.pla"} the
        // lone byte e9 is not valid UTF-8 and would be lost in decoding; the result must be
        // "/start/here/-" followed by that very byte and ".pla".
        keepFileBytes(line, raw, "/start/here");
        EXPECT_EQ(*line.file, c.file) << c.name;
    }
}

// A system named on the command line, opened after start-up as "Nahrát" opens one.
class OpenAtStart : public testing::ApplicationFixture {
  protected:
    OpenAtStart() : ApplicationFixture(Options{.settingsFile = true, .showMainWindow = true}) {}

    // A file of three bodies, saved as "Uložit" saves them.
    fs::path goodFile() {
        // A model of its own, so that preparing the file leaves the running program's bodies
        // alone. Any bodies found there later must have come from opening the file.
        Model source;
        AddBody(source, kRed, 0, 0, 0, 0, 10);
        AddBody(source, kBlue, 300, 0, 0, 3, 1);
        AddBody(source, kWhite, -600, 0, 0, -2, 1);
        const auto bytes = encodeSystem(source);
        const fs::path file = folder / "good.pla";
        // Built from a pair of iterators, which keeps zero bytes; a conversion from a character
        // pointer would stop at the first one.
        testing::TempFolder::write(file, std::string(bytes.begin(), bytes.end()));
        return file;
    }
    // Takes only entries of the kind "message". The driver also records other windows, such as the
    // splash at start-up, and these would spoil the checks for an empty list.
    std::vector<QString> messageCaptions() const {
        std::vector<QString> out;
        for (const auto& s : driver.seen) {
            if (s.kind == QStringLiteral("message")) {
                out.push_back(s.caption);
            }
        }
        return out;
    }
};

TEST_F(OpenAtStart, AGoodFileBringsItsBodiesWithoutAMessage) {
    app->openSystemFile(goodFile().string());
    EXPECT_TRUE(messageCaptions().empty());
    EXPECT_EQ(m().bodies.BodyCount, 3);
    EXPECT_TRUE(m().bodies[2].Shape.visible);
    EXPECT_FALSE(m().run.Running());
}

// Three ways to fail, a missing file, one of three bytes and a folder, must give the same single
// message and leave the window open. A good file afterwards shows that no failed attempt blocks
// the next one.
TEST_F(OpenAtStart, AFileThatCannotBeReadShowsTheLoadErrorAndTheProgramGoesOn) {
    testing::TempFolder::write(folder / "short.pla", "abc");
    fs::create_directory(folder / "folder.pla");
    const struct {
        const char* what;
        fs::path file;
    } cases[] = {{"missing", folder / "missing.pla"},
                 {"damaged", folder / "short.pla"},
                 {"a folder", folder / "folder.pla"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the count of one belongs to this file alone.
        driver.seen.clear();
        app->openSystemFile(c.file.string());
        ASSERT_EQ(messageCaptions().size(), 1u);
        // Passing data() alone makes fromUtf8 read up to the terminating zero, so these constants
        // have to remain zero-terminated.
        EXPECT_EQ(messageCaptions()[0], QString::fromUtf8(kLoadErrorCaption.data()));
        EXPECT_EQ(driver.seen.back().text, QString::fromUtf8(kLoadErrorText.data()));
        EXPECT_TRUE(w().isVisible());
    }
    // The program is still there for the next file.
    driver.seen.clear();
    app->openSystemFile(goodFile().string());
    EXPECT_TRUE(messageCaptions().empty());
    EXPECT_EQ(m().bodies.BodyCount, 3);
}

// Opening a file ends the run and does not resume it. The first file only supplies bodies to run
// with; the second is the one under test.
TEST_F(OpenAtStart, ARunningSimulationStopsAsForNahrat) {
    app->openSystemFile(goodFile().string());
    w().Start1Click();
    ASSERT_TRUE(m().run.Running());
    app->openSystemFile(goodFile().string());
    EXPECT_FALSE(m().run.Running());
}

// Started from the desktop: the settings file is the user's, not the working folder's.
class DesktopSettingsFolder : public ::testing::Test {
  protected:
    void TearDown() override {
        // The program goes first, so that its windows are gone when the top-level widgets are
        // counted at the end. A window that outlives it fails the test that left it behind.
        app.reset();
        std::filesystem::current_path(previous_);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
    // Makes the empty folder work the current one before the program is created, so a settings
    // file written to the wrong place would turn up there. An empty oldFolder stands for a start
    // with no earlier folder to take settings from.
    void start(const fs::path& configFolder, const fs::path& oldFolder = {}) {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(work.path());
        app = std::make_unique<SidereonApplication>(
            10, chooseSettingsFolder(true, workingFolder(), configFolder, oldFolder), true);
    }
    std::vector<QString> captions() const {
        std::vector<QString> out;
        for (const auto& s : driver.seen) {
            if (s.kind == QStringLiteral("message")) {
                out.push_back(s.caption);
            }
        }
        return out;
    }

    // The order matters, as members are destroyed from the last to the first: the program, then
    // the driver that answers its windows, then the folders whose files they use.
    testing::TempFolder work, data;
    testing::ModalDriver driver;
    std::unique_ptr<SidereonApplication> app;

  private:
    fs::path previous_;
};

// Nothing to recover from on a first start: no message, the defaults written.
TEST_F(DesktopSettingsFolder, TheFirstStartCreatesTheFolderAndItsSettingsFileQuietly) {
    // Two levels, "config" and "sidereon", are missing, and the start has to create them. The
    // older folder does not exist either, so there is nothing to move.
    const fs::path folder = data / "config/sidereon";
    start(folder, data / "share/sidereon");
    EXPECT_TRUE(captions().empty());
    EXPECT_EQ(fs::file_size(folder / "Config.cng"), SettingsRecord::kSize);
    EXPECT_FALSE(fs::exists(folder / "sidereon.conf"));  // until a method is chosen
    // Looked for under two spellings, since the program accepts the settings file's name in any
    // case.
    EXPECT_FALSE(fs::exists(work / "Config.cng"));
    EXPECT_FALSE(fs::exists(work / "config.cng"));
}

TEST_F(DesktopSettingsFolder, TheUsersSettingsAreReadQuietlyAndTheWorkingFolderIsIgnored) {
    const fs::path folder = data / "sidereon";
    fs::create_directory(folder);
    SettingsRecord mine = defaultSettings(PlatformFamily::NT);
    // Sets the two files apart: the working folder's has the standard accuracy of 300, this one
    // 77. A time step of 1/77 can then come only from the user's folder.
    mine.Accuracy = 77;
    testing::writeSettingsFile(work, "config.cng", defaultSettings(PlatformFamily::NT));
    const auto bytes = encode(mine);
    testing::TempFolder::write(folder / "Config.cng", std::string(bytes.begin(), bytes.end()));
    start(folder);
    EXPECT_TRUE(captions().empty());
    EXPECT_DOUBLE_EQ(app->model().settings.TimeStep, 1.0 / 77);
}

// The files are moved, not copied: they must be gone from the old folder afterwards. The settings
// file keeps its odd spelling "config.CNG" and its exact bytes, and its accuracy of 55 shows up as
// a time step of 1/55 in the same start.
TEST_F(DesktopSettingsFolder, TheOldDataFoldersSettingsMoveAndAreRead) {
    const fs::path old = data / "share/sidereon";
    fs::create_directories(old);
    SettingsRecord mine = defaultSettings(PlatformFamily::NT);
    mine.Accuracy = 55;
    const auto bytes = encode(mine);
    testing::TempFolder::write(old / "config.CNG", std::string(bytes.begin(), bytes.end()));
    testing::TempFolder::write(old / "sidereon.conf", "[simulation]\nmethod=leapfrog\n");
    start(data / "config/sidereon", old);
    EXPECT_TRUE(captions().empty());
    EXPECT_DOUBLE_EQ(app->model().settings.TimeStep, 1.0 / 55);
    EXPECT_EQ(testing::TempFolder::read(data / "config/sidereon/config.CNG"),
              std::string(bytes.begin(), bytes.end()));
    EXPECT_TRUE(fs::exists(data / "config/sidereon/sidereon.conf"));
    EXPECT_FALSE(fs::exists(old / "config.CNG"));
    EXPECT_FALSE(fs::exists(old / "sidereon.conf"));
}

// A folder that cannot be used is said once, naming it and its fault; the run then goes on
// the standard settings, and nothing is written anywhere (the settings dialog shows them too).
TEST_F(DesktopSettingsFolder, AnUnusableFolderIsSaidOnceAndTheRunTakesTheDefaults) {
    // An ordinary file where a folder is needed, so no folder can be created beneath it, whatever
    // rights the user has.
    testing::TempFolder::write(data / "blocked", "a file, not a folder");
    const struct {
        fs::path folder;
        std::string why;  // what the message says of the fault
    } cases[] = {
        {data / "blocked/sidereon", "„" + (data / "blocked").string() + "“ je soubor, ne složka"},
        {data / "blocked/deeper/sidereon", "„" + (data / "blocked").string() + "“ je soubor"},
        // sysfs takes no new folder, not even from root.
        {"/sys/sidereon-test/sidereon", "chybí právo ji vytvořit"},
    };
    const SettingsRecord standard = defaultSettings(PlatformFamily::NT);
    for (const auto& c : cases) {
        driver.seen.clear();
        start(c.folder);
        // The whole list is compared, so a second message about the same folder would fail as
        // well.
        ASSERT_EQ(captions(), std::vector<QString>{QStringLiteral("Chyba")}) << c.folder;
        std::string text;
        for (const auto& seen : driver.seen) {
            if (seen.kind == QStringLiteral("message")) {
                text = seen.text.toStdString();
            }
        }
        // The message has to name the folder that was wanted and, checked next, what stands in the
        // way. For "blocked/deeper/sidereon" these differ: the fault lies with "blocked", two
        // levels higher.
        EXPECT_NE(text.find("„" + c.folder.string() + "“"), std::string::npos) << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        EXPECT_DOUBLE_EQ(app->model().settings.TimeStep, 1.0 / standard.Accuracy);
        EXPECT_DOUBLE_EQ(app->model().settings.Kappa, standard.Kappa);
        EXPECT_EQ(app->model().status.panel(3), std::string("Simulátor je připraven..."));
        auto* options = app->window("TOptions");
        ASSERT_NE(options, nullptr);
        // The dialog is filled from the standard settings as well, so what it shows agrees with
        // the time step the run uses.
        EXPECT_EQ(options->findChild<QLineEdit*>(QStringLiteral("Edit3"))->text(),
                  QString::number(standard.Accuracy));
        // The program must not turn to the working folder instead when its own folder fails.
        EXPECT_FALSE(fs::exists(work / "Config.cng"));
        EXPECT_FALSE(fs::exists(work / "config.cng"));
        // Ends this program before the next case. The assignment in start() builds the new one
        // before it releases the old, so without this line two would exist at the same time.
        app.reset();
    }
}

}  // namespace
}  // namespace sidereon
