// SPDX-License-Identifier: GPL-3.0-or-later
// "Nahrávat video…" on the real window: what it records is decoded by Debian's ffprobe.
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>

#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "video/video_test_support.h"

namespace sidereon {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::vector<std::string> namesIn(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class VideoRecordingTest : public testing::WindowFixture {
  protected:
    QAction* recordAction() const { return window->commandAction(TForm1::Command::RecordVideo); }
    QString pathIn(const TempFolder& folder, const char* name) const {
        return QString::fromStdString((folder / name).string());
    }
    // Runs until the surface has painted `frames` more frames.
    void runFor(long frames) {
        const long until = window->canvas()->framesRendered() + frames;
        if (!model.run.Running()) {
            window->SpeedButton1Click();
        }
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window->canvas()->framesRendered() >= until; }, 20000));
    }
    static bool resizable(const QWidget& w) { return w.minimumSize() != w.maximumSize(); }
};

// The item ends "Soubor", below "Uložit obrázek…" after the separator; it carries a check
// only while it records.
TEST_F(VideoRecordingTest, TheItemEndsTheFileMenu) {
    QMenu* file = window->menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    const auto items = file->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.back(), recordAction());
    EXPECT_EQ(items[items.size() - 2], window->commandAction(TForm1::Command::SavePicture));
    EXPECT_TRUE(items[items.size() - 3]->isSeparator());
    EXPECT_EQ(recordAction()->text(), QStringLiteral("Nahrávat video…"));
    EXPECT_FALSE(recordAction()->isCheckable());
    TempFolder folder;
    ASSERT_TRUE(window->startVideoRecording(pathIn(folder, "check.mp4")));
    EXPECT_TRUE(recordAction()->isCheckable());
    EXPECT_TRUE(recordAction()->isChecked());
    recordAction()->trigger();
    EXPECT_FALSE(window->videoRecording().active());
    EXPECT_FALSE(recordAction()->isCheckable());
    EXPECT_FALSE(recordAction()->isChecked());
}

// Every frame the surface paints while recording is in the file, those the encoder could not
// take in time as repeats of the frame before; the run's stop ends the recording, the status
// bar says what it holds, and the window may be resized again. By default the file is 4:2:0
// at twice the surface's size, which every player takes; the full-colour master keeps the
// surface's size, an odd one padded to even.
TEST_F(VideoRecordingTest, RecordsEachPaintedFrameUntilTheRunStops) {
    struct Case {
        bool fullChroma;
        const char* pixelFormat;
        const char* profile;
        const char* shot;
    };
    for (const Case& c : {Case{false, "yuv420p", "High", "video_recording.png"},
                          Case{true, "yuv444p", "High 4:4:4 Predictive", nullptr}}) {
        TempFolder folder;
        addPreset(Preset::FourOrbiting);
        // An odd surface: the full-colour file's frames are padded to the even size H.264
        // needs.
        const QSize oddBy = QSize(window->canvas()->width() % 2 == 0 ? 1 : 0,
                                  window->canvas()->height() % 2 == 0 ? 1 : 0);
        window->resize(window->size() + oddBy);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->canvas()->width() % 2 == 1; }));
        ASSERT_EQ(window->canvas()->height() % 2, 1);
        const QSize surface = window->canvas()->size();
        const QSize outer = window->size();

        const QString path = pathIn(folder, "run.mp4");
        const long before = window->canvas()->framesRendered();
        ASSERT_TRUE(window->startVideoRecording(path, c.fullChroma));
        EXPECT_TRUE(recordAction()->isChecked());
        EXPECT_FALSE(resizable(*window));
        EXPECT_EQ(window->maximumSize(), outer);
        ASSERT_NE(window->recordingLabel(), nullptr);
        EXPECT_TRUE(window->recordingLabel()->isVisible());
        EXPECT_EQ(window->recordingLabel()->text(), QStringLiteral("● Nahrávám video"));
        runFor(45);
        if (c.shot != nullptr) {
            window->grab().save(testing::artifactPath(QString::fromLatin1(c.shot)));
        }
        window->SpeedButton1Click();  // the run stops, and with it the recording
        if (c.shot != nullptr) {
            window->grab().save(testing::artifactPath(QStringLiteral("video_recorded.png")));
        }
        const long painted = window->canvas()->framesRendered() - before;

        EXPECT_FALSE(window->videoRecording().active());
        EXPECT_FALSE(recordAction()->isChecked());
        EXPECT_TRUE(resizable(*window));
        const auto probe = testing::probeVideo(path.toStdString());
        ASSERT_TRUE(probe.ok);
        EXPECT_EQ(probe.codec, "h264");
        EXPECT_EQ(probe.pixelFormat, c.pixelFormat);
        EXPECT_EQ(probe.profile, c.profile);
        EXPECT_EQ(probe.width, c.fullChroma ? surface.width() + 1 : 2 * surface.width());
        EXPECT_EQ(probe.height, c.fullChroma ? surface.height() + 1 : 2 * surface.height());
        EXPECT_EQ(probe.frameRate, "60/1");
        ASSERT_GT(probe.frames, 40);
        EXPECT_NEAR(probe.duration, probe.frames / 60.0, 0.0015);
        // One frame for each painted, so the video lasts as long as the run; the status bar
        // says how many of them repeat the frame before.
        EXPECT_EQ(probe.frames, painted);
        const auto& result = window->lastVideoResult();
        EXPECT_EQ(std::uint64_t(probe.frames), result.written);
        EXPECT_LT(result.repeated, result.written);
        EXPECT_FALSE(window->recordingLabel()->isVisible());
        EXPECT_EQ(window->statusBar1()->currentMessage(),
                  QStringLiteral("Video uloženo: snímků %1, opakovaných %2 – run.mp4")
                      .arg(probe.frames)
                      .arg(result.repeated));
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{"run.mp4"});
    }
}

