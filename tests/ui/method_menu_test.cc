// SPDX-License-Identifier: GPL-3.0-or-later
// "Metoda výpočtu" in "Nástroje", and the method a desktop start remembers in sidereon.conf
// beside its Config.cng.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/model.h"
#include "files/records.h"
#include "files/settings_file.h"
#include "files/user_folder.h"
#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "ui/main_window.h"
#include "ui/program_settings.h"
#include "ui/tick_source.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

QAction* methodItem(const TForm1& window, IntegrationMethod method) {
    return window.findChild<QAction*>(TForm1::methodActionName(method));
}

// The items checked now, by object name.
QStringList checkedItems(const TForm1& window) {
    QStringList out;
    for (QAction* a : window.methodMenu()->actions()) {
        if (a->isChecked()) {
            out << a->objectName();
        }
    }
    return out;
}

// Opens the submenu where it would pop up and clicks the method's item, as a user does; a
// picture of the open menu goes to `picture` when it is named.
void clickMethod(TForm1& window, IntegrationMethod method, const char* picture = nullptr) {
    QMenu* menu = window.methodMenu();
    menu->popup(window.mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    if (picture != nullptr) {
        menu->grab().save(testing::artifactPath(QString::fromLatin1(picture)));
    }
    QAction* item = methodItem(window, method);
    ASSERT_NE(item, nullptr) << methodName(method);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    EXPECT_FALSE(menu->isVisible());
}

QString settingsValue(const fs::path& file) {
    return QSettings(QString::fromStdString(file.string()), QSettings::IniFormat)
        .value(QStringLiteral("simulation/method"))
        .toString();
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class MethodMenuTest : public testing::WindowFixture {};

// Each item takes its method for the next tick and is the one checked; a run goes on, and the
// history, like the vector buttons', knows nothing of it.
TEST_F(MethodMenuTest, AnItemSetsTheMethodAndIsTheOnlyOneChecked) {
    AddBody(model, kRed, -100, 0, 0, -10, 1);
    AddBody(model, kBlue, 100, 0, 0, 10, 1);
    ASSERT_FALSE(model.history.canUndo());
    ASSERT_EQ(checkedItems(*window), QStringList{QStringLiteral("Metoda_euler")});
    window->SpeedButton1Click();  // Start
    for (IntegrationMethod m :
         {IntegrationMethod::Leapfrog, IntegrationMethod::Pefrl, IntegrationMethod::Ias15,
          IntegrationMethod::Pefrl, IntegrationMethod::Euler}) {
        clickMethod(*window, m, m == IntegrationMethod::Leapfrog ? "method_menu.png" : nullptr);
        EXPECT_EQ(model.method, m);
        EXPECT_EQ(checkedItems(*window), QStringList{TForm1::methodActionName(m)});
        EXPECT_TRUE(model.run.Running()) << methodName(m);
        EXPECT_TRUE(window->timer1()->isActive()) << methodName(m);
        EXPECT_FALSE(window->menuAction("undo")->isEnabled()) << methodName(m);
    }
    // The checked item again changes nothing and stays checked.
    clickMethod(*window, IntegrationMethod::Euler);
    EXPECT_EQ(model.method, IntegrationMethod::Euler);
    EXPECT_EQ(checkedItems(*window), QStringList{QStringLiteral("Metoda_euler")});
    window->SpeedButton1Click();
    EXPECT_TRUE(dialogs.messages.empty());
}

// The program in a working folder with a settings file of its own, started from a terminal or
// from the desktop (then with a data folder that has its own Config.cng).
class MethodAtStart : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::writeSettingsFile(work, "Config.cng", defaultSettings(PlatformFamily::NT));
        testing::writeSettingsFile(data, "Config.cng", defaultSettings(PlatformFamily::NT));
    }
    void TearDown() override {
        app.reset();
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    }
    void start(bool desktop, const fs::path& dataFolder) {
        const fs::path previous = fs::current_path();
        fs::current_path(work.path());
        app = std::make_unique<SidereonApplication>(
            10, chooseSettingsFolder(desktop, workingFolder(), dataFolder), desktop);
        fs::current_path(previous);
    }
    void start(bool desktop) { start(desktop, data.path()); }
    // Message boxes seen since start-up began; the splash is no message.
    int messages() const {
        return static_cast<int>(std::count_if(driver.seen.begin(), driver.seen.end(), [](auto& s) {
            return s.kind == QStringLiteral("message");
        }));
    }
    TForm1& w() { return app->mainWindow(); }

    testing::TempFolder work, data;
    testing::ModalDriver driver;
    std::unique_ptr<SidereonApplication> app;
};

