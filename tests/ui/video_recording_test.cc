// SPDX-License-Identifier: GPL-3.0-or-later
// "Nahrávat video…" on the real window: what it records is decoded by Debian's ffprobe.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>

#include "support/artifacts.h"
#include "support/window_fixture.h"
#include "ui/language.h"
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
                  TForm1::videoSavedText(result.written, result.repeated, "run.mp4"));
        EXPECT_TRUE(window->statusBar1()->currentMessage().startsWith(
            QStringLiteral("Video uloženo: %1 snímků, ").arg(probe.frames)));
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

// The dialog's check box asks for the full-colour master: off at first, the file then 4:2:0
// at twice the size; on, 4:4:4 at the surface's size. Its text follows the language.
TEST_F(VideoRecordingTest, TheDialogsCheckBoxChoosesFullColour) {
    LanguageSwitch language;
    struct Case {
        bool check;
        Language language;
        const char* pixelFormat;
        const char* shot;
        const char* text;
    };
    for (const Case& c : {Case{false, Language::Czech, "yuv420p", "video_dialog_cs.png",
                               "Plné barvy 4:4:4 (pro střih; nepřehraje je každý přehrávač)"},
                          Case{true, Language::English, "yuv444p", "video_dialog_en.png",
                               "Full colour 4:4:4 (for editing; not every player plays it)"}}) {
        ASSERT_TRUE(language.use(c.language));
        TempFolder folder;
        QFileDialog* dialog = window->videoFileDialog();
        dialog->setDirectory(QString::fromStdString(folder.path().string()));
        QTimer::singleShot(0, dialog, [&] {
            auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("FullChromaBox"));
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (box == nullptr || name == nullptr) {
                ADD_FAILURE() << "no check box or name field";
                dialog->reject();
                return;
            }
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->text().toStdString(), c.text);
            EXPECT_FALSE(box->isChecked());  // each opening starts from the 4:2:0 default
            box->setChecked(c.check);
            name->setText(QStringLiteral("clip"));
            dialog->grab().save(testing::artifactPath(QString::fromLatin1(c.shot)));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        recordAction()->trigger();
        ASSERT_TRUE(window->videoRecording().active());
        QTest::qWait(50);
        recordAction()->trigger();
        const auto probe = testing::probeVideo((folder / "clip.mp4").string());
        EXPECT_EQ(probe.pixelFormat, c.pixelFormat);
        const int surface =
            qCeil(window->canvas()->width() * window->canvas()->devicePixelRatioF());
        EXPECT_EQ(probe.width, c.check ? (surface + 1) & ~1 : 2 * surface);
    }
    ASSERT_TRUE(language.use(Language::Czech));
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

// A window process that records, ended by a signal. SIGTERM and SIGHUP (a logout, a
// shutdown) first complete the file, whole and playable under its name, and then end the
// program as the signal does. SIGKILL cannot be caught: it leaves the growing temporary, and
// the next recording into the folder removes it.
class SignalledRecording {
  public:
    explicit SignalledRecording(const std::string& path) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execl(SIDEREON_RECORDING_WINDOW, SIDEREON_RECORDING_WINDOW, path.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        reader_ = out[0];
    }
    ~SignalledRecording() {
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (reader_ >= 0) {
            ::close(reader_);
        }
    }
    // Waits for "recording": the file has frames.
    bool recording() {
        std::string text;
        char c;
        while (text.find("recording") == std::string::npos && ::read(reader_, &c, 1) == 1) {
            text += c;
        }
        return text.find("recording") != std::string::npos;
    }
    // Sends `signal` and waits for the process's end; its wait status.
    int end(int signal) {
        ::kill(pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        status_ = status;
        return status;
    }

  private:
    pid_t pid_ = -1;
    int reader_ = -1;
    int status_ = -1;
};

TEST(RecordingUnderSignals, TermAndHupCompleteTheFileKillLeavesWhatTheNextRecordingRemoves) {
    TempFolder folder;
    for (const auto& [signal, file] :
         {std::pair{SIGTERM, "term.mp4"}, std::pair{SIGHUP, "hup.webm"}}) {
        const std::string path = folder / file;
        SignalledRecording window(path);
        ASSERT_TRUE(window.recording()) << file;
        const int status = window.end(signal);
        // Ended as the signal ends a program, after the file was completed.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << file << " " << status;
        const auto probe = testing::probeVideo(path);
        ASSERT_TRUE(probe.ok) << file;
        EXPECT_GE(probe.frames, 20) << file;
        EXPECT_NEAR(probe.duration, probe.frames / 60.0, 0.0015) << file;
        EXPECT_EQ(testing::decodeFrames(path, probe.width, probe.height).size(),
                  std::size_t(probe.frames))
            << file;
    }
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"hup.webm", "term.mp4"}));

    {
        SignalledRecording window(folder / "killed.mp4");
        ASSERT_TRUE(window.recording());
        const int status = window.end(SIGKILL);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    auto names = namesIn(folder);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0].rfind(".sdr", 0), 0u) << names[0];  // the killed run's temporary
    {
        SignalledRecording window(folder / "next.mp4");
        ASSERT_TRUE(window.recording());
        window.end(SIGTERM);
    }
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"hup.webm", "next.mp4", "term.mp4"}));
}

}  // namespace
}  // namespace sidereon