// Choosing the item again ends the recording while the run goes on; the file is complete.
TEST_F(VideoRecordingTest, ChoosingTheItemAgainEndsTheRecording) {
    TempFolder folder;
    addPreset(Preset::TwoOrbiting);
    const QString path = pathIn(folder, "again.webm");
    const long before = window->canvas()->framesRendered();
    ASSERT_TRUE(window->startVideoRecording(path));
    runFor(20);
    recordAction()->trigger();
    const long painted = window->canvas()->framesRendered() - before;
    EXPECT_TRUE(model.run.Running());
    EXPECT_FALSE(window->videoRecording().active());
    EXPECT_FALSE(recordAction()->isChecked());
    const auto probe = testing::probeVideo(path.toStdString());
    EXPECT_EQ(probe.codec, "vp9");
    EXPECT_EQ(probe.frameRate, "60/1");
    // Under load VP9 may fall behind: what it cannot take is repeated and counted, so the
    // file still holds one frame for each painted.
    EXPECT_EQ(std::uint64_t(probe.frames), window->lastVideoResult().written);
    EXPECT_EQ(probe.frames, painted);
    EXPECT_LE(window->lastVideoResult().repeated, window->lastVideoResult().written);
}

// The dialog's name decides the type: MP4 unless the name says WebM; a name without a
// suffix gets ".mp4".
TEST_F(VideoRecordingTest, TheDialogsNameChoosesTheType) {
    struct Case {
        const char* typed;
        const char* file;
        const char* codec;
    };
    for (const Case& c : {Case{"clip", "clip.mp4", "h264"}, Case{"clip.webm", "clip.webm", "vp9"},
                          Case{"Clip.MP4", "Clip.MP4", "h264"}}) {
        TempFolder folder;
        QFileDialog* dialog = window->videoFileDialog();
        dialog->setDirectory(QString::fromStdString(folder.path().string()));
        // Typed into the name field, as a user does.
        QTimer::singleShot(0, dialog, [dialog, &c] {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromUtf8(c.typed));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        recordAction()->trigger();
        ASSERT_TRUE(window->videoRecording().active()) << c.typed;
        EXPECT_TRUE(recordAction()->isChecked());
        QTest::qWait(50);
        EXPECT_EQ(window->videoRecording().path().toStdString(), (folder / c.file).string());
        recordAction()->trigger();
        EXPECT_FALSE(window->videoRecording().active());
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{c.file}) << c.typed;
        EXPECT_EQ(testing::probeVideo((folder / c.file).string()).codec, c.codec) << c.typed;
    }
}

// A target that cannot be written: a message in the interface's language, nothing recorded,
// no file, and the run and the window go on as before.
TEST_F(VideoRecordingTest, ABadTargetGetsAMessageAndTheRunGoesOn) {
    TempFolder folder;
    fs::create_directory(folder / "taken.mp4");
    struct Case {
        std::string path;
        QString message;
    };
    const QString base = QString::fromStdString(folder.path().string());
    const Case cases[] = {
        {(folder / "clip.avi").string(),
         QStringLiteral("Video nelze uložit do souboru „%1/clip.avi“: název musí končit na .mp4 "
                        "nebo .webm.")
             .arg(base)},
        {(folder / "missing" / "clip.mp4").string(),
         QStringLiteral("Video nelze uložit: složka „%1/missing“ neexistuje nebo do ní nelze "
                        "zapisovat.")
             .arg(base)},
        {(folder / "taken.mp4").string(),
         QStringLiteral("Video nelze uložit: „%1/taken.mp4“ není soubor.").arg(base)},
    };
    addPreset(Preset::TwoOrbiting);
    window->SpeedButton1Click();
    for (const Case& c : cases) {
        testing::ModalDriver driver;
        EXPECT_FALSE(window->startVideoRecording(QString::fromStdString(c.path)));
        ASSERT_EQ(driver.seen.size(), 1u) << c.path;
        EXPECT_EQ(driver.seen[0].caption, QStringLiteral("Chyba"));
        EXPECT_EQ(driver.seen[0].text, c.message);
        EXPECT_FALSE(window->videoRecording().active());
        EXPECT_FALSE(recordAction()->isChecked());
        EXPECT_TRUE(resizable(*window));
        EXPECT_TRUE(model.run.Running());
    }
    const int steps = model.step.StepCounter;
    QTest::qWait(50);
    EXPECT_GT(model.step.StepCounter, steps);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"taken.mp4"});
}

// A disk that fills while recording: the recording ends with a message, no partial file is
// left, and the run goes on. The small disk is a tmpfs of its own, which needs root.
TEST_F(VideoRecordingTest, AFullDiskEndsTheRecordingWithAMessage) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    TempFolder folder;
    testing::ScratchMount mount(folder.path().string(), "size=64k");
    ASSERT_TRUE(mount.mounted()) << "cannot mount a tmpfs: " << mount.error();
    addPreset(Preset::FourOrbiting);
    model.trails.setEnabled(true);
    testing::ModalDriver driver;
    ASSERT_TRUE(window->startVideoRecording(pathIn(folder, "full.mp4")));
    window->SpeedButton1Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->videoRecording().active(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !driver.seen.empty(); }));
    EXPECT_EQ(driver.seen[0].text,
              QStringLiteral("Video se nepodařilo zapsat do souboru „%1“. Disk může být plný; "
                             "soubor nebyl uložen.")
                  .arg(pathIn(folder, "full.mp4")));
    EXPECT_TRUE(model.run.Running());
    EXPECT_FALSE(recordAction()->isChecked());
    EXPECT_TRUE(namesIn(folder).empty());
}

}  // namespace
}  // namespace sidereon