struct StartCase {
    const char* name;
    bool desktop;
    // What sidereon.conf holds, in the data folder and in the working folder alike; "<none>"
    // for no file, "<folder>" and "<fifo>" for something that is not a file.
    std::string conf;
    IntegrationMethod expected;
};

class MethodAtStartCases : public MethodAtStart, public ::testing::WithParamInterface<StartCase> {};

// The method a start begins with and the item checked for it. Nothing is written at start-up
// and nothing the file holds makes a message.
TEST_P(MethodAtStartCases, BeginsWithTheMethodTheUsersFileNames) {
    const StartCase& c = GetParam();
    const bool content = c.conf.empty() || c.conf.front() != '<';
    for (const testing::TempFolder* folder : {&work, &data}) {
        const fs::path conf = *folder / ProgramSettings::kFileName;
        if (c.conf == "<folder>") {
            fs::create_directory(conf);
        } else if (c.conf == "<fifo>") {
            ASSERT_EQ(::mkfifo(conf.c_str(), 0600), 0);
        } else if (content) {
            testing::TempFolder::write(conf, c.conf);
        }
    }
    const auto workBefore = namesIn(work.path());
    const auto dataBefore = namesIn(data.path());
    start(c.desktop);
    EXPECT_EQ(app->model().method, c.expected);
    EXPECT_EQ(checkedItems(w()), QStringList{TForm1::methodActionName(c.expected)});
    EXPECT_EQ(messages(), 0);
    EXPECT_EQ(namesIn(work.path()), workBefore);
    EXPECT_EQ(namesIn(data.path()), dataBefore);
    if (content) {
        EXPECT_EQ(testing::TempFolder::read(data / ProgramSettings::kFileName), c.conf);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MethodAtStartCases,
    ::testing::Values(StartCase{"DesktopLeapfrog", true, "[simulation]\nmethod=leapfrog\n",
                                IntegrationMethod::Leapfrog},
                      StartCase{"TerminalIgnoresTheFile", false, "[simulation]\nmethod=leapfrog\n",
                                IntegrationMethod::Euler},
                      StartCase{"DesktopNameInAnyCase", true, "[simulation]\nmethod=PeFrL\n",
                                IntegrationMethod::Pefrl},
                      StartCase{"DesktopIas15AmongOtherKeys", true,
                                "[view]\nmethod=leapfrog\n[simulation]\nlater=1\nmethod=ias15\n",
                                IntegrationMethod::Ias15},
                      StartCase{"DesktopNoFile", true, "<none>", IntegrationMethod::Euler},
                      StartCase{"DesktopUnknownMethod", true, "[simulation]\nmethod=rk4\n",
                                IntegrationMethod::Euler},
                      StartCase{"DesktopKeyOutsideItsSection", true, "method=leapfrog\n",
                                IntegrationMethod::Euler},
                      StartCase{"DesktopEmptyFile", true, "", IntegrationMethod::Euler},
                      StartCase{"DesktopGarbage", true,
                                "\x7f"
                                "ELF\x02\x01\x01\0[simulation\n=\xff\xfe method=leapfrog\xc3\n"s,
                                IntegrationMethod::Euler},
                      StartCase{"DesktopAFolder", true, "<folder>", IntegrationMethod::Euler},
                      StartCase{"DesktopAFifo", true, "<fifo>", IntegrationMethod::Euler}),
    [](const auto& info) { return std::string(info.param.name); });

// Choosing writes the method beside Config.cng, whose bytes stay as they were, and leaves no
// other file there; the next desktop start begins with it.
TEST_F(MethodAtStart, ADesktopStartRemembersTheChoiceForTheNextStart) {
    const std::string settingsBefore = testing::TempFolder::read(data / "Config.cng");
    start(true);
    ASSERT_FALSE(fs::exists(data / ProgramSettings::kFileName));
    const fs::path conf = data / ProgramSettings::kFileName;
    for (IntegrationMethod m : {IntegrationMethod::Leapfrog, IntegrationMethod::Euler,
                                IntegrationMethod::Ias15, IntegrationMethod::Pefrl}) {
        methodItem(w(), m)->trigger();
        EXPECT_EQ(settingsValue(conf), QString::fromLatin1(methodName(m)));
        EXPECT_EQ(namesIn(data.path()), (std::vector<std::string>{"Config.cng", "sidereon.conf"}));
    }
    app.reset();
    EXPECT_EQ(testing::TempFolder::read(data / "Config.cng"), settingsBefore);
    start(true);
    EXPECT_EQ(app->model().method, IntegrationMethod::Pefrl);
    EXPECT_EQ(checkedItems(w()), QStringList{QStringLiteral("Metoda_pefrl")});
    EXPECT_EQ(messages(), 0);
    EXPECT_EQ(testing::TempFolder::read(data / "Config.cng"), settingsBefore);
    EXPECT_EQ(namesIn(work.path()), std::vector<std::string>{"Config.cng"});
}

// A file the user wrote by hand keeps what it holds besides the method; one this program
// cannot read is replaced by one it can.
TEST_F(MethodAtStart, ChoosingKeepsTheFilesOtherKeysAndMendsAGarbledOne) {
    const fs::path conf = data / ProgramSettings::kFileName;
    testing::TempFolder::write(conf, "[view]\nzoom=3\n[simulation]\nmethod=euler\nlater=yes\n");
    start(true);
    methodItem(w(), IntegrationMethod::Leapfrog)->trigger();
    const QSettings kept(QString::fromStdString(conf.string()), QSettings::IniFormat);
    EXPECT_EQ(kept.value(QStringLiteral("simulation/method")).toString(), "leapfrog");
    EXPECT_EQ(kept.value(QStringLiteral("simulation/later")).toString(), "yes");
    EXPECT_EQ(kept.value(QStringLiteral("view/zoom")).toString(), "3");

    app.reset();
    testing::TempFolder::write(conf, "\xff\xfe\x01garbage]]]\n[simulation\nmethod\n");
    start(true);
    ASSERT_EQ(app->model().method, IntegrationMethod::Euler);
    methodItem(w(), IntegrationMethod::Pefrl)->trigger();
    EXPECT_EQ(settingsValue(conf), "pefrl");
    EXPECT_EQ(messages(), 0);
}

// A start from a terminal neither reads nor writes sidereon.conf, in the working folder or in
// the user's data folder.
TEST_F(MethodAtStart, ATerminalStartWritesNoFile) {
    const fs::path beside = work / ProgramSettings::kFileName;
    testing::TempFolder::write(beside, "[simulation]\nmethod=pefrl\n");
    start(false);
    methodItem(w(), IntegrationMethod::Leapfrog)->trigger();
    EXPECT_EQ(app->model().method, IntegrationMethod::Leapfrog);
    EXPECT_EQ(testing::TempFolder::read(beside), "[simulation]\nmethod=pefrl\n");
    EXPECT_EQ(namesIn(data.path()), std::vector<std::string>{"Config.cng"});
    fs::remove(beside);
    methodItem(w(), IntegrationMethod::Pefrl)->trigger();
    EXPECT_EQ(namesIn(work.path()), std::vector<std::string>{"Config.cng"});
}

// Where the file cannot be written the method is still taken, and the user hears nothing of
// the file: no message at the choice, none at the next one.
TEST_F(MethodAtStart, AFileThatCannotBeWrittenIsPassedOverQuietly) {
    const struct {
        const char* name;
        std::function<fs::path()> prepare;  // the data folder to start with
    } cases[] = {
        {"a folder that cannot be made",
         [&] {
             testing::TempFolder::write(data / "blocked", "a file, not a folder");
             return data / "blocked/sidereon";
         }},
        {"a folder in its place",
         [&] {
             fs::create_directory(data / ProgramSettings::kFileName);
             return data.path();
         }},
        {"a FIFO in its place",
         [&] {
             fs::remove_all(data / ProgramSettings::kFileName);
             EXPECT_EQ(::mkfifo((data / ProgramSettings::kFileName).c_str(), 0600), 0);
             return data.path();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = c.prepare();
        start(true, folder);
        const int atStart = messages();
        for (IntegrationMethod m : {IntegrationMethod::Leapfrog, IntegrationMethod::Pefrl}) {
            methodItem(w(), m)->trigger();
            EXPECT_EQ(app->model().method, m);
            EXPECT_EQ(checkedItems(w()), QStringList{TForm1::methodActionName(m)});
        }
        EXPECT_EQ(messages(), atStart);
        EXPECT_FALSE(fs::is_regular_file(folder / ProgramSettings::kFileName));
        app.reset();
        driver.seen.clear();
    }
    EXPECT_TRUE(fs::is_fifo(data / ProgramSettings::kFileName));
}

}  // namespace
}  // namespace sidereon
