// SPDX-License-Identifier: GPL-3.0-or-later
// "Uložit obrázek…" on the real window: the PNG it writes against the window's own picture,
// the names it takes and the targets it cannot write. Built into the high-density binary too,
// where the same checks run at two device pixels per logical pixel.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/run_control.h"
#include "commands/view_commands.h"
#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "ui/qt_user_dialogs.h"
#include "view/vector_overlay.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;

// Where the two images first differ, or nothing when they are the same pixels.
std::string firstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return "sizes " + std::to_string(a.width()) + "x" + std::to_string(a.height()) + " and " +
               std::to_string(b.width()) + "x" + std::to_string(b.height());
    }
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            if (x.pixel(col, row) != y.pixel(col, row)) {
                return "pixel (" + std::to_string(col) + ", " + std::to_string(row) +
                       "): " + QColor(x.pixel(col, row)).name().toStdString() + " against " +
                       QColor(y.pixel(col, row)).name().toStdString();
            }
        }
    }
    return {};
}

class PictureExportTest : public testing::WindowFixture {
  protected:
    QFileDialog* pictureDialog() { return window->fileDialogs().SavePictureDialog1; }

    // Chooses "Uložit obrázek…" and answers its dialog with `typed` in `where` (a cancel for
    // an empty name); message boxes are answered by the driver.
    void savePicture(const QString& typed, const fs::path& where) {
        QFileDialog* dialog = pictureDialog();
        dialog->setDirectory(QString::fromStdString(where.string()));
        QTimer::singleShot(0, dialog, [dialog, typed] {
            if (!dialog->isVisible()) {
                ADD_FAILURE() << "the picture dialog is not shown";
                return;
            }
            if (typed.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(typed);
            QMetaObject::invokeMethod(dialog, "accept");
        });
        window->menuAction("savePicture")->trigger();
    }

    // A scene with something of everything the surface shows: discs, both vectors with their
    // labels, trails of a few hundred ticks.
    void buildScene() {
        addPreset(Preset::FourOrbiting);
        model.settings.ShowVelocityVectors = true;
        model.settings.ShowAccelerationVectors = true;
        window->menuAction("toggleTrails")->trigger();
        window->SpeedButton1Click();
        for (int i = 0; i < 300; ++i) {
            Timer1Timer(model);
        }
        window->SpeedButton1Click();
    }

    // The window's picture of the surface: grabbed with the bars and arrows that lie over it
    // hidden, at the screen's ratio.
    QImage windowGrab() {
        window->ToolBar2Click();
        window->StatusBar2Click();
        window->ipky1Click();
        const QImage grab = window->canvas()->grab().toImage();
        window->ToolBar2Click();
        window->StatusBar2Click();
        window->ipky1Click();
        return grab;
    }

    testing::TempFolder folder;
    testing::ModalDriver driver;
};

TEST_F(PictureExportTest, TheItemEndsTheFileMenuAfterASeparator) {
    QMenu* file = window->menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    const QList<QAction*> items = file->actions();
    ASSERT_GE(items.size(), 2);
    ASSERT_GE(items.size(), 3);
    QAction* picture = window->commandAction(TForm1::Command::SavePicture);
    // After the separator, with only "Nahrávat video…" below it.
    EXPECT_EQ(items[items.size() - 2], picture);
    EXPECT_EQ(items.back(), window->commandAction(TForm1::Command::RecordVideo));
    EXPECT_TRUE(items[items.size() - 3]->isSeparator());
    EXPECT_EQ(picture->text(), QStringLiteral("Uložit obrázek…"));
    EXPECT_EQ(window->menuAction("savePicture"), picture);
    // One action: the menu's item is the command's.
    EXPECT_EQ(window->findChildren<QAction*>(QStringLiteral("savePicture")).size(), 1);
    EXPECT_EQ(pictureDialog()->nameFilters(), QStringList{QStringLiteral("Obrázky PNG (*.png)")});
    EXPECT_EQ(pictureDialog()->acceptMode(), QFileDialog::AcceptSave);
}

TEST_F(PictureExportTest, ThePictureIsTheWindowsOwnPixelForPixel) {
    buildScene();
    savePicture(QStringLiteral("view"), folder.path());
    const fs::path file = folder / "view.png";
    ASSERT_TRUE(fs::exists(file));
    const QImage written(QString::fromStdString(file.string()), "png");
    ASSERT_FALSE(written.isNull());
    const qreal ratio = window->canvas()->devicePixelRatioF();
    EXPECT_EQ(written.size(), window->canvas()->size() * ratio);
    // The status bar says what was saved, as after a recording.
    EXPECT_EQ(window->statusBar1()->currentMessage(),
              QStringLiteral("Obrázek uložen: %1 × %2 – view.png")
                  .arg(written.width())
                  .arg(written.height()));

    const QImage grab = windowGrab();
    grab.save(testing::artifactPath(QStringLiteral("picture_export_grab.png")));
    EXPECT_EQ(firstDifference(written, grab), "");

    // The frame the rendering thread delivers for the window to show is the same picture.
    CanvasWidget* canvas = window->canvas();
    const qint64 before = canvas->lastFrame().cacheKey();
    canvas->requestFrame();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return canvas->lastFrame().cacheKey() != before && !canvas->rendering(); }));
    EXPECT_EQ(firstDifference(written, canvas->lastFrame()), "");

    // Not a blank picture that would equal any other: the scene's colours are in it.
    int drawn = 0;
    const QRgb background = written.pixel(0, 0);
    for (int y = 0; y < written.height(); y += 3) {
        for (int x = 0; x < written.width(); x += 3) {
            drawn += written.pixel(x, y) != background;
        }
    }
    EXPECT_GT(drawn, 200);
    EXPECT_TRUE(driver.seen.empty());
}

TEST_F(PictureExportTest, APictureTakenWhileRunningLeavesTheRunGoing) {
    addPreset(Preset::TwoOrbiting);
    window->SpeedButton1Click();
    ASSERT_TRUE(model.run.Running());
    savePicture(QStringLiteral("running.png"), folder.path());
    EXPECT_TRUE(fs::exists(folder / "running.png"));
    EXPECT_TRUE(model.run.Running());
    savePicture(QString(), folder.path());  // cancelled: nothing written, nothing asked
    EXPECT_TRUE(model.run.Running());
    EXPECT_TRUE(driver.seen.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

struct NameCase {
    const char* typed;
    const char* written;
};

class PictureNames : public PictureExportTest, public ::testing::WithParamInterface<NameCase> {};

// A picture is found as a PNG whatever was typed: ".png" is added unless the name ends so.
TEST_P(PictureNames, EndInPng) {
    addPreset(Preset::OneBody);
    savePicture(QString::fromUtf8(GetParam().typed), folder.path());
    EXPECT_TRUE(fs::is_regular_file(folder / GetParam().written)) << GetParam().written;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    const QImage written(QString::fromStdString((folder / GetParam().written).string()), "png");
    EXPECT_FALSE(written.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Typed, PictureNames,
    ::testing::ValuesIn(std::vector<NameCase>{
        NameCase{"orbit", "orbit.png"}, NameCase{"orbit.png", "orbit.png"},
        NameCase{"ORBIT.PNG", "ORBIT.PNG"}, NameCase{"orbit.v2", "orbit.v2.png"},
        NameCase{"orbit.jpg", "orbit.jpg.png"}, NameCase{"dráha Země", "dráha Země.png"}}),
    [](const ::testing::TestParamInfo<NameCase>& info) {
        return "name" + std::to_string(info.index);
    });

// A folder that takes no new file: as root, whom permissions do not stop, one of the kernel's.
fs::path unwritableFolder(const testing::TempFolder& folder) {
    if (::geteuid() == 0) {
        return "/sys";
    }
    const fs::path locked = folder / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    return locked;
}

// The window's message boxes, each one also noted.
class NotedDialogs : public QtUserDialogs {
  public:
    using QtUserDialogs::QtUserDialogs;
    void showMessage(std::string_view text, std::string_view caption) override {
        messages.emplace_back(text);
        QtUserDialogs::showMessage(text, caption);
    }
    std::vector<std::string> messages;
};

TEST_F(PictureExportTest, ATargetThatCannotBeWrittenIsSaidAndLeavesNoFile) {
    NotedDialogs shown(window.get());
    model.dialogs = &shown;
    addPreset(Preset::TwoOrbiting);
    window->SpeedButton1Click();
    fs::create_symlink("/dev/full", folder / "full.png");  // a device with no room left
    const fs::path locked = unwritableFolder(folder);
    const struct {
        fs::path target;  // typed as a full path
        const char* says;
        std::string names;   // the part of the path the message names
        fs::path leftAlone;  // what must not exist afterwards
    } cases[] = {
        {folder / "missing" / "view.png", "neexistuje", "missing", folder / "missing"},
        {locked / "view.png", "nelze zapisovat", locked.filename().string(), locked / "view.png"},
        {folder / "full.png", "Disk může být plný", "full.png", {}},
    };
    // The dialog's own question about replacing the link is not what is tested here.
    pictureDialog()->setOption(QFileDialog::DontConfirmOverwrite, true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        shown.messages.clear();
        driver.seen.clear();
        savePicture(QString::fromStdString(c.target.string()), folder.path());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !driver.seen.empty(); }));
        ASSERT_EQ(driver.seen.size(), 1u);
        EXPECT_EQ(driver.seen.front().caption, QStringLiteral("Chyba"));
        EXPECT_TRUE(driver.seen.front().text.contains(QString::fromUtf8(c.says)))
            << driver.seen.front().text.toStdString();
        EXPECT_TRUE(driver.seen.front().text.contains(QString::fromStdString(c.names)))
            << driver.seen.front().text.toStdString();
        // The window's own message box, as for every other error of it.
        EXPECT_EQ(driver.seen.front().icon, QMessageBox::NoIcon);
        ASSERT_EQ(shown.messages.size(), 1u);
        EXPECT_EQ(shown.messages.front(), driver.seen.front().text.toStdString());
        if (!c.leftAlone.empty()) {
            EXPECT_FALSE(fs::exists(c.leftAlone));
        }
        EXPECT_TRUE(model.run.Running());
        // A failure is no success in the status bar.
        EXPECT_FALSE(window->statusBar1()->currentMessage().startsWith(QStringLiteral("Obrázek")));
    }
    pictureDialog()->setOption(QFileDialog::DontConfirmOverwrite, false);
    model.dialogs = &dialogs;
    EXPECT_TRUE(fs::is_symlink(folder / "full.png"));
    // Nothing else was left in the folder, no temporary of a failed write.
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        EXPECT_TRUE(entry.path() == folder / "full.png" || entry.path() == locked) << entry.path();
    }
}

}  // namespace
}  // namespace sidereon
